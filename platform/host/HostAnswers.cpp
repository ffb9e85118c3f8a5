#include "platform/host/HostAnswers.h"

#include <cstdio>

#include "engine/scene/Stage.h"
#include "model/Texts.h"
#include "platform/host/HostPanel.h"

namespace {

constexpr size_t kShownRows = 10;
constexpr float kRowHeight = 24;
const engine::Color3B kHeading(255, 214, 72);

HostPanel* openPanel(HostPanel::Layout layout) {
    engine::RefPtr<HostPanel> panel = HostPanel::create(std::move(layout));
    return panel->open() ? panel.get() : nullptr;
}

std::string number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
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
    return kTips[index % (sizeof kTips / sizeof kTips[0])];
}

HostPanel* HostAnswers::showLeaderboard(const std::vector<LeaderboardRow>& rows, HostPanel::Button extra) {
    HostPanel::Layout layout;
    layout.title = N_("Best scores");
    layout.width = 470;
    layout.height = 400;
    layout.buttons = {{N_("OK"), nullptr}};
    if (!extra.caption.empty()) layout.buttons.push_back(std::move(extra));
    layout.onCancel = [] {};
    layout.clickCloses = true;
    if (rows.empty()) layout.lines = {N_("No score yet: play a game first!")};
    HostPanel* panel = openPanel(std::move(layout));
    if (!panel || rows.empty()) return panel;

    engine::Node* body = panel->getBody();
    // Columns: place, score, level, date.
    const float columns[] = {-175, -70, 45, 150};
    const char* headings[] = {"#", N_("Score"), N_("Level"), N_("Date")};
    float y = 200 - 74;
    for (int c = 0; c < 4; ++c) panel->addText(body, headings[c], 18, columns[c], y, kHeading);
    for (size_t i = 0; i < rows.size() && i < kShownRows; ++i) {
        y -= kRowHeight;
        const LeaderboardRow& row = rows[i];
        const std::string cells[] = {number(static_cast<int>(i) + 1), number(row.score), number(row.level),
                                     row.date};
        for (int c = 0; c < 4; ++c)
            panel->addText(body, cells[c], 18, columns[c], y, engine::Color3B::white());
    }
    return panel;
}

HostPanel* HostAnswers::askRating(std::function<void(RateChoice)> answered, bool withRateNow) {
    HostPanel::Layout layout;
    layout.title = N_("Enjoying Torvek?");
    layout.lines = {N_("Would you like to rate it?")};
    layout.width = 500;
    layout.height = 210;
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
    if (!panel && answered) answered(RateChoice::Remind);
    return panel;
}

HostPanel* HostAnswers::playIntermission(std::function<void()> watched, float seconds) {
    engine::Stage* stage = engine::Stage::current();
    HostPanel::Layout layout;
    layout.title = N_("Intermission");
    layout.lines = {N_("Your free life comes when the count ends."),
                    tipOfPlay(stage ? static_cast<unsigned>(stage->getFrameCount()) : 0)};
    layout.width = 520;
    layout.height = 260;
    layout.countdown = seconds;
    layout.onCountdownEnd = std::move(watched);
    layout.buttons = {{N_("Close"), nullptr}};
    layout.onCancel = [] {};
    return openPanel(std::move(layout));
}
