/*
 * Tests three implementations of the engine's audio interface. ModuleAudio is driven while its own
 * thread may still be loading, RecordingAudio is checked as a silent log that also tracks state,
 * and SdlAudio plays generated WAV files through SDL's dummy driver. The SdlAudio tests compare
 * its answers with SDL_mixer's own channel counts, which cover the whole process, so a test must
 * begin with no effect playing.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/RecordingAudio.h"
#include "engine/audio/mixer/SdlAudio.h"
#include "engine/audio/module/SoundModule.h"
#include "engine/resources/Files.h"

using engine::RecordingAudio;
using engine::SdlAudio;

namespace {

// The desktop's audio opens the device on a thread of its own while the game starts; with or without a
// device, the game thread's calls reach what that thread made, and going away before any call is safe.
TEST(ModuleAudioTest, CallsWaitForTheLoadingThreadAndReachWhatItOpened) {
    // Declared first so that it outlives both audio objects, which are started from it.
    engine::Files files(TORVEK_RESOURCE_DIR, "");
    std::unique_ptr<engine::Audio> audio = engine::ModuleAudio::start(files);
    audio->setEffectsVolume(0.25f);
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // Destroyed at once without a call, so the destructor may run while the loading thread is
    // still at work.
    std::unique_ptr<engine::Audio> unused = engine::ModuleAudio::start(files);
    unused.reset();
}

// Follows ids and loop counts through a series of plays and stops, then reads the same calls back
// from the log.
TEST(RecordingAudioTest, KeepsTheStateARealEngineWouldHave) {
    RecordingAudio audio;
    unsigned walk = audio.playEffect("left-right.wav", true, 1.0f, 0.0f, 1.0f);
    unsigned boom = audio.playEffect("boom.wav", false, 1.5f, -0.5f, 0.25f);
    unsigned hum = audio.playEffect("hum.wav", true, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(walk, 0u);
    EXPECT_NE(walk, boom);
    EXPECT_NE(boom, hum);
    EXPECT_EQ(audio.activeLoopingEffects(), 2);
    audio.stopEffect(boom);  // a one-shot: the loops are untouched
    EXPECT_EQ(audio.activeLoopingEffects(), 2);
    audio.stopEffect(walk);
    // Stopping the same id twice must lower the loop count once: it goes from 2 to 1, not to 0.
    audio.stopEffect(walk);
    EXPECT_EQ(audio.activeLoopingEffects(), 1);
    audio.stopAllEffects();
    EXPECT_EQ(audio.activeLoopingEffects(), 0);

    // hum.wav was the last effect played, so the search runs from the newest call. The pointer is
    // null when no such call was logged, hence the check before it is used.
    const RecordingAudio::Call* played = audio.lastCall("playEffect");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->file, "hum.wav");
    // The log keeps calls in order from the start, so index 1 is the second playEffect, the one
    // for boom.wav.
    const RecordingAudio::Call& second = audio.calls()[1];
    EXPECT_EQ(second.id, boom);
    EXPECT_FLOAT_EQ(second.pitch, 1.5f);
    EXPECT_FLOAT_EQ(second.pan, -0.5f);
    EXPECT_FLOAT_EQ(second.gain, 0.25f);
    EXPECT_EQ(audio.countPlays("boom.wav"), 1);
    // Counts calls, not effects ended: one for boom and two for walk, including the repeat that
    // changed nothing.
    EXPECT_EQ(audio.countCalls("stopEffect"), 3);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());
}

// Playing and paused exclude each other here: a paused track does not count as playing, and a
// pause with no track leaves no paused state behind.
TEST(RecordingAudioTest, MusicAndVolumes) {
    RecordingAudio audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();  // nothing playing: nothing to pause
    EXPECT_FALSE(audio.isMusicPaused());
    audio.playBackgroundMusic("intro.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Starting a track replaces the current one without a stop in between.
    audio.playBackgroundMusic("level-start.mp3", false);
    EXPECT_EQ(audio.currentMusic(), "level-start.mp3");
    EXPECT_FALSE(audio.lastCall("playBackgroundMusic")->loop);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "");

    // Pairs of volume given and volume expected: values are held to 0 through 1, so 2 becomes 1
    // and -1 becomes 0. NaN needs its own case, since it compares false with every number and can
    // slip through a plain clamp; it must end as 0.
    const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {0.0f, 0.0f},  {1.0f, 1.0f},
                                               {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [in, out] : volumes) {
        audio.setEffectsVolume(in);
        audio.setBackgroundMusicVolume(in);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), out) << in;
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), out) << in;
    }
}

// A mono 16-bit PCM tone.
void writeWav(const std::filesystem::path& path, double seconds, int rate = 22050) {
    // The fraction is dropped: 0.05 s at 22050 Hz gives 1102 samples, thus 2204 data bytes.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header. The 36 is 4 for "WAVE", 24 for the format
    // chunk with its header and 8 for the data chunk's header.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    // A 16-byte format chunk follows: format 1 (PCM), one channel, the sample rate, bytes per
    // second, 2 bytes per frame and 16 bits per sample. The later fields follow from mono 16-bit,
    // so a change to stereo would have to change them together.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        // A 440 Hz sine with a peak of 8000, well inside the 16-bit range, so the cast cannot
        // overflow.
        auto s = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440.0 / rate));
        u16(static_cast<uint16_t>(s));
    }
}

// Opens a real SdlAudio over a folder of generated sounds for each test. The short file ends by
// itself within a test, while the long one is still playing when its state is checked.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No sound card needed: SDL's dummy driver mixes in real time into nothing.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("torvek-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        writeWav(dir / "short.wav", 0.05);
        writeWav(dir / "long.wav", 2.0);
        // Begins with the right four letters but has no valid body, so a check of the first bytes
        // alone would accept it.
        std::ofstream(dir / "broken.wav") << "RIFF not really";
        files = std::make_unique<engine::Files>(dir.string(), "");
        audio = SdlAudio::open(*files);
        // A skip in SetUp keeps the test body from running, but TearDown still runs and then
        // resets an empty pointer.
        if (!audio) GTEST_SKIP() << "no audio device, even a dummy one: " << SDL_GetError();
    }
    void TearDown() override {
        // The audio goes first, so nothing is playing from the folder when it is removed.
        audio.reset();
        std::filesystem::remove_all(dir);
    }
    // Waits for the mixer's own thread to reach a number of playing channels.
    static void waitUntilPlaying(int count) {
        while (Mix_Playing(-1) != count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, DecodesOnlyRealSoundFiles) {
    EXPECT_TRUE(audio->canDecode("short.wav"));
    EXPECT_FALSE(audio->canDecode("broken.wav"));
    EXPECT_FALSE(audio->canDecode("missing.wav"));
    EXPECT_FALSE(audio->canDecode("../short.wav"));
}

// A mixer channel is reused once its sound ends, so an id must stand for one play and not for a
// channel. Stopping the first id after its sound has ended has to leave the second sound running.
TEST_F(SdlAudioTest, StaleIdNeverStopsAnotherSound) {
    unsigned first = audio->playEffect("short.wav", false, 1, 0, 1);
    waitUntilPlaying(0);                                                   // the short effect ends by itself
    unsigned second = audio->playEffect("long.wav", true, 1, 0.5f, 0.5f);  // likely on the same channel
    EXPECT_NE(first, second);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->stopEffect(first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->stopEffect(second);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, ChannelsGrowAsNeededAndStopAllEndsThem) {
    const int count = 40;  // more than the mixer starts with
    // Looping sounds cannot end by themselves, so the count stays exact however slowly the test
    // runs.
    for (int i = 0; i < count; ++i) audio->playEffect("long.wav", true, 1, 0, 1);
    EXPECT_EQ(Mix_Playing(-1), count);
    audio->pauseAllEffects();
    // Mix_Playing counts paused channels too, so the pause is visible only through Mix_Paused.
    EXPECT_EQ(Mix_Paused(-1), count);
    audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, OddArgumentsAndMissingFilesStillGiveIds) {
    // Zero, negative, NaN and huge pitches are mixed with ordinary ones, together with a pan and a
    // gain outside their ranges. Each play must still return an id that is not 0 and differs from
    // the one before.
    const float pitches[] = {1.0f, 2.0f, 0.5f, 0.0f, -3.0f, NAN, 1e9f};
    unsigned last = 0;
    for (float p : pitches) {
        unsigned id = audio->playEffect("short.wav", false, p, 7.0f, -2.0f);
        EXPECT_NE(id, 0u);
        EXPECT_NE(id, last);
        last = id;
    }
    // A sound that cannot be loaded gets an id as well, so a caller need not treat that case
    // apart.
    EXPECT_NE(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
    EXPECT_NE(audio->playEffect("broken.wav", true, 1, 0, 1), 0u);
    // Id 0 is not handed out, and the other was not returned here; both calls just have to come
    // back without harm.
    audio->stopEffect(0);
    audio->stopEffect(999999);
}

TEST_F(SdlAudioTest, MusicIsRecognisedByItsContentNotItsName) {
    // An MP3 under a .wav name: a decoder chosen by the extension would fail on it.
    std::filesystem::copy_file(std::filesystem::path(TORVEK_RESOURCE_DIR) / "level-start.mp3",
                               dir / "compressed.wav");
    audio->playBackgroundMusic("compressed.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, MusicPlaysPausesAndStops) {
    audio->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // Mix_PlayingMusic stays true for paused music, so the pause has to enter into this answer as
    // well.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // A track that cannot be opened leaves nothing to play, and the resume below must not bring
    // back the earlier one.
    audio->playBackgroundMusic("missing.wav", false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
    // Passing -1 asks for the volume without changing it. SDL_mixer's scale ends at 128, so 0.25
    // gives 32.
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    audio->setEffectsVolume(3.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
}

}  // namespace
