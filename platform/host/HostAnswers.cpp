/*
 * Builds the leaderboard, rating and intermission panels by filling a HostPanel layout and opening
 * it. The leaderboard takes one of two paths: a single table drawn once, or two tabs whose table
 * is replaced at each choice and whose shared list arrives through a callback. The state of the
 * tabbed form lives in a TwoLists that the panel's tab handler keeps alive. Callers get a plain
 * pointer, null when the panel could not be opened.
 */
#include "platform/host/HostAnswers.h"

#include <cstdio>
#include <memory>

#include "engine/scene/Stage.h"
#include "model/Texts.h"
#include "platform/host/HostPanel.h"

namespace {

constexpr size_t kShownRows = 10;
// Ten rows of 24 reach 240 below the headings, which the panel heights of 400 and 460 have to
// leave room for.
constexpr float kRowHeight = 24;
const engine::Color3B kHeading(255, 214, 72);

// The local reference ends on return, so the caller's pointer owns nothing.
HostPanel* openPanel(HostPanel::Layout layout) {
    engine::RefPtr<HostPanel> panel = HostPanel::create(std::move(layout));
    return panel->open() ? panel.get() : nullptr;
}

std::string number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// A name as long as the column has room for, cut at a whole character.
std::string shortName(const std::string& name) {
    constexpr size_t kMaxBytes = 14;
    if (name.size() <= kMaxBytes) return name;
    // Byte 14 is the first one dropped; if it lies inside a character, the cut moves back to that
    // character's start. Five characters of three bytes (15 bytes) are cut at 12, which leaves
    // four whole ones before the dots.
    size_t end = kMaxBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end) + "...";
}

void addHeadings(HostPanel* panel, engine::Node* parent, const float* columns, const char* const* headings,
                 int count, float y) {
    // Columns and headings must both have at least `count` entries.
    for (int c = 0; c < count; ++c) panel->addText(parent, headings[c], 18, columns[c], y, kHeading);
}

// This device's table: place, score, level, date.
void showDeviceRows(HostPanel* panel, engine::Node* parent,
                    const std::vector<HostAnswers::LeaderboardRow>& rows, float y) {
    if (rows.empty()) {
        panel->addText(parent, N_("No score yet: play a game first!"), 20, 0, y - 4,
                       engine::Color3B::white());
        return;
    }
    // Positions, headings and cells match by index, so a new column needs an entry in all three
    // and a higher count in both the headings call and the cell loop.
    const float columns[] = {-175, -70, 45, 150};
    const char* const headings[] = {"#", N_("Score"), N_("Level"), N_("Date")};
    addHeadings(panel, parent, columns, headings, 4, y);
    for (size_t i = 0; i < rows.size() && i < kShownRows; ++i) {
        y -= kRowHeight;
        const HostAnswers::LeaderboardRow& row = rows[i];
        // The place is just the position in the list; nothing is sorted here, so the rows must
        // come best first.
        const std::string cells[] = {number(static_cast<int>(i) + 1), number(row.score), number(row.level),
                                     row.date};
        for (int c = 0; c < 4; ++c)
            panel->addText(parent, cells[c], 18, columns[c], y, engine::Color3B::white());
    }
}

// Everyone's table: place, name, score, level, date; the player's own runs in gold with a mark.
void showEveryoneRows(HostPanel* panel, engine::Node* parent,
                      const std::vector<HostAnswers::EveryoneRow>& rows, float y) {
    if (rows.empty()) {
        panel->addText(parent, N_("No run of anyone's yet."), 20, 0, y - 4, engine::Color3B::white());
        return;
    }
    const float columns[] = {-235, -120, 25, 115, 205};
    const char* const headings[] = {"#", N_("Name"), N_("Score"), N_("Level"), N_("Date")};
    addHeadings(panel, parent, columns, headings, 5, y);
    for (size_t i = 0; i < rows.size() && i < kShownRows; ++i) {
        y -= kRowHeight;
        const HostAnswers::EveryoneRow& row = rows[i];
        // The name is shortened before the mark is added, so a long name never costs the player
        // the mark. The mark is translated on its own because the joined text contains a name.
        const std::string name =
            row.own ? shortName(row.name) + " " + texts::tr(N_("(you)")) : shortName(row.name);
        // The day of the run; its time of day has no room.
        const std::string cells[] = {number(static_cast<int>(i) + 1), name, number(row.score),
                                     number(row.level), row.date.substr(0, 10)};
        const engine::Color3B colour = row.own ? kHeading : engine::Color3B::white();
        for (int c = 0; c < 5; ++c) panel->addText(parent, cells[c], 18, columns[c], y, colour);
    }
}

// The leaderboard with its two lists: what is shown, and everyone's list once it has come.
struct TwoLists {
    // Not owned, since the panel's tab handler already owns this object. show uses it unchecked,
    // so it must be set first.
    HostPanel* panel = nullptr;
    std::vector<HostAnswers::LeaderboardRow> device;
    HostAnswers::EveryoneFetch fetch;
    // The node holding the list now shown; the panel's body keeps it alive until show takes it
    // out.
    engine::Node* table = nullptr;
    // True while a request is out, so that switching tabs back and forth does not start a second
    // one.
    bool fetching = false;

    enum class Shown { Device, Loading, Unreachable, Everyone };
    // Replaces the whole table instead of changing its rows; `everyone` matters only for
    // Shown::Everyone.
    void show(Shown shown, const std::vector<HostAnswers::EveryoneRow>& everyone = {}) {
        if (table) table->removeFromParent();
        engine::RefPtr<engine::Node> node = engine::Node::create();
        panel->getBody()->addChild(node.get());
        table = node.get();
        const float y = panel->contentTop();
        switch (shown) {
            case Shown::Device:
                return showDeviceRows(panel, table, device, y);
            case Shown::Loading:
                panel->addText(table, N_("Loading..."), 20, 0, y - 4, engine::Color3B::white());
                return;
            case Shown::Unreachable:
                panel->addText(table, N_("The scores service cannot be reached now."), 20, 0, y - 4,
                               engine::Color3B::white());
                return;
            case Shown::Everyone:
                return showEveryoneRows(panel, table, everyone, y);
        }
    }
};

// The index of "Everyone" in layout.tabs; the two must change together.
constexpr size_t kEveryoneTab = 1;

HostPanel* showTwoLists(const std::vector<HostAnswers::LeaderboardRow>& rows, HostPanel::Layout layout,
                        HostAnswers::EveryoneFetch everyone) {
    auto lists = std::make_shared<TwoLists>();
    lists->device = rows;
    lists->fetch = std::move(everyone);
    // Replaces the caller's size: the five columns start at -235, too far left for a panel 470
    // wide.
    layout.width = 580;
    layout.height = 460;
    layout.tabs = {N_("This device"), N_("Everyone")};
    // The panel owns the lists through this; an answer that comes after the panel is gone finds nothing.
    layout.onTab = [lists](size_t tab) {
        if (tab != kEveryoneTab) return lists->show(TwoLists::Shown::Device);
        lists->show(TwoLists::Shown::Loading);
        // The request already out will fill the table when it answers, if this tab is still chosen
        // then.
        if (lists->fetching) return;
        // Set before the call, so that an answer given during it would still leave the flag
        // cleared.
        lists->fetching = true;
        std::weak_ptr<TwoLists> weak = lists;
        lists->fetch([weak](bool ok, std::vector<HostAnswers::EveryoneRow> runs) {
            std::shared_ptr<TwoLists> alive = weak.lock();
            if (!alive) return;
            // Cleared before the checks below: an answer dropped because the player changed tabs
            // must not block the next fetch.
            alive->fetching = false;
            // A late answer would otherwise replace this device's scores while their tab is
            // chosen.
            if (alive->panel->isClosed() || alive->panel->getChosenTab() != kEveryoneTab) return;
            alive->show(ok ? TwoLists::Shown::Everyone : TwoLists::Shown::Unreachable, runs);
        });
    };
    HostPanel* panel = openPanel(std::move(layout));
    if (!panel) return nullptr;
    lists->panel = panel;
    lists->show(TwoLists::Shown::Device);
    return panel;
}

}  // namespace

const char* HostAnswers::tipOfPlay(unsigned index) {
    static const char* const kTips[] = {
        N_("Bricks hide the door and a power-up: blast them all."),
        N_("A blast sets off every bomb it reaches."),
        N_("Blasting the open door lets three more enemies out."),
        N_("Stay out of the cross of your own bombs."),
        N_("The door opens the way only once every enemy is gone."),
    };
    // The remainder keeps any index inside the table: with five tips, 7 gives the third one.
    return kTips[index % (sizeof kTips / sizeof kTips[0])];
}

HostPanel* HostAnswers::showLeaderboard(const std::vector<LeaderboardRow>& rows, HostPanel::Button extra,
                                        EveryoneFetch everyone) {
    HostPanel::Layout layout;
    layout.title = N_("Best scores");
    layout.width = 470;
    layout.height = 400;
    layout.buttons = {{N_("OK"), nullptr}};
    if (!extra.caption.empty()) layout.buttons.push_back(std::move(extra));
    layout.onCancel = [] {};
    layout.clickCloses = true;
    // Comes before the text for an empty list, because the tabbed form writes its own inside the
    // table, where a change of tab removes it.
    if (everyone) return showTwoLists(rows, std::move(layout), std::move(everyone));
    if (rows.empty()) layout.lines = {N_("No score yet: play a game first!")};
    HostPanel* panel = openPanel(std::move(layout));
    // An empty list already has its message in the layout's lines, so no table is drawn over it.
    if (!panel || rows.empty()) return panel;
    showDeviceRows(panel, panel->getBody(), rows, panel->contentTop());
    return panel;
}

HostPanel* HostAnswers::askRating(std::function<void(RateChoice)> answered, bool withRateNow) {
    HostPanel::Layout layout;
    layout.title = N_("Enjoying Torvek?");
    layout.lines = {N_("Would you like to rate it?")};
    layout.width = 500;
    layout.height = 210;
    // Makes a button's action for one choice; each action holds its own copy of `answered`, which
    // may be empty.
    auto answer = [answered](RateChoice choice) {
        return [answered, choice] {
            if (answered) answered(choice);
        };
    };
    if (withRateNow) layout.buttons.push_back({N_("Rate now"), answer(RateChoice::Rate)});
    layout.buttons.push_back({N_("Later"), answer(RateChoice::Remind)});
    layout.buttons.push_back({N_("No, thanks"), answer(RateChoice::Cancel)});
    layout.onCancel = answer(RateChoice::Remind);
    HostPanel* panel = openPanel(std::move(layout));
    // No button can answer for a panel that did not open, so the caller hears Remind from here and
    // is not left waiting.
    if (!panel && answered) answered(RateChoice::Remind);
    return panel;
}

HostPanel* HostAnswers::playIntermission(std::function<void()> watched, float seconds) {
    engine::Stage* stage = engine::Stage::current();
    HostPanel::Layout layout;
    layout.title = N_("Intermission");
    // The frame count serves as a changing index, so the tip varies from one intermission to
    // another; without a stage it is the first.
    layout.lines = {N_("Your free life comes when the count ends."),
                    tipOfPlay(stage ? static_cast<unsigned>(stage->getFrameCount()) : 0)};
    layout.width = 520;
    layout.height = 260;
    layout.countdown = seconds;
    // The only place `watched` is attached: the Close button and the cancel action do not call it.
    layout.onCountdownEnd = std::move(watched);
    layout.buttons = {{N_("Close"), nullptr}};
    layout.onCancel = [] {};
    return openPanel(std::move(layout));
}
