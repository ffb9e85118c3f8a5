// Every asset the game names exists and loads through the engine: the sheets hold every frame, the
// images and fonts open, every sound decodes, and the 100 level files carry playable values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/mixer/SdlAudio.h"
#include "engine/formats/Plist.h"
#include "engine/render/Image.h"
#include "engine/resources/Files.h"
#include "engine/resources/FrameCache.h"
#include "engine/scene/Label.h"

namespace fs = std::filesystem;

namespace {

// Later checks look frames up by name alone, without saying which sheet holds them, so a sheet
// left out here shows up as missing frames.
const char* const kSheets[] = {"MainGame.plist", "GameFont.plist",          "BombExplossion.plist",
                               "GameMenu.plist", "FourButtonControl.plist", "newBtn.plist",
                               "Captions.plist"};

// Both ends are included: stem "bomb" with 1 and 4 appends bomb1.png, bomb2.png, bomb3.png and
// bomb4.png. A last below first appends nothing.
void addNumbered(std::vector<std::string>& out, const std::string& stem, int first, int last) {
    for (int i = first; i <= last; ++i) out.push_back(stem + std::to_string(i) + ".png");
}

// The frames the game shows, with the frame numbers of its animations expanded.
std::vector<std::string> expectedFrames() {
    std::vector<std::string> f;
    for (const char* dir : {"Down", "Left", "Right", "Up"})
        addNumbered(f, std::string("torvekMan") + dir, 1, 3);
    addNumbered(f, "torvekManEx", 1, 6);
    // Each kind gives six walking names, such as skivoLeft1.png to skivoLeft3.png and
    // skivoRight1.png to skivoRight3.png. All but the zindle add one unnumbered Ex picture;
    // zindleEx is numbered 1 to 5 and is added after the loop.
    for (const char* kind : {"zindle", "skivo", "mulpo", "ruzzet", "wispen", "fendle", "pass"}) {
        addNumbered(f, std::string(kind) + "Left", 1, 3);
        addNumbered(f, std::string(kind) + "Right", 1, 3);
        if (std::string(kind) != "zindle") f.push_back(std::string(kind) + "Ex.png");
    }
    addNumbered(f, "zindleEx", 1, 5);
    addNumbered(f, "purpleCoin", 1, 5);
    f.push_back("purpleCoinEx.png");
    addNumbered(f, "brickEx", 1, 7);
    addNumbered(f, "bomb", 1, 4);
    // Seven pieces of four frames each give 28 names, from bombExCen1.png to bombExEndUp4.png.
    for (const char* piece : {"Cen", "AddHor", "AddVer", "EndDown", "EndLeft", "EndRight", "EndUp"})
        addNumbered(f, std::string("bombEx") + piece, 1, 4);
    const char* singles[] = {"brick.png",
                             "rock.png",
                             "door.png",
                             "addBomb.png",
                             "bombStretch.png",
                             "bombThough.png",
                             "nonExploded.png",
                             "questionMark.png",
                             "remoteBomb.png",
                             "speed.png",
                             "wallThrough.png",
                             "FourButtonBg.png",
                             "button_down.png",
                             "button_down_on.png",
                             "button_left.png",
                             "button_left_on.png",
                             "button_right.png",
                             "button_right_on.png",
                             "button_up.png",
                             "button_up_on.png",
                             "joystick.png",
                             "joystickBg.png",
                             "bomb_button.png",
                             "bomb_control.png",
                             "pause_button.png",
                             "btn_bg.png",
                             "btn_livesRewarded.png",
                             "btn_removeNotice.png",
                             "button_x.png",
                             "continuteButton.png",
                             "startNewButton.png",
                             "control_not_selected.png",
                             "control_selected.png",
                             "d_pad.png",
                             "j_control.png",
                             "high_score.png",
                             "rate_game.png",
                             "pauseBg.png",
                             "pause_menu.png",
                             "pause_play.png",
                             "pause_music.png",
                             "pause_music_off.png",
                             "pause_sound.png",
                             "pause_sound_off.png",
                             "stage.png",
                             "time.png",
                             "lives.png"};
    f.insert(f.end(), std::begin(singles), std::end(singles));
    return f;
}

// The text must be longer than the tail, so a bare ".png" is no file name. The size test comes
// first because the unsigned subtraction would wrap for a text shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Quoted file names in the game's sources ("x.png", "Images/y.jpg", ...) with one of the given extensions;
// printf patterns ("bomb%i.png") are skipped.
std::set<std::string> namesInSources(std::initializer_list<const char*> extensions) {
    // Leaving out '%' is what drops the printf patterns, and leaving out the space drops ordinary
    // sentences. The cast is needed because isalnum is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    const auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_/.-", c);
    };
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TORVEK_SOURCE_DIR) / "Classes")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        // Quotes are taken in pairs and the search goes on behind the closing one, so in "a.png",
        // "b.png" the comma between the two is not read as a text of its own. A last quote without
        // a partner ends the scan of that file.
        for (size_t open = s.find('"'); open != std::string::npos;) {
            const size_t close = s.find('"', open + 1);
            if (close == std::string::npos) break;
            const std::string quoted = s.substr(open + 1, close - open - 1);
            const bool plain = !quoted.empty() && std::all_of(quoted.begin(), quoted.end(), isNameChar);
            for (const char* extension : extensions) {
                // The directory part stays in the name, as in "Images/y.jpg", and the set keeps
                // one copy of a name used in several sources.
                if (plain && endsWith(quoted, extension)) names.insert(quoted);
            }
            open = s.find('"', close + 1);
        }
    }
    return names;
}

class AssetsTest : public ::testing::Test {
  protected:
    // Runs once before the first test, so the driver is chosen before any audio is opened. The
    // final 0 keeps a driver already set in the environment, so a run can still pick a real one.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    // Every test gets an engine of its own, and TearDown removes it even after a failed assertion.
    // A test that looks up frames therefore loads the sheets itself. The writable path lies in the
    // system's temporary directory, apart from the assets being tested.
    void SetUp() override {
        engine::Engine::Config config;
        config.resourceRoot = TORVEK_RESOURCE_DIR;
        config.writablePath = (fs::temp_directory_path() / "torvek-assets-test").string();
        engine::Engine::install(std::move(config));
    }
    void TearDown() override { engine::Engine::uninstall(); }

    engine::Engine& engine() { return engine::Engine::get(); }
    // A failed ASSERT leaves only this function, not the test that called it. Sheets after the
    // failing one are then not loaded, and the caller goes on to report their frames as missing
    // too.
    void loadSheets() {
        for (const char* sheet : kSheets)
            ASSERT_TRUE(engine().frames().addSpriteFramesWithFile(sheet)) << sheet;
    }
    bool isResourceFile(const std::string& name) { return engine().files().isFileExist(name); }
};

// Checks from two sides: the list above catches frames whose names are put together at run time,
// and the scan of the sources catches literal names the list does not have.
TEST_F(AssetsTest, TheSheetsHoldEveryFrameTheGameNames) {
    loadSheets();
    for (const std::string& name : expectedFrames())
        EXPECT_NE(engine().frames().getSpriteFrameByName(name), nullptr) << name;
    // Each button with a caption drawn in has a copy in every other language.
    for (const char* language : {"de", "fr", "es"}) {
        for (const char* frame :
             {"startNewButton.png", "continuteButton.png", "btn_bg.png", "btn_livesRewarded.png"}) {
            // A translated frame carries its language as a folder in its name, for example
            // "de/btn_bg.png".
            const std::string name = std::string(language) + "/" + frame;
            EXPECT_NE(engine().frames().getSpriteFrameByName(name), nullptr) << name;
        }
    }
    // Whatever the sources name as a picture is either a frame or a picture file.
    const std::set<std::string> pictures = namesInSources({".png"});
    // Without a lower bound, a scan that found nothing would let the loop below pass without
    // checking a single name.
    EXPECT_GT(pictures.size(), 40u) << "the scan finds the names in the sources";
    for (const std::string& name : pictures)
        EXPECT_TRUE(engine().frames().getSpriteFrameByName(name) || isResourceFile(name)) << name;
}

TEST_F(AssetsTest, ImagesDecode) {
    // Pictures shown unscaled are the size they are shown at (the backgrounds behind and under the board
    // too, so that nothing scales them while the game runs); stretched ones keep their aspect.
    struct Case {
        const char* file;
        int width, height;  // exact size; 0: any
        float aspect;       // width / height; 0: any
    };
    // A row with zeros asks only that the file can be read and decoded.
    const Case cases[] = {{"MenuBackGround.jpg", 800, 480, 0},
                          {"PopupGameBg.jpg", 800, 480, 0},
                          {"Images/BlackBg.jpg", 800, 480, 0},
                          {"Images/grassBg.jpg", 850, 442, 0},
                          {"Images/mainBg.jpg", 800, 480, 0},
                          {"Images/yellowBg.png", 0, 0, 0},
                          {"GameOver.jpg", 0, 0, 0},
                          {"congratilations.png", 0, 0, 0},
                          {"exitBg.png", 0, 0, 0},
                          {"fonts/font_number.png", 0, 0, 0}};
    for (const Case& c : cases) {
        std::string bytes;
        // The assertions stop at the first file that cannot be read or decoded, because the size
        // checks need a decoded image; a wrong size is only noted and the next file still gets its
        // turn.
        ASSERT_TRUE(engine().files().readFile(c.file, bytes)) << c.file;
        engine::Image image;
        ASSERT_TRUE(engine::Image::decode(bytes.data(), bytes.size(), image)) << c.file;
        // The width alone decides whether the exact size is checked, so a row must give both
        // numbers or neither.
        if (c.width) {
            EXPECT_EQ(image.width, c.width) << c.file;
            EXPECT_EQ(image.height, c.height) << c.file;
        }
        if (c.aspect > 0) {
            EXPECT_NEAR(float(image.width) / float(image.height), c.aspect, 0.01f) << c.file;
        }
    }
    // Pictures named in the sources but not in the table are only looked for, not decoded.
    for (const std::string& name : namesInSources({".jpg"})) {
        if (name != "Image_Game.jpg") {  // that one is downloaded
            EXPECT_TRUE(isResourceFile(name)) << name;
        }
    }
}

TEST_F(AssetsTest, FontsDrawTheTextsTheGameShows) {
    // The label is made from every character of a number, the minus sign included, and a width
    // above zero shows that something was laid out. The assertion before it keeps a failed load
    // from being dereferenced.
    auto numbers = engine::Label::createWithBMFont("fonts/font_number.fnt", "-0123456789");
    ASSERT_TRUE(numbers);
    EXPECT_GT(numbers->getContentSize().width, 0.0f);
    auto display = engine::Label::createWithTTF("Watch a video\nfor one more life", "HoboStd.ttf", 24);
    ASSERT_TRUE(display);
    EXPECT_GT(display->getContentSize().height, 24.0f) << "two lines";
    // The font's licence text has to be shipped together with the font.
    EXPECT_TRUE(isResourceFile("HoboStd-LICENSE.txt"));
}

TEST_F(AssetsTest, EverySoundDecodes) {
    // Where no audio can be opened the test is skipped rather than failed, since nothing could be
    // learned about the files.
    std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::open(engine().files());
    if (!audio) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    // These names are checked whether or not the scan finds them as literals; names found both
    // ways merge in the set.
    std::set<std::string> sounds = {
        "boom.wav",        "dying.wav",          "put-bomb.wav",
        "left-right.wav",  "intro.wav",          "stage-main-theme.wav",
        "level-start.mp3", "level-complete.mp3", "just-died.mp3",
        "game-over.mp3",   "ending-theme.mp3",   "stage-main-theme-find-the-door.wav"};
    for (const std::string& name : namesInSources({".wav", ".mp3"})) sounds.insert(name);
    for (const std::string& name : sounds) EXPECT_TRUE(audio->canDecode(name)) << name;
}

TEST_F(AssetsTest, LevelFilesHoldPlayableValues) {
    // The order matters: the first two keys are not enemy counts, and the sum below starts at
    // index 2. A new enemy key belongs at the end.
    const char* keys[] = {"max_brick_quantity", "utility_type",    "zindle_quantity",
                          "skivo_quantity",     "mulpo_quantity",  "ruzzet_quantity",
                          "wispen_quantity",    "fendle_quantity", "pass_quantity"};
    std::set<int> powerUps;
    int previousEnemies = 0, risingSteps = 0;
    for (int level = 1; level <= 100; ++level) {
        const std::string name = "GameLevel/GameLevel" + std::to_string(level) + ".plist";
        const engine::ValueMap values = engine::plist::readFile(engine().files().fullPathForFilename(name));
        for (const char* key : keys) {
            // The presence of a key is asserted first because at() throws for a missing one, here
            // and in the sums further down.
            ASSERT_TRUE(values.count(key)) << name << " " << key;
            EXPECT_GE(values.at(key).asInt(), 0) << name << " " << key;
        }
        EXPECT_GE(values.at("max_brick_quantity").asInt(), 2)
            << name << ": the door and power-up need bricks";
        EXPECT_LE(values.at("max_brick_quantity").asInt(), 198) << name;
        // With the check for negative values above, the kind lies in 0 to 7. That makes eight
        // possible values, so a set of eight at the end proves that each of them occurs.
        const int powerUp = values.at("utility_type").asInt();
        EXPECT_LE(powerUp, 7) << name;
        powerUps.insert(powerUp);
        int enemies = 0;
        for (size_t k = 2; k < std::size(keys); ++k) enemies += values.at(keys[k]).asInt();
        EXPECT_GT(enemies, 0) << name;
        if (enemies > previousEnemies) ++risingSteps;
        // A level may have at most two enemies fewer than the one before: after 10, a level with 8
        // passes and one with 7 fails. Level 1 is compared with 0, so it also counts as the first
        // rising step.
        EXPECT_GE(enemies + 2, previousEnemies) << name << ": the curve does not fall back";
        previousEnemies = enemies;
    }
    EXPECT_EQ(powerUps.size(), 8u) << "every power-up kind appears";
    EXPECT_GT(risingSteps, 5) << "enemies grow over the levels";
}

}  // namespace
