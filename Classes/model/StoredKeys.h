#pragma once

// The names the game keeps its data under: the keys of the settings store and the entries of the saved-game
// file. Every reader and writer spells them through these.
namespace storedKey {

// 1 while a saved game can be continued.
constexpr const char* kIsSaveGame = "is_save_game";
constexpr const char* kGameLevel = "game_level";
// The last level whose power-up was taken (it is not hidden again on a replay).
constexpr const char* kUtilityLevelFinished = "utility_level_finished";
// 0 the four-direction pad, 1 the joystick.
constexpr const char* kControlMethod = "control_method";
constexpr const char* kGameHighScore = "game_high_score";
constexpr const char* kGameHighLevel = "game_high_level";
// 6 turns the rating prompt off for good.
constexpr const char* kIsEnableShowRateGame = "IS_ENABLE_SHOW_RATE_GAME";
// Plays (lost lives) counted towards the rating prompt.
constexpr const char* kCountPlayGame = "COUNT_PLAY_GAME";

// The player's language: 0 follows the system, 1 English, 2 German, 3 French, 4 Spanish.
constexpr const char* kLanguage = "language";

// The music and the sound effects' volumes in percent, 0 to 100 in steps of 10 (100 when not stored).
constexpr const char* kMusicVolume = "music_volume";
constexpr const char* kSoundVolume = "sound_volume";

// 1 shows a short mark on screen for the sounds that warn the player (a door wave, a bomb about to burst,
// the countdown running low); 0, the default, shows none.
constexpr const char* kSoundCues = "sound_cues";

// Every key above: the store keeps others only within a small room (engine::Settings::setKnownKeys).
inline constexpr const char* kAll[] = {kIsSaveGame,    kGameLevel,     kUtilityLevelFinished, kControlMethod,
                                       kGameHighScore, kGameHighLevel, kIsEnableShowRateGame, kCountPlayGame,
                                       kLanguage,      kMusicVolume,   kSoundVolume,          kSoundCues};

}  // namespace storedKey

namespace savedGameEntry {

// The saved-game file, in the engine's writable directory.
constexpr const char* kFileName = "game_data.plist";
constexpr const char* kGameScore = "game_score";
constexpr const char* kCountLife = "count_life";
constexpr const char* kUsableBombNumber = "usable_bomb_number";
constexpr const char* kBombExplodingLength = "bomb_expolding_length";
constexpr const char* kIsPlayerSpeedUp = "is_player_speed_up";
constexpr const char* kIsThroughWall = "is_though_wall";
constexpr const char* kIsThroughBomb = "is_though_bomb";
constexpr const char* kIsControlBomb = "is_control_bomb";
constexpr const char* kIsNonExploding = "is_non_exploding";

}  // namespace savedGameEntry
