/*
 * Plays effects and one music track through SDL_mixer, with all state in Impl. An effect's file is
 * resolved and loaded once, resampled if its pitch differs from 1, then given a mixer channel
 * whose entry in channelOwner ties the returned id to that channel. Chunks stay cached until the
 * destructor, since channels and later plays use them without owning them. The output format
 * queried in open() must be stored before anything is resampled, because the samples are read and
 * written as raw bytes in that format.
 */
#include "engine/audio/mixer/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/resources/Files.h"

namespace engine {

namespace {

// Channels start at 16 and double when none is free (32, 64, 128), stopping at 256.
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
// Pitches are cached per hundredth, so near-identical requests share one resampled chunk.
constexpr float kPitchSteps = 100.0f;

// Maps 0..1 to the mixer's integer range of 0..128: 0.5 gives 64. The clamp also turns NaN into 0
// before rounding.
int toMixVolume(float v) {
    return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME));
}

int sampleBytes(Uint16 format) {
    return SDL_AUDIO_BITSIZE(format) / 8;
}

// Brings a sample to about -1..1 whatever the format, so blending needs no per-format code. The
// memcpy avoids assuming that the byte pointer is aligned for the wider types.
double readSample(const Uint8* p, Uint16 format) {
    switch (format) {
        case AUDIO_U8:
            return (static_cast<double>(*p) - 128.0) / 128.0;
        case AUDIO_S8:
            return static_cast<double>(static_cast<Sint8>(*p)) / 128.0;
        case AUDIO_S16SYS: {
            Sint16 v;
            std::memcpy(&v, p, sizeof v);
            return v / 32768.0;
        }
        case AUDIO_S32SYS: {
            Sint32 v;
            std::memcpy(&v, p, sizeof v);
            return v / 2147483648.0;
        }
        case AUDIO_F32SYS: {
            float v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default:
            return 0;
    }
}

// Scales by the largest positive value, not by the power of two used in reading, so that 1.0 still
// fits: 1.0 becomes 32767 in 16 bits, where 32768 would overflow. The clamp must come first for
// the same reason.
void writeSample(Uint8* p, Uint16 format, double v) {
    v = std::clamp(v, -1.0, 1.0);
    switch (format) {
        case AUDIO_U8:
            *p = static_cast<Uint8>(std::lround(v * 127.0 + 128.0));
            break;
        case AUDIO_S8:
            *p = static_cast<Uint8>(static_cast<Sint8>(std::lround(v * 127.0)));
            break;
        case AUDIO_S16SYS: {
            Sint16 s = static_cast<Sint16>(std::lround(v * 32767.0));
            std::memcpy(p, &s, sizeof s);
            break;
        }
        case AUDIO_S32SYS: {
            Sint32 s = static_cast<Sint32>(std::llround(v * 2147483647.0));
            std::memcpy(p, &s, sizeof s);
            break;
        }
        case AUDIO_F32SYS: {
            float f = static_cast<float>(v);
            std::memcpy(p, &f, sizeof f);
            break;
        }
        default:
            break;
    }
}

// Keep this list in step with the cases of readSample and writeSample: a format accepted here
// without a case there would read as silence and leave the output bytes unwritten.
bool isSupportedFormat(Uint16 format) {
    return format == AUDIO_U8 || format == AUDIO_S8 || format == AUDIO_S16SYS || format == AUDIO_S32SYS ||
           format == AUDIO_F32SYS;
}

// A copy of `src` played `pitch` times faster (and higher), by linear interpolation between frames.
// Null when the device format is one we do not resample.
Mix_Chunk* resampleChunk(const Mix_Chunk* src, float pitch, Uint16 format, int channels) {
    if (!isSupportedFormat(format) || channels <= 0) return nullptr;
    const int bytes = sampleBytes(format);
    const size_t frameBytes = static_cast<size_t>(bytes) * static_cast<size_t>(channels);
    const size_t inFrames = src->alen / frameBytes;
    if (inFrames == 0) return nullptr;
    // 1000 frames at pitch 2 give 500, at pitch 0.5 they give 2000. At least one frame is kept, so
    // a very short sound never becomes an empty chunk.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(inFrames) / pitch));
    auto* out = static_cast<Uint8*>(SDL_malloc(outFrames * frameBytes));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !chunk) {
        SDL_free(out);
        SDL_free(chunk);
        return nullptr;
    }
    for (size_t f = 0; f < outFrames; ++f) {
        double pos = static_cast<double>(f) * pitch;
        size_t i0 = std::min(static_cast<size_t>(pos), inFrames - 1);
        // Past the last frame there is nothing to blend with, so it is held: with 1000 frames at
        // pitch 0.5, output frame 1999 falls at 999.5 and both indices are 999.
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        double frac = pos - static_cast<double>(i0);
        for (int c = 0; c < channels; ++c) {
            const Uint8* a = src->abuf + i0 * frameBytes + static_cast<size_t>(c) * bytes;
            const Uint8* b = src->abuf + i1 * frameBytes + static_cast<size_t>(c) * bytes;
            double v = readSample(a, format) * (1.0 - frac) + readSample(b, format) * frac;
            writeSample(out + f * frameBytes + static_cast<size_t>(c) * bytes, format, v);
        }
    }
    chunk->allocated = 1;  // Mix_FreeChunk then releases abuf with SDL_free
    chunk->abuf = out;
    chunk->alen = static_cast<Uint32>(outFrames * frameBytes);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

struct SdlAudio::Impl {
    explicit Impl(Files& f) : files(f) {}

    // Not owned; it must outlive this object, as each new file is resolved through it.
    Files& files;
    Uint16 format = AUDIO_S16SYS;
    int deviceChannels = 2;
    // Loaded chunks by file; a file that failed to load is kept as null so it is not read again.
    std::map<std::string, Mix_Chunk*> chunks;
    // Keyed by file and pitch in hundredths. Null records that resampling failed, so it is not
    // tried again and the unpitched chunk is used.
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched;
    // Per mixer channel: the id of the effect it was last given and that effect's gain. An id only stops
    // its channel while the channel still plays that very effect.
    std::vector<unsigned> channelOwner;
    std::vector<float> channelGain;
    unsigned nextId = 1;
    float effectsVolume = 1;
    float musicVolume = 1;
    Mix_Music* music = nullptr;
    // Set once the mixer accepts the track and cleared by freeMusic(); it stays true after a track
    // played once has ended.
    bool musicStarted = false;

    // The returned chunk belongs to the cache; callers must not free it.
    Mix_Chunk* chunkFor(const std::string& file) {
        auto it = chunks.find(file);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = nullptr;
        std::string path = files.fullPathForFilename(file);
        if (!path.empty()) chunk = Mix_LoadWAV(path.c_str());
        chunks.emplace(file, chunk);
        return chunk;
    }

    // Resamples at the rounded pitch, so the cached chunk does not depend on which request came
    // first: 1.257 has key 126 and plays at 1.26, while 1.004 has key 100 and uses the loaded
    // chunk itself.
    Mix_Chunk* pitchedChunk(const std::string& file, float pitch) {
        Mix_Chunk* base = chunkFor(file);
        if (!base) return nullptr;
        int key = static_cast<int>(std::lround(pitch * kPitchSteps));
        if (key == static_cast<int>(kPitchSteps)) return base;
        auto it = pitched.find({file, key});
        if (it != pitched.end()) return it->second ? it->second : base;
        Mix_Chunk* chunk = resampleChunk(base, static_cast<float>(key) / kPitchSteps, format, deviceChannels);
        pitched.emplace(std::make_pair(file, key), chunk);
        return chunk ? chunk : base;
    }

    int playOnFreeChannel(Mix_Chunk* chunk, bool loop) {
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) {
            // An argument of -1 only asks for the current count.
            int have = Mix_AllocateChannels(-1);
            if (have >= kMaxChannels) return -1;
            growChannels(std::min(have * 2, kMaxChannels));
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        return ch;
    }

    // The mixer's channel count and both vectors change together, so a channel number is a valid
    // index into each. Existing entries keep their values; new ones have owner 0, meaning none.
    void growChannels(int count) {
        Mix_AllocateChannels(count);
        channelOwner.resize(static_cast<size_t>(count), 0);
        channelGain.resize(static_cast<size_t>(count), 1.0f);
    }

    // Gain and master volume multiply: 0.5 and 0.5 give a channel volume of 32 out of 128.
    void applyChannelVolume(int ch) {
        Mix_Volume(ch, toMixVolume(channelGain[static_cast<size_t>(ch)] * effectsVolume));
    }

    void freeMusic() {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
        }
        musicStarted = false;
    }
};

std::unique_ptr<SdlAudio> SdlAudio::open(Files& files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio(files));
    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    // Loaded chunks are converted to the format the device really opened with, which may differ
    // from the one requested. The query returns 0 on failure, and the defaults then stay.
    if (Mix_QuerySpec(&freq, &format, &channels) != 0) {
        audio->impl_->format = format;
        audio->impl_->deviceChannels = channels;
    }
    audio->impl_->growChannels(kInitialChannels);
    return audio;
}

SdlAudio::SdlAudio(Files& files) : impl_(std::make_unique<Impl>(files)) {}

// Playback stops before the chunks it reads are freed, and the device closes last.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    impl_->freeMusic();
    // This map holds only resampled copies, never a chunk from the other map, so nothing is freed
    // twice.
    for (auto& [key, chunk] : impl_->pitched)
        if (chunk) Mix_FreeChunk(chunk);
    for (auto& [file, chunk] : impl_->chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::canDecode(const std::string& file) const {
    std::string path = impl_->files.fullPathForFilename(file);
    if (path.empty()) return false;
    if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
        Mix_FreeChunk(chunk);
        return true;
    }
    if (Mix_Music* music = Mix_LoadMUS(path.c_str())) {
        Mix_FreeMusic(music);
        return true;
    }
    return false;
}

void SdlAudio::preloadEffect(const std::string& file) {
    impl_->chunkFor(file);
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = impl_->nextId++;
    // On wrap-around 0 is skipped, as it marks a channel without an owner.
    if (impl_->nextId == 0) impl_->nextId = 1;
    // Written as a negation so that NaN also falls back to 1.
    if (!(pitch > 0.1f && pitch < 10.0f)) pitch = 1.0f;
    Mix_Chunk* chunk = impl_->pitchedChunk(file, pitch);
    if (!chunk) return id;
    int ch = impl_->playOnFreeChannel(chunk, loop);
    if (ch < 0 || static_cast<size_t>(ch) >= impl_->channelOwner.size()) return id;
    impl_->channelOwner[static_cast<size_t>(ch)] = id;
    impl_->channelGain[static_cast<size_t>(ch)] = clampVolume(gain);
    // A channel keeps the volume of its previous effect, so it is set on each play.
    impl_->applyChannelVolume(ch);
    if (!(pan >= -1.0f)) pan = -1.0f;
    pan = std::min(pan, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and the centre
    // leaves both at 255.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(ch, left, right);
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    // Id 0 would match every channel that has no owner.
    if (id == 0) return;
    for (size_t ch = 0; ch < impl_->channelOwner.size(); ++ch) {
        if (impl_->channelOwner[ch] != id) continue;
        impl_->channelOwner[ch] = 0;
        if (Mix_Playing(static_cast<int>(ch))) Mix_HaltChannel(static_cast<int>(ch));
    }
}

void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(impl_->channelOwner.begin(), impl_->channelOwner.end(), 0u);
}

void SdlAudio::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    Mix_Resume(-1);
}

// The old track goes first, so a file that cannot be found or loaded leaves silence.
void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    impl_->freeMusic();
    std::string path = impl_->files.fullPathForFilename(file);
    if (path.empty()) return;
    // Recognised by its content rather than its name: the web package keeps long tracks compressed under
    // their own names.
    impl_->music = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!impl_->music) return;
    Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
    // Here a single play is 1, unlike the 0 repeats used for effect channels.
    impl_->musicStarted = Mix_PlayMusic(impl_->music, loop ? -1 : 1) == 0;
}

void SdlAudio::stopBackgroundMusic() {
    impl_->freeMusic();
}

void SdlAudio::pauseBackgroundMusic() {
    if (impl_->musicStarted) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    if (impl_->musicStarted) Mix_ResumeMusic();
}

// The mixer still reports a paused track as playing, hence the separate check.
bool SdlAudio::isBackgroundMusicPlaying() const {
    return impl_->musicStarted && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudio::setEffectsVolume(float v) {
    impl_->effectsVolume = clampVolume(v);
    // Each channel's stored gain is applied again, so effects already sounding change at once and
    // keep their relative loudness.
    for (size_t ch = 0; ch < impl_->channelGain.size(); ++ch) impl_->applyChannelVolume(static_cast<int>(ch));
}

float SdlAudio::getEffectsVolume() const {
    return impl_->effectsVolume;
}

void SdlAudio::setBackgroundMusicVolume(float v) {
    impl_->musicVolume = clampVolume(v);
    Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

float SdlAudio::getBackgroundMusicVolume() const {
    return impl_->musicVolume;
}

}  // namespace engine
