#pragma once

#include <cstdint>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class BlastHost;
class ExplosionPool;
class Titles;

// One bomb of the level. While laid it shows a blinking sprite; when set off it borrows blast segments from
// the level's explosion pool, lays them out as a cross, plays four pictures of 0.1 s on its sprite, measures
// where it hurts, then gives everything back and returns to idle (hidden, parked). Bombs are pooled and
// never destroyed during a level. Its blast host (the level) decides when and how far a bomb explodes.
class Bomb : public engine::Node {
  public:
    // A new idle bomb; its picture is the frame "bomb1.png" (an empty sprite when the frame is missing).
    static engine::RefPtr<Bomb> create();
    ~Bomb() override;

    void initEntity();
    void initBombAnimation();
    // Restarts the blinking from its first frame.
    void animate();
    // Runs the normal fuse on the bomb node: 3.2 s, then the host's explodingCommand with this bomb.
    void runFuse();
    // Gives the bomb a mark that shows over it in the fuse's last kSoundCueLead seconds, for players who
    // do not hear the fuse; made once, then only shown and hidden.
    static constexpr float kSoundCueLead = 0.5f;
    void enableSoundCue();
    engine::Node* getSoundCueMark() const { return soundCueMark; }
    // The host the bomb reports its fuse and blast to, and the pool it borrows blast segments from; neither
    // is owned, both outlive the bomb's blasts. Without a host the bomb reports nothing.
    void setBlastHost(BlastHost* host) { blastHost = host; }
    void setExplosionPool(ExplosionPool* pool) { explosionPool = pool; }

    // Sets bombSize to 34 x 34 and scales the bomb picture by (scaleX, scaleY); one argument scales both.
    void setBombSize(float scale);
    void setBombSize(float scaleX, float scaleY);
    // The unscaled size of the bomb picture.
    engine::Size getBombOrigSize() const;
    void setBombGlobalZOder(int z);
    // The bomb's own square: bombSize centred on its position.
    engine::Rect getBombRect() const;

    // Sets off the blast with the player's blast length and the measured arm lengths (0 to length each).
    // A blast set off by another one (`chained`) takes its first step one frame after that one's.
    void explodeBombCommand(int length, int left, int right, int up, int down, bool chained = false);
    // Borrows and places the segments; nothing shows before the first step.
    void explodePropertySetting(int length, int left, int right, int up, int down);
    // Computes the check rectangles and starts the four steps on the bomb picture; nothing while an
    // explosion is owed (pauseExploding).
    void explodeBomb(int left, int right, int up, int down, bool chained = false);
    void setRect2CheckExploding(int left, int right, int up, int down);
    void setLeftEnd(bool v) { leftEnd = v; }
    void setRightEnd(bool v) { rightEnd = v; }
    void setUpEnd(bool v) { upEnd = v; }
    void setDownEnd(bool v) { downEnd = v; }
    void add2HorExpArr(engine::Node* node) { horExpArr.push_back(node); }
    void add2VerExpArr(engine::Node* node) { verExpArr.push_back(node); }

    void bombExplodingStep1();
    void bombExplodingStep2();
    void bombExplodingStep3();
    void bombExplodingStep4();
    void finishBombExplosion();
    // Hides the borrowed segments (giving them back to the pool) and clears the blast state.
    void resetExpFlag();
    // Back to idle: hidden, parked, picture shown again, no actions, no segments.
    void resetBomb();

    virtual int getHorExpTotal() const { return horExpTotal; }
    virtual void setHorExpTotal(int v) { horExpTotal = v; }
    virtual int getVerExpTotal() const { return verExpTotal; }
    virtual void setVerExpTotal(int v) { verExpTotal = v; }
    virtual int getExplodingPriority() const { return explodingPriority; }
    virtual void setExplodingPriority(int v) { explodingPriority = v; }
    virtual bool getAlreadyExploded() const { return alreadyExploded; }
    virtual void setAlreadyExploded(bool v) { alreadyExploded = v; }
    virtual bool getPauseExploding() const { return pauseExploding; }
    virtual void setPauseExploding(bool v) { pauseExploding = v; }
    virtual engine::Node* getCenterExp() const { return centerExp; }
    virtual void setCenterExp(engine::Node* n) { centerExp = n; }
    virtual engine::Node* getLeftExp() const { return leftExp; }
    virtual void setLeftExp(engine::Node* n) { leftExp = n; }
    virtual engine::Node* getRightExp() const { return rightExp; }
    virtual void setRightExp(engine::Node* n) { rightExp = n; }
    virtual engine::Node* getUpExp() const { return upExp; }
    virtual void setUpExp(engine::Node* n) { upExp = n; }
    virtual engine::Node* getDownExp() const { return downExp; }
    virtual void setDownExp(engine::Node* n) { downExp = n; }
    virtual engine::Rect getLeftExplodingCheckRect() const { return leftExplodingCheckRect; }
    virtual void setLeftExplodingCheckRect(const engine::Rect& r) { leftExplodingCheckRect = r; }
    virtual engine::Rect getRightExplodingCheckRect() const { return rightExplodingCheckRect; }
    virtual void setRightExplodingCheckRect(const engine::Rect& r) { rightExplodingCheckRect = r; }
    virtual engine::Rect getUpExplodingCheckRect() const { return upExplodingCheckRect; }
    virtual void setUpExplodingCheckRect(const engine::Rect& r) { upExplodingCheckRect = r; }
    virtual engine::Rect getDownExplodingCheckRect() const { return downExplodingCheckRect; }
    virtual void setDownExplodingCheckRect(const engine::Rect& r) { downExplodingCheckRect = r; }
    virtual engine::Vec2 getIndexPos() const { return indexPos; }
    virtual void setIndexPos(const engine::Vec2& p) { indexPos = p; }
    virtual engine::Size getBombSize() const { return bombSize; }

    // The bricks at which the arms of the current blast stopped; filled by the host's arm measurement.
    std::vector<Titles*>& getExplodedTitles() { return explodedTitles; }
    const std::vector<engine::Node*>& getHorExpArr() const { return horExpArr; }
    const std::vector<engine::Node*>& getVerExpArr() const { return verExpArr; }
    bool getLeftEnd() const { return leftEnd; }
    bool getRightEnd() const { return rightEnd; }
    bool getUpEnd() const { return upEnd; }
    bool getDownEnd() const { return downEnd; }
    engine::Sprite* getBombSprite() const { return bombSprite; }

  protected:
    Bomb() = default;

  private:
    // Shows picture `frame` (1 to 4) of every borrowed segment and hides the pictures before it; 0 hides all.
    void showSegmentFrame(int frame);
    void showFrameOn(engine::Node* segment, int frame);
    void hideSoundCue();

    int32_t horExpTotal = 0;
    int32_t verExpTotal = 0;
    int32_t explodingPriority = 1000;
    bool alreadyExploded = false;
    bool pauseExploding = false;
    engine::Node* centerExp = nullptr;
    engine::Node* leftExp = nullptr;
    engine::Node* rightExp = nullptr;
    engine::Node* upExp = nullptr;
    engine::Node* downExp = nullptr;
    engine::Rect leftExplodingCheckRect;
    engine::Rect rightExplodingCheckRect;
    engine::Rect upExplodingCheckRect;
    engine::Rect downExplodingCheckRect;
    engine::Vec2 indexPos;
    engine::Size bombSize;
    std::vector<Titles*> explodedTitles;
    engine::Sprite* bombSprite = nullptr;
    engine::RefPtr<engine::RepeatForever> bombAnimation;
    std::vector<engine::Node*> horExpArr;
    std::vector<engine::Node*> verExpArr;
    bool leftEnd = false;
    bool rightEnd = false;
    bool upEnd = false;
    bool downEnd = false;
    // Made with the bomb and run again at every laying and blast, so that play allocates nothing for them.
    engine::RefPtr<engine::Sequence> fuseAction;
    engine::RefPtr<engine::Sequence> blastSequence;
    engine::Node* soundCueMark = nullptr;
    engine::RefPtr<engine::Sequence> soundCueLife;
    BlastHost* blastHost = nullptr;
    ExplosionPool* explosionPool = nullptr;
};
