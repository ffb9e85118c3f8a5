#pragma once

#include <cstdint>

namespace engine {

// Rows of 32-bit pixels of four 8-bit channels, the fourth byte in memory being alpha (or unused) and the
// first three the colour in the target's order; the loops never tell the colour channels apart. The
// arithmetic is that of SDL's software blits, so that a frame composed here looks as SDL would draw it.

// Per-channel factors in the pixels' byte order (alpha last), 255 leaving a channel as it is.
struct Modulation {
    uint8_t k[4] = {255, 255, 255, 255};
    bool none() const { return (k[0] & k[1] & k[2] & k[3]) == 255; }
};

// dst = src.
void copyRow(uint32_t* dst, const uint32_t* src, int n);
// dst = src times the modulation, channel by channel (a tinted opaque copy).
void copyModulatedRow(uint32_t* dst, const uint32_t* src, int n, const Modulation& m);
// Straight alpha blending of an unmodulated picture: clear pixels leave dst alone, opaque ones replace it,
// the rest mix as (src * a >> 8) + (dst * (255 - a) >> 8).
void blendRow(uint32_t* dst, const uint32_t* src, int n);
// Straight alpha blending of a modulated (tinted, faded) or scaled picture: src times the modulation, its
// colour times its alpha, then src + dst * (255 - a) / 255, divisions rounding down.
void blendModulatedRow(uint32_t* dst, const uint32_t* src, int n, const Modulation& m);
// The second half of blendModulatedRow for a src whose colour is already its modulated colour times its
// alpha over 255: src + dst * (255 - a) / 255 in every channel, which gives exactly blendModulatedRow's
// pixels.
void overRow(uint32_t* dst, const uint32_t* src, int n);
// Additive blending: the modulated src colour times its alpha added to dst (saturating); dst's alpha stays.
void addRow(uint32_t* dst, const uint32_t* src, int n, const Modulation& m);
// dst = pixel.
void fillRow(uint32_t* dst, uint32_t pixel, int n);

// The widest vector loops the processor takes are chosen once at start-up; each level gives the same pixels.
enum class RowLoops { Scalar, Sse2, Avx2 };
RowLoops rowLoops();
// Chooses narrower loops than the processor takes (tests run each level); false when it lacks `loops`.
bool useRowLoops(RowLoops loops);

}  // namespace engine
