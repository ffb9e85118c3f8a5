#pragma once

#include <cstdint>
#include <string>

// Plays a submitted replay with the game's own core, drawing nothing, to its end, and says what the game
// reached. One verification at a time per process: the game runs on the one installed engine.
class ReplayVerifier {
  public:
    // A replay larger than this is not looked at.
    static constexpr size_t kMaxReplayBytes = 1u << 20;
    // The state summaries must come at least this often (in frames) and after the last frame, so that no
    // stretch of a run plays unchecked.
    static constexpr uint64_t kMaxFramesBetweenChecks = 60;

    struct Outcome {
        bool verified = false;
        std::string error;  // why it was refused, in one line, when not verified
        int score = 0;      // of the last game played, as the game itself counted it
        int level = 0;
        uint64_t frames = 0;
        // The game was started afresh in this run; otherwise it continues the saved game the run started
        // from, whose state is `startState`.
        bool newGame = false;
        // SHA-256 (hex) of the stored settings and the saved game when the run started and when it ended:
        // a run that continues a saved game starts from the end state of the run before it.
        std::string startState;
        std::string endState;
    };

    // `resourceDir` holds the shipped assets and levels.
    explicit ReplayVerifier(std::string resourceDir);
    Outcome verify(const std::string& replayBytes) const;

    // SHA-256 of `bytes` as 64 hexadecimal digits.
    static std::string sha256Hex(const std::string& bytes);

  private:
    std::string resourceDir_;
};
