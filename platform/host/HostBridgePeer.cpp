/*
 * Carries out the game's bridge requests and sends the answers back through the same bridge.
 * onMethod handles most of them at once, but the rating question and the leaderboard only set a
 * flag and the frame of the request; a hook run before the stage's steps opens them once a frame
 * has been drawn. Callbacks that may outlive this object hold a weak reference to alive_ and check
 * it before using `this`.
 */
#include "HostBridgePeer.h"

#include "ExternalLinks.h"
#include "LocalLeaderboard.h"
#include "engine/Engine.h"
#include "engine/resources/Files.h"
#include "engine/scene/Stage.h"
#include "services/BridgeMessages.h"

namespace {

// Without an engine this stays 0, so nothing becomes due: 0 is less than 0 + 2.
uint64_t frameCount() {
    return engine::Engine::isInstalled() ? engine::Engine::get().stage().getFrameCount() : 0;
}

// The stage counts a frame before its start hooks run and draws at its end: a request made while the count
// was N is due at the start of frame N + 2, so at least one frame was drawn after it.
bool isDue(uint64_t askedAt) {
    return frameCount() >= askedAt + 2;
}

}  // namespace

HostBridgePeer::HostBridgePeer(engine::Bridge& bridge) : HostBridgePeer(bridge, Services()) {}

HostBridgePeer::HostBridgePeer(engine::Bridge& bridge, Services services)
    : bridge_(bridge), services_(std::move(services)), alive_(std::make_shared<bool>(true)) {
    // Fills in only what the caller left unset; the code below uses dialogs and quit without
    // checking them.
    if (!services_.dialogs) services_.dialogs = HostDialogs::inGameWindow();
    if (!services_.quit) {
        services_.quit = [] {
            if (engine::Engine::isInstalled()) engine::Engine::get().stage().end();
        };
    }
    if (engine::Engine::isInstalled()) {
        // The hook is not taken off the stage by the destructor, so it must find out for itself
        // whether this object still exists.
        std::weak_ptr<bool> alive = alive_;
        engine::Engine::get().stage().addPreStepHook([this, alive] {
            if (alive.lock()) runPendingDialogs();
        });
    }
}

// Destroying alive_ with the other members is what turns the remaining hook and callbacks into
// no-ops.
HostBridgePeer::~HostBridgePeer() = default;

void HostBridgePeer::onMethod(const std::string& method, const std::string& paramsJson) {
    if (method == bridgeMethod::kShowAdFullScreen) {
        // The game gets its answer within the request itself: no full-screen ad can be shown.
        bridge_.call(bridgeCallback::kIsCanShowAdFullScreen,
                     engine::Bridge::toJson({{bridgeParam::kIsCanShow, bridgeParam::kFalse}}));
    } else if (method == bridgeMethod::kShowRewardedVideoAd) {
        std::weak_ptr<bool> alive = alive_;
        // The reward goes out only from this callback, never from the request.
        services_.dialogs->playIntermission([this, alive] {
            if (alive.lock()) bridge_.call(bridgeCallback::kGetRewardFromAd, engine::Bridge::toJson({}));
        });
    } else if (method == bridgeMethod::kRequestRateGame) {
        // A repeated request before the question opens just moves its time; the player is asked
        // once.
        rateAsked_ = true;
        rateAskedAt_ = frameCount();
    } else if (method == bridgeMethod::kRateGame) {
        // Without a page to rate the game on, the rate button still answers: the question, without "now".
        if (hasRatePage())
            openRatePage();
        else
            services_.dialogs->askRateGame(nullptr, false);
    } else if (method == bridgeMethod::kSubmitHighScoreLeaderboard) {
        submitHighScore(paramsJson);
    } else if (method == bridgeMethod::kMoreGame) {
        openLink(paramsJson);
    } else if (method == bridgeMethod::kExitGameNow) {
        services_.quit();
    }
}

void HostBridgePeer::runPendingDialogs() {
    if (rateAsked_ && isDue(rateAskedAt_)) {
        // Cleared before the dialog opens, so the next step does not ask again and a request made
        // meanwhile is kept.
        rateAsked_ = false;
        askRateGame();
    }
    if (leaderboardAsked_ && isDue(leaderboardAskedAt_)) {
        leaderboardAsked_ = false;
        services_.dialogs->showLeaderboard(leaderboardRows_);
    }
}

void HostBridgePeer::askRateGame() {
    std::weak_ptr<bool> alive = alive_;
    services_.dialogs->askRateGame(
        [this, alive](HostDialogs::RateChoice choice) {
            if (!alive.lock()) return;
            // The page is opened first, then the choice is reported to the game, whichever it was.
            if (choice == HostDialogs::RateChoice::Rate) openRatePage();
            bridge_.call(
                bridgeCallback::kCallBackRequestGame,
                engine::Bridge::toJson({{bridgeParam::kCallbackRate, HostDialogs::answerText(choice)}}));
        },
        hasRatePage());
}

bool HostBridgePeer::hasRatePage() const {
    // An address that may not be handed to a browser counts as no page, which also takes "Rate
    // now" off the question.
    return ExternalLinks::isOpenableUrl(services_.rateUrl);
}

void HostBridgePeer::openRatePage() {
    if (hasRatePage()) services_.dialogs->openUrl(services_.rateUrl);
}

void HostBridgePeer::submitHighScore(const std::string& paramsJson) {
    const engine::Bridge::Params params = engine::Bridge::paramsFromJson(paramsJson);
    // A missing parameter becomes empty text, so the submit below still runs.
    auto entry = [&params](const char* key) {
        const auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    LocalLeaderboard board(leaderboardPath());
    board.submit(entry(bridgeParam::kHighScore), entry(bridgeParam::kLevelGame));
    // Read back after the submit and copied, since the board is gone by the time the dialog opens.
    // A second score before then replaces these rows.
    leaderboardRows_.clear();
    for (const LocalLeaderboard::Row& row : board.rows())
        leaderboardRows_.push_back({row.score, row.level, row.date});
    leaderboardAsked_ = true;
    leaderboardAskedAt_ = frameCount();
}

void HostBridgePeer::openLink(const std::string& paramsJson) {
    const engine::Bridge::Params params = engine::Bridge::paramsFromJson(paramsJson);
    const auto it = params.find(bridgeParam::kIdMoreGame);
    if (it == params.end()) return;
    // The link comes from a text file on a web server, which usually ends its line; that is not part of it.
    std::string link = it->second;
    while (!link.empty() && (link.back() == '\n' || link.back() == '\r')) link.pop_back();
    // The line end had to go first: isOpenableUrl refuses control characters anywhere in the
    // address.
    if (ExternalLinks::isOpenableUrl(link)) services_.dialogs->openUrl(link);
}

std::string HostBridgePeer::leaderboardPath() const {
    if (!services_.leaderboardPath.empty()) return services_.leaderboardPath;
    std::string dir;
    if (engine::Engine::isInstalled()) dir = engine::Engine::get().files().getWritablePath();
    // Joined without a separator, so the writable path must end with its own. Without an engine
    // the file name stands alone, relative to the working directory.
    return dir + LocalLeaderboard::kFileName;
}
