/*
 * Combines rows of source pixels with destination rows, giving the same pixels at each vector
 * width. A row function first lets its eight-pixel AVX2 helper, where it has one, go as far as it
 * can, carries on from the returned index four pixels at a time with SSE2, and finishes with a
 * scalar pixel function. The scalar functions spell out the arithmetic that the vector code has to
 * match to the last bit, so a change to one needs the same change in the others. The level in use
 * is a file-wide variable, set at start-up and changed through useRowLoops.
 */
#include "engine/render/PixelRows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TORVEK_PIXEL_ROWS_SSE2 1
#endif
#if TORVEK_PIXEL_ROWS_SSE2 && (defined(__x86_64__) || defined(__i386__)) && \
    (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TORVEK_PIXEL_ROWS_AVX2 1
#endif

namespace engine {

namespace {

RowLoops widestRowLoops() {
#if TORVEK_PIXEL_ROWS_AVX2
    // This runs during static initialisation, possibly before the compiler's runtime has gathered
    // the processor's features, so that is asked for first.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return RowLoops::Avx2;
#endif
#if TORVEK_PIXEL_ROWS_SSE2
    return RowLoops::Sse2;
#else
    return RowLoops::Scalar;
#endif
}

// Has to stand before gLoops, which is initialised from it: within a file such variables are set
// up in order of definition.
const RowLoops kWidest = widestRowLoops();
RowLoops gLoops = kWidest;

// Channel 0 is the lowest byte of the value, channel 3 (alpha) the highest.
uint32_t channel(uint32_t p, int k) {
    return (p >> (8 * k)) & 0xFF;
}

// Each channel must already be at most 255; a larger one would spill into the next.
uint32_t pack(const uint32_t c[4]) {
    return c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24);
}

uint32_t copyModulatedPixel(uint32_t s, const Modulation& m) {
    uint32_t c[4];
    // Alpha is scaled like the colours. A channel of 200 with factor 128 gives 25600 / 255,
    // rounded down to 100.
    for (int k = 0; k < 4; ++k) c[k] = channel(s, k) * m.k[k] / 255;
    return pack(c);
}

uint32_t blendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // The two ends need their own cases, because the shift by 8 divides by 256 rather than 255: an
    // opaque 255 would come out as 255 * 255 >> 8 = 254.
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t c[4];
    // With a = 128, src 200 and dst 100 this is 100 + 49 = 149, each product rounded down by
    // itself.
    for (int k = 0; k < 3; ++k) c[k] = ((channel(s, k) * a) >> 8) + ((channel(d, k) * (255 - a)) >> 8);
    // Source alpha is weighted by 255 instead of by itself. For a = 128 over an opaque pixel the
    // sum is 127 + 126 = 253.
    c[3] = ((a * 255) >> 8) + ((channel(d, 3) * (255 - a)) >> 8);
    return pack(c);
}

uint32_t blendModulatedPixel(uint32_t s, uint32_t d, const Modulation& m) {
    // The modulated alpha weighs both sides, so fading the picture lets more of dst through.
    const uint32_t a = channel(s, 3) * m.k[3] / 255;
    uint32_t c[4];
    for (int k = 0; k < 3; ++k) {
        const uint32_t tinted = channel(s, k) * m.k[k] / 255;
        // The two divisions round down separately and must stay separate: tinted 200, a = 128 and
        // dst 100 give 100 + 49 = 149. The weights add up to 255, so the sum fits a byte.
        c[k] = tinted * a / 255 + (255 - a) * channel(d, k) / 255;
    }
    c[3] = a + (255 - a) * channel(d, 3) / 255;
    return pack(c);
}

uint32_t overPixel(uint32_t s, uint32_t d) {
    const uint32_t a = channel(s, 3);
    uint32_t c[4];
    // There is no clamp: src's colour must be no greater than its alpha, which keeps the sum
    // within a + (255 - a) = 255.
    for (int k = 0; k < 4; ++k) c[k] = channel(s, k) + (255 - a) * channel(d, k) / 255;
    return pack(c);
}

uint32_t addPixel(uint32_t s, uint32_t d, const Modulation& m) {
    const uint32_t a = channel(s, 3) * m.k[3] / 255;
    uint32_t c[4];
    for (int k = 0; k < 3; ++k) {
        const uint32_t tinted = channel(s, k) * m.k[k] / 255;
        // A src part of 200 on a dst of 100 stops at 255 instead of carrying into the next
        // channel.
        c[k] = std::min<uint32_t>(255, tinted * a / 255 + channel(d, k));
    }
    c[3] = channel(d, 3);
    return pack(c);
}

#if TORVEK_PIXEL_ROWS_SSE2

// Four pixels at a time, their channels widened to 16 bits: lo holds pixels 0 and 1, hi pixels 2 and 3.
inline __m128i widenLo(__m128i v) {
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline __m128i widenHi(__m128i v) {
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}
// Each pixel's alpha (channel 3) in all four of its channels.
inline __m128i spreadAlpha(__m128i wide) {
    // The shuffle control 0xFF picks lane 3 four times; the low and high shuffles each serve one
    // of the two pixels.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}
// x / 255 rounded down, for x up to 255 * 255.
inline __m128i div255(__m128i x) {
    // Multiplies by 0x8081 and shifts right by 23 in all, 16 of them by taking the high half of
    // the product. 254 gives 127 >> 7 = 0, 255 gives 128 >> 7 = 1, and 65025 gives 32640 >> 7 =
    // 255.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
inline __m128i modulationVector(const Modulation& m) {
    return _mm_setr_epi16(m.k[0], m.k[1], m.k[2], m.k[3], m.k[0], m.k[1], m.k[2], m.k[3]);
}
inline __m128i load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i alphaMask() {
    return _mm_set1_epi32(static_cast<int>(0xFF000000u));
}
// Whether all four pixels have alpha 0 (clear).
inline bool allClear(__m128i s) {
    // The mask has one bit for each of the 16 bytes, so 0xFFFF means that all four comparisons
    // held.
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask()), _mm_setzero_si128())) == 0xFFFF;
}

// (s * [a a a 255] >> 8) + (d * (255 - a) >> 8) for one half, s and d given as their channels times 256
// (so that the high half of a 16-bit product is the product shifted by 8) and a spread over its pixel.
inline __m128i blendHalf(__m128i s256, __m128i d256, __m128i a) {
    // ORing 255 into the alpha lane makes it 255 whatever a is, which matches the a * 255 >> 8 of
    // blendPixel.
    const __m128i srcFactor = _mm_or_si128(a, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
    const __m128i dstFactor = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(_mm_mulhi_epu16(s256, srcFactor), _mm_mulhi_epu16(d256, dstFactor));
}

// Four pixels of which none is clear or opaque.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha16 = _mm_packs_epi32(_mm_srli_epi32(s, 24), zero);  // a0 a1 a2 a3 in 16 bits
    const __m128i pairs = _mm_unpacklo_epi16(alpha16, alpha16);            // a0 a0 a1 a1 a2 a2 a3 a3
    // Interleaving with zero in the low byte puts each channel in the high byte, that is times
    // 256. A channel of 200 at alpha 128 gives (51200 * 128) >> 16 = 100, the same as 200 * 128 >>
    // 8.
    const __m128i lo =
        blendHalf(_mm_unpacklo_epi8(zero, s), _mm_unpacklo_epi8(zero, d), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi =
        blendHalf(_mm_unpackhi_epi8(zero, s), _mm_unpackhi_epi8(zero, d), _mm_unpackhi_epi32(pairs, pairs));
    return _mm_packus_epi16(lo, hi);
}

// The modulated src half with its colour times its (modulated) alpha; `alphaOut` gets that alpha spread.
inline __m128i modulatedHalf(__m128i s, __m128i m, __m128i& alphaOut) {
    // The low 16 bits hold the whole product, since 255 * 255 = 65025 still fits unsigned.
    const __m128i tinted = div255(_mm_mullo_epi16(s, m));
    const __m128i a = spreadAlpha(tinted);
    const __m128i keepAlpha = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    // Colour lanes are multiplied by alpha and the alpha lane by 255, so that the division below
    // gives alpha back unchanged.
    const __m128i factor =
        _mm_or_si128(_mm_andnot_si128(keepAlpha, a), _mm_and_si128(keepAlpha, _mm_set1_epi16(255)));
    alphaOut = a;
    return div255(_mm_mullo_epi16(tinted, factor));
}

inline __m128i blendModulatedHalf(__m128i s, __m128i d, __m128i m) {
    __m128i a;
    const __m128i c = modulatedHalf(s, m, a);
    // Two separately rounded divisions, as in blendModulatedPixel; adding before dividing could
    // give a result one higher.
    return _mm_add_epi16(c, div255(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

// src + dst * (255 - a) / 255 for one half, s holding its pixels' alpha.
inline __m128i overHalf(__m128i s, __m128i d) {
    // The alpha comes from s itself, with no modulation: overRow expects it to be worked into the
    // picture already.
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), spreadAlpha(s));
    return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, keep)));
}

inline __m128i addHalf(__m128i s, __m128i d, __m128i m) {
    __m128i a;
    // Clearing the alpha lane leaves dst's alpha as it is. Colour sums can reach 510, which fits
    // the lane; the caller's packing to bytes with saturation cuts them to 255.
    const __m128i c = _mm_and_si128(modulatedHalf(s, m, a), _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0));
    return _mm_add_epi16(c, d);
}

#endif

#if TORVEK_PIXEL_ROWS_AVX2

// blendFour's arithmetic on eight pixels: the 128-bit halves of each 256-bit step are worked through
// separately, in the same order, so each pixel gets exactly the same result. Returns where it stopped.
__attribute__((target("avx2"))) int blendEightsAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i alphaOne = _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
    const __m256i full = _mm256_set1_epi16(255);
    int i = 0;
    // Fewer than eight pixels at the end are left to the caller, which goes on from the returned
    // index.
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_and_si256(s, alphaMask8);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaMask8);
        const int clearBits = _mm256_movemask_epi8(clear), opaqueBits = _mm256_movemask_epi8(opaque);
        // All 32 mask bits set read as -1 in a signed int.
        if (clearBits == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (opaqueBits == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        // Packing and unpacking stay within each 128-bit half, so pixels 0 to 3 are worked in the
        // lower and 4 to 7 in the upper. The final pack works by halves too and puts them back in
        // order.
        const __m256i alpha16 = _mm256_packs_epi32(_mm256_srli_epi32(s, 24), zero);
        const __m256i pairs = _mm256_unpacklo_epi16(alpha16, alpha16);
        const __m256i aLo = _mm256_unpacklo_epi32(pairs, pairs), aHi = _mm256_unpackhi_epi32(pairs, pairs);
        const __m256i lo = _mm256_add_epi16(
            _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, s), _mm256_or_si256(aLo, alphaOne)),
            _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, d), _mm256_sub_epi16(full, aLo)));
        const __m256i hi = _mm256_add_epi16(
            _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, s), _mm256_or_si256(aHi, alphaOne)),
            _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, d), _mm256_sub_epi16(full, aHi)));
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        if ((clearBits | opaqueBits) == 0) {
            _mm256_storeu_si256(out, mixed);
            continue;
        }
        // In a mixed group the clear and opaque pixels are put back by mask, as the shifted
        // arithmetic would turn an opaque 255 into 254.
        const __m256i kept = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_and_si256(opaque, s));
        _mm256_storeu_si256(
            out, _mm256_or_si256(kept, _mm256_andnot_si256(_mm256_or_si256(clear, opaque), mixed)));
    }
    return i;
}

// blendModulatedRow's arithmetic on eight pixels, each 128-bit half as the SSE2 loop works it. A group of
// clear pixels is left out; without modulation the tint is the picture itself and a group of opaque pixels
// is a copy (src * 255 / 255 and dst * 0 / 255 leave exactly src). Returns where it stopped.
__attribute__((target("avx2"))) inline __m256i div255Avx2(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

__attribute__((target("avx2"))) inline __m256i blendModulatedHalfAvx2(__m256i s, __m256i d, __m256i m,
                                                                      bool plain) {
    // Multiplying by 255 and dividing by 255 changes nothing, so an unmodulated picture skips the
    // step with the same result.
    const __m256i tinted = plain ? s : div255Avx2(_mm256_mullo_epi16(s, m));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(tinted, 0xFF), 0xFF);
    const __m256i keepAlpha = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i factor =
        _mm256_or_si256(_mm256_andnot_si256(keepAlpha, a), _mm256_and_si256(keepAlpha, full));
    const __m256i c = div255Avx2(_mm256_mullo_epi16(tinted, factor));
    return _mm256_add_epi16(c, div255Avx2(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a))));
}

__attribute__((target("avx2"))) int blendModulatedEightsAvx2(uint32_t* dst, const uint32_t* src, int n,
                                                             const Modulation& m) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i mv = _mm256_setr_epi16(m.k[0], m.k[1], m.k[2], m.k[3], m.k[0], m.k[1], m.k[2], m.k[3],
                                         m.k[0], m.k[1], m.k[2], m.k[3], m.k[0], m.k[1], m.k[2], m.k[3]);
    const bool plain = m.none();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_and_si256(s, alphaMask8);
        // Clear pixels stay clear whatever the modulation, so the test can look at the alpha
        // before it is applied.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        // Opaque pixels can be copied only without modulation; a factor below 255 would change
        // their colour or their alpha.
        if (plain && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask8)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i lo =
            blendModulatedHalfAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), mv, plain);
        const __m256i hi =
            blendModulatedHalfAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), mv, plain);
        _mm256_storeu_si256(out, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// overRow's arithmetic on eight pixels, as the SSE2 loop works it; clear groups are left out and opaque ones
// copied (dst * 0 / 255 adds nothing). Returns where it stopped.
__attribute__((target("avx2"))) int overEightsAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask8 = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i full = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_and_si256(s, alphaMask8);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask8)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
        const __m256i keepLo =
            _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0xFF), 0xFF));
        const __m256i keepHi =
            _mm256_sub_epi16(full, _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0xFF), 0xFF));
        // Only dst is scaled in 16 bits; s is added afterwards in its original bytes.
        const __m256i lo = div255Avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keepLo));
        const __m256i hi = div255Avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keepHi));
        // The sum stays within a byte: src's channels are at most its alpha.
        _mm256_storeu_si256(out, _mm256_add_epi8(s, _mm256_packus_epi16(lo, hi)));
    }
    return i;
}

#endif

}  // namespace

RowLoops rowLoops() {
    return gLoops;
}

bool useRowLoops(RowLoops loops) {
    // Levels are compared by their place in the enum, so RowLoops must stay ordered from narrowest
    // to widest. A refused level leaves the current one in use.
    if (static_cast<int>(loops) > static_cast<int>(kWidest)) return false;
    gLoops = loops;
    return true;
}

void copyRow(uint32_t* dst, const uint32_t* src, int n) {
    // The rows must not overlap, as memcpy requires.
    if (n > 0) std::memcpy(dst, src, static_cast<size_t>(n) * 4);
}

void fillRow(uint32_t* dst, uint32_t pixel, int n) {
    // A negative count is treated as zero; std::fill needs an end that doesn't lie before its
    // start.
    std::fill(dst, dst + std::max(n, 0), pixel);
}

void copyModulatedRow(uint32_t* dst, const uint32_t* src, int n, const Modulation& m) {
    int i = 0;
#if TORVEK_PIXEL_ROWS_SSE2
    const bool vectors = gLoops != RowLoops::Scalar;
    const __m128i mv = modulationVector(m);
    // There is no eight-pixel helper here, so the Avx2 level runs this loop as well.
    for (; vectors && i + 4 <= n; i += 4) {
        const __m128i s = load(src + i);
        store(dst + i, _mm_packus_epi16(div255(_mm_mullo_epi16(widenLo(s), mv)),
                                        div255(_mm_mullo_epi16(widenHi(s), mv))));
    }
#endif
    for (; i < n; ++i) dst[i] = copyModulatedPixel(src[i], m);
}

void blendRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if TORVEK_PIXEL_ROWS_AVX2
    // With n = 15 at the Avx2 level, this handles pixels 0 to 7, the four-pixel loop 8 to 11 and
    // the scalar loop 12 to 14.
    if (gLoops == RowLoops::Avx2) i = blendEightsAvx2(dst, src, n);
#endif
#if TORVEK_PIXEL_ROWS_SSE2
    const bool vectors = gLoops != RowLoops::Scalar;
    for (; vectors && i + 4 <= n; i += 4) {
        const __m128i s = load(src + i);
        const __m128i alpha = _mm_and_si128(s, alphaMask());
        const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask());
        const int clearBits = _mm_movemask_epi8(clear), opaqueBits = _mm_movemask_epi8(opaque);
        // Skipping leaves dst unread and unwritten, which is what blendPixel's alpha 0 case
        // amounts to.
        if (clearBits == 0xFFFF) continue;
        if (opaqueBits == 0xFFFF) {
            store(dst + i, s);
            continue;
        }
        const __m128i d = load(dst + i);
        const __m128i mixed = blendFour(s, d);
        // With no clear or opaque pixel in the group there is nothing to put back, and the masking
        // is saved.
        if ((clearBits | opaqueBits) == 0) {
            store(dst + i, mixed);
            continue;
        }
        // Clear pixels keep dst and opaque ones take src as they are.
        const __m128i kept = _mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(opaque, s));
        store(dst + i, _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed)));
    }
#endif
    for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}

void blendModulatedRow(uint32_t* dst, const uint32_t* src, int n, const Modulation& m) {
    int i = 0;
#if TORVEK_PIXEL_ROWS_AVX2
    if (gLoops == RowLoops::Avx2) i = blendModulatedEightsAvx2(dst, src, n, m);
#endif
#if TORVEK_PIXEL_ROWS_SSE2
    const bool vectors = gLoops != RowLoops::Scalar;
    const __m128i mv = modulationVector(m);
    for (; vectors && i + 4 <= n; i += 4) {
        const __m128i s = load(src + i);
        // For alpha 0 the formula gives 0 + dst * 255 / 255, exactly dst, so the skip doesn't
        // alter the result.
        if (allClear(s)) continue;
        const __m128i d = load(dst + i);
        store(dst + i, _mm_packus_epi16(blendModulatedHalf(widenLo(s), widenLo(d), mv),
                                        blendModulatedHalf(widenHi(s), widenHi(d), mv)));
    }
#endif
    for (; i < n; ++i) dst[i] = blendModulatedPixel(src[i], dst[i], m);
}

void overRow(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if TORVEK_PIXEL_ROWS_AVX2
    if (gLoops == RowLoops::Avx2) i = overEightsAvx2(dst, src, n);
#endif
#if TORVEK_PIXEL_ROWS_SSE2
    const bool vectors = gLoops != RowLoops::Scalar;
    for (; vectors && i + 4 <= n; i += 4) {
        const __m128i s = load(src + i);
        // This matches overPixel because colour no greater than alpha means that a clear pixel is
        // zero in all channels and adds nothing.
        if (allClear(s)) continue;
        const __m128i d = load(dst + i);
        store(dst + i, _mm_packus_epi16(overHalf(widenLo(s), widenLo(d)), overHalf(widenHi(s), widenHi(d))));
    }
#endif
    for (; i < n; ++i) dst[i] = overPixel(src[i], dst[i]);
}

void addRow(uint32_t* dst, const uint32_t* src, int n, const Modulation& m) {
    int i = 0;
#if TORVEK_PIXEL_ROWS_SSE2
    const bool vectors = gLoops != RowLoops::Scalar;
    const __m128i mv = modulationVector(m);
    for (; vectors && i + 4 <= n; i += 4) {
        const __m128i s = load(src + i);
        // Alpha 0 makes the added colour zero, so dst stays as it is.
        if (allClear(s)) continue;
        const __m128i d = load(dst + i);
        store(dst + i,
              _mm_packus_epi16(addHalf(widenLo(s), widenLo(d), mv), addHalf(widenHi(s), widenHi(d), mv)));
    }
#endif
    // Takes the last pixels of the row, or the whole row at the Scalar level.
    for (; i < n; ++i) dst[i] = addPixel(src[i], dst[i], m);
}

}  // namespace engine
