/*
 * Plays one scripted round of a level again and again and reports the game's work to an observer,
 * called with true before and false after each observed piece. The constructor writes a save,
 * opens the level, clears the board and locks the enemies in a corner. Each round then lays a
 * bomb, opens and closes the pause popup, bursts one brick and kills one enemy, so the enemies
 * left are the rounds left. A step that goes wrong stores its reason and ends the round with
 * false.
 */
#include "BusyPlay.h"

#include "enemies/BaseEnemy.h"
#include "engine/resources/Files.h"
#include "game/GameScene.h"
#include "model/GameUtility.h"
#include "model/Titles.h"
#include "player/TorvekManPlayer.h"
#include "support/GameProbe.h"
#include "ui/PopupGame.h"

namespace torvek::test {

namespace {

constexpr float kRight = 0, kUp = 90, kLeft = 180, kDown = -90;
// Two cells at the player's 100 points per second.
constexpr int kTwoCells = 41;
// The bomb's cell, the brick its right arm bursts, the cell its top arm reaches, the player's shelter.
constexpr int kBombColumn = 3, kBrickColumn = 5, kVictimRow = 3;
// The enemies wait in the top right corner cell, walled in.
constexpr int kWaitColumn = 23, kWaitRow = 11;
const engine::Vec2 kPauseButton(770, 460);
const engine::Vec2 kPausePlay(460, 330);
// Serves both as the time the popup stays open and as the longest wait for it to close.
constexpr int kPopupFrames = 40;
// Four seconds at 60 frames per second, longer than the 3.2 seconds of a fuse.
constexpr int kMaxWaitFrames = 240;

}  // namespace

BusyPlay::BusyPlay(TestApp& app) : app_(app) {
    engine::Engine& e = app_.engine();
    SavedGame save;
    save.level = kLevel;
    save.utilityFinished = kLevel;
    save.bombs = 1;
    // With length 2 the bomb in column 3 reaches the brick in column 5 and the cell in row 3.
    save.length = 2;
    writeSavedGame(e.settings(), e.files().getWritablePath(), save);
    app_.launch(TorvekApp::levelFirstScene());
    app_.step();
    scene_ = app_.level();
    if (!scene_ || !scene_->level.player || !scene_->level.gameUtility || scene_->level.enemies.empty()) {
        fail("the game scene did not start");
        return;
    }
    // Holds a reference, so the scene stays alive even if the stage moves on to another one.
    keepScene_ = engine::RefPtr<engine::Node>(scene_);
    clearBricks(*scene_);
    parkDoorAndPowerUp(*scene_);
    // Rocks on (22, 11) and (23, 10) close the two open sides of the corner cell.
    scene_->level.board[kWaitColumn - 1][kWaitRow]->setTitlesType(titleRock);
    scene_->level.board[kWaitColumn][kWaitRow - 1]->setTitlesType(titleRock);
    for (BaseEnemy* enemy : scene_->level.enemies) enemy->setPosition(centre(kWaitColumn, kWaitRow));
    scene_->level.player->setPosition(centre(1, 1));
}

int BusyPlay::roundsLeft() const {
    return scene_ ? static_cast<int>(scene_->level.enemies.size()) : 0;
}

engine::Vec2 BusyPlay::centre(int column, int row) const {
    return scene_->level.gameUtility->getCellCentre(column, row);
}

// Returns false so that a caller can record the reason and leave in one statement.
bool BusyPlay::fail(const char* why) {
    why_ = why;
    return false;
}

void BusyPlay::frame() {
    ++frames;
    observer_(Phase::Running, true);
    app_.step();
    observer_(Phase::Running, false);
}

void BusyPlay::runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Press and release are reported apart from the frames between them, because frame() makes its own
// pair of observer calls and the pairs must not nest.
void BusyPlay::walk(float angle, int n) {
    observer_(Phase::Running, true);
    scene_->receiveJoystickCommand(angle, true);
    observer_(Phase::Running, false);
    runFrames(n);
    observer_(Phase::Running, true);
    scene_->pausePlayerMove();
    observer_(Phase::Running, false);
}

void BusyPlay::tapPopup(const engine::Vec2& point) {
    observer_(Phase::PopupChange, true);
    app_.tap(point);
    observer_(Phase::PopupChange, false);
}

bool BusyPlay::playRound() {
    if (!ok()) return false;
    if (scene_->level.enemies.empty()) return fail("no enemy left for the round");
    frames = deaths = bursts = ticks = 0;
    // The test audio's log keeps its room between rounds.
    app_.audio().clearCalls();
    popupShown = false;
    const int timeAtStart = scene_->timeGame;
    const size_t enemiesAtStart = scene_->level.enemies.size();
    TorvekManPlayer* player = scene_->level.player;
    Titles* brick = scene_->level.board[kBrickColumn][1];
    // The round before burst this brick, so it is put back each time.
    brick->setTitlesType(titleBrick);

    // Out along the corridor, the bomb, back and up out of its cross.
    player->setPosition(centre(1, 1));
    walk(kRight, kTwoCells);
    // Sets the player on the exact centre, so that small errors of the walk do not add up and the
    // bomb lands in the planned cell.
    player->setPosition(centre(kBombColumn, 1));
    observer_(Phase::Running, true);
    scene_->putBombCommand();
    observer_(Phase::Running, false);
    if (scene_->blasts.activeBombCount != 1) return fail("the bomb was not laid");
    walk(kLeft, kTwoCells);
    walk(kUp, kTwoCells);
    player->setPosition(centre(1, kVictimRow));

    // The pause popup while the fuse burns.
    tapPopup(kPauseButton);
    popupShown = scene_->getChildByTag(kPopupTag) != nullptr;
    runFrames(kPopupFrames);
    tapPopup(kPausePlay);
    for (int f = 0; f < kPopupFrames && scene_->getChildByTag(kPopupTag); ++f) frame();
    if (!popupShown || scene_->getChildByTag(kPopupTag) || scene_->level.isPauseGame)
        return fail("the pause popup did not open and close");

    // The blast: an enemy steps into its top arm.
    for (int f = 0; f < kMaxWaitFrames && scene_->blasts.explodingBombs.empty(); ++f) frame();
    if (scene_->blasts.explodingBombs.empty()) return fail("the bomb did not go off");
    // Moved only once the blast has begun, so the enemy cannot wander off during the fuse.
    scene_->level.enemies.front()->setPosition(centre(kBombColumn, kVictimRow));
    // Waits for both the bomb and the brick, as the brick's burst outlasts the blast.
    for (int f = 0;
         f < kMaxWaitFrames && (scene_->blasts.activeBombCount > 0 || brick->getTitlesType() == titleBrick);
         ++f)
        frame();
    // Only now is the way back free: the bomb's left arm reaches cell (1, 1).
    walk(kDown, kTwoCells);
    player->setPosition(centre(1, 1));

    deaths = static_cast<int>(enemiesAtStart - scene_->level.enemies.size());
    bursts = brick->getTitlesType() == titleEmpty ? 1 : 0;
    // The level's clock counts down, so the drop since the start is the number of ticks.
    ticks = timeAtStart - scene_->timeGame;
    // Tested before the counts, so that a dead player is reported as the cause.
    if (scene_->level.isPauseGame || player->getPlayerDeadStatus()) return fail("the player died");
    if (deaths != 1 || bursts != 1) return fail("the blast did not kill the enemy and burst the brick");
    return true;
}

}  // namespace torvek::test
