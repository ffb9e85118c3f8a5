#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host/HostPanel.h"

// The host's answers to the game's requests, shown inside the game window over the running screen: the
// local leaderboard, the rating question and the rewarded intermission that stands in for a video. Shared
// by the desktop and the browser; each host only decides when to call them and what to do with the answer.
class HostAnswers {
  public:
    struct LeaderboardRow {
        int score = 0;
        int level = 0;
        std::string date;
    };
    // A run of the shared list of everyone's best; `own` marks the player's own runs.
    struct EveryoneRow {
        std::string name;
        int score = 0;
        int level = 0;
        std::string date;
        bool own = false;
    };
    // Asks for everyone's best runs (best first); `done` gets them later, on the game's thread, or false when
    // they cannot be had. It never waits for the answer.
    using EveryoneDone = std::function<void(bool ok, std::vector<EveryoneRow> rows)>;
    using EveryoneFetch = std::function<void(EveryoneDone done)>;
    enum class RateChoice { Rate, Remind, Cancel };

    // The length of the intermission, in seconds.
    static constexpr float kIntermissionSeconds = 5;

    // The best scores (best first; at most ten are shown). Closes with its button, the back key, B or a
    // click. `extra` (when it has a caption) is one more button beside OK. With `everyone`, two choices at
    // the top show this device's scores or everyone's, fetched each time that is chosen. Null when no
    // screen is running.
    static HostPanel* showLeaderboard(const std::vector<LeaderboardRow>& rows, HostPanel::Button extra = {},
                                      EveryoneFetch everyone = nullptr);
    // Asks whether the player wants to rate the game now, later or never; `answered` gets the choice when
    // the panel closes (the back key counts as later). With no screen to ask on, answers Remind at once.
    // Without `withRateNow` (no page to rate the game on) the panel offers only later and never.
    static HostPanel* askRating(std::function<void(RateChoice)> answered, bool withRateNow = true);
    // A short intermission with a countdown and a tip of play; `watched` runs when it has run its time.
    // Closing it early gives nothing (as a video closed early would). Null when no screen is running.
    static HostPanel* playIntermission(std::function<void()> watched, float seconds = kIntermissionSeconds);
    // A tip of play for the intermission; `index` chooses among them (any value).
    static const char* tipOfPlay(unsigned index);
};
