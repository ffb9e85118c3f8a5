#include "controls/MButton.h"
#include "engine/Engine.h"
#include "engine/bridge/Bridge.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/GameScene.h"
#include "model/SavedGame.h"
#include "model/Texts.h"
#include "services/BridgeMessages.h"
#include "services/CallBackNativeAd.h"
#include "ui/FocusGroup.h"

namespace {

// The wait after an ad has closed or was not available; the shorter one below follows a reward.
constexpr float kNextCardDelay = 1.5f;
constexpr float kRewardDelay = 0.2f;
// The out-of-lives offer is drawn above everything on the game screen.
constexpr int kOfferZ = 13;
constexpr int kOfferButtonPriority = -2000;

}  // namespace

void GameScene::showAdAndReplay() {
    if (powerUps.isUtilityEaten) progress.utilityLevelFinished = progress.gameLevel;
    SavedGame::save(progress);
    isGoNextLevel = true;
    showAdFullScreen();
    services.nativeAd().loadAdFullScreen();
}

void GameScene::showAdFullScreen() {
    services.nativeAd().showAdFullScreen();
}

void GameScene::isCanShowAdFullScreen(engine::Node*, const engine::Value& value) {
    if (engine::Bridge::readString(value, bridgeParam::kIsCanShow) == bridgeParam::kFalse) {
        handleAdFullScreenIsCanShow();
    } else {
        isWaitingAdClose = true;
    }
}

void GameScene::adFullCloseHandle(engine::Node*, const engine::Value&) {
    if (!isWaitingAdClose) return;
    isWaitingAdClose = false;
    handleAdFullScreenIsCanShow();
}

void GameScene::handleAdFullScreenIsCanShow() {
    // An ad that was not asked for by the end of a level must not move the game on.
    if (!isGoNextLevel) return;
    leaveForNextLevel(kNextCardDelay);
}

void GameScene::leaveForNextLevel(float delay) {
    // The gate opens once per request: a second answer, or the gate after the reward, changes nothing.
    if (isNextLevelComing) return;
    isNextLevelComing = true;
    runAction(engine::Sequence::create(
        {engine::Delay::create(delay), engine::CallFunc::create([this] { moveNextLevel(); })}));
}

void GameScene::initLifeRewardRequest() {
    engine::RefPtr<engine::Sprite> dimmer = engine::Sprite::create("Images/BlackBg.jpg");
    if (dimmer) {
        dimmer->setPosition(400, 240);
        dimmer->setGlobalZOrder(kOfferZ - 2);
        dimmer->setOpacity(200);
        addChild(dimmer);
    }

    engine::RefPtr<engine::Node> panel = engine::Node::create();
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(400, 240);
    panel->setScale(0.1f);
    addChild(panel);
    engine::RefPtr<FocusGroup> focus = FocusGroup::create();
    // Keys pressed while the offer opens (the player was laying bombs as it died) are not answers to it.
    focus->holdKeysUntilOpen();
    panel->runAction(
        engine::Sequence::create({engine::Delay::create(0.2f),
                                  engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f), 0.6f),
                                  engine::CallFunc::create([group = focus.get()] { group->openToKeys(); })}));

    engine::RefPtr<engine::Sprite> background = engine::Sprite::create("Images/yellowBg.png");
    if (background) {
        const engine::Size size = background->getContentSize();
        background->setPosition(0, 0);
        if (size.width > 0 && size.height > 0) background->setScale(400 / size.width, 180 / size.height);
        background->setGlobalZOrder(kOfferZ - 1);
        panel->addChild(background);
    }

    engine::RefPtr<engine::Label> text =
        engine::Label::createWithTTF(texts::tr("Out of Lives \n see videos to get free life and Replay!"),
                                     "HoboStd.ttf", 18, engine::Size(0, 0), engine::TextHAlignment::Center);
    if (text) {
        text->setTextColor(engine::Color3B(255, 0, 0));
        text->setPosition(0, 60);
        text->setGlobalZOrder(kOfferZ);
        panel->addChild(text);
    }

    engine::RefPtr<MButton> video = MButton::createButtonWithFrameName(
        texts::frame("btn_livesRewarded.png"), texts::frame("btn_livesRewarded.png"),
        [this](engine::Ref*) { showRewardVideos(); }, 0.5f, 0.55f, kOfferButtonPriority);
    if (video) {
        video->setPosition(0, -15);
        video->setButtonGlobalZOder(kOfferZ);
        panel->addChild(video);
    }

    engine::RefPtr<MButton> giveUp = MButton::createButtonWithFrameName(
        "btn_removeNotice.png", "btn_removeNotice.png",
        [this](engine::Ref*) {
            if (!isGoNextLevel) activeGameOver();  // not once a reward is restarting the level
        },
        0.2f, 0.25f, kOfferButtonPriority);
    if (giveUp) {
        giveUp->setPosition(200, 90);
        giveUp->setButtonGlobalZOder(kOfferZ);
        panel->addChild(giveUp);
    }

    focus->add(video.get());
    focus->add(giveUp.get());
    // The back key declines the offer, as its close button does.
    focus->setOnBack([this] {
        if (!isGoNextLevel) activeGameOver();
    });
    panel->addChild(focus);
}

void GameScene::showRewardVideos() {
    services.nativeAd().showRewardedVideoAd();
}

void GameScene::getRewardFromAd(engine::Node*, const engine::Value&) {
    // The reward counts only while the out-of-lives offer shows (the lives have run out, to -1) and once per
    // offer: during play, after giving up or once the level is on its way out it changes nothing.
    if (progress.countLife >= 0 || services.session.isGameOver || isGoNextLevel) return;
    if (powerUps.isUtilityEaten) progress.utilityLevelFinished = progress.gameLevel;
    progress.countLife = 0;
    SavedGame::save(progress);
    isGoNextLevel = true;
    leaveForNextLevel(kRewardDelay);
}
