#include "engine/platform/linux/TDPngUnfilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tide {

namespace {

// ---- plain versions: any pixel size, and the tails the wide ones leave ----

void subFrom(unsigned char* row, size_t start, size_t length, size_t bytesPerPixel)
{
    for (size_t i = start < bytesPerPixel ? bytesPerPixel : start; i < length; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + row[i - bytesPerPixel]);
    }
}

void upFrom(unsigned char* row, const unsigned char* previous, size_t start, size_t length)
{
    for (size_t i = start; i < length; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + previous[i]);
    }
}

void average(unsigned char* row, const unsigned char* previous, size_t length, size_t bytesPerPixel)
{
    for (size_t i = 0; i < bytesPerPixel && i < length; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + (previous[i] >> 1));
    }
    for (size_t i = bytesPerPixel; i < length; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + ((row[i - bytesPerPixel] + previous[i]) >> 1));
    }
}

void averageOfFirstRow(unsigned char* row, size_t length, size_t bytesPerPixel)
{
    for (size_t i = bytesPerPixel; i < length; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + (row[i - bytesPerPixel] >> 1));
    }
}

inline unsigned char paethPredictor(int left, int above, int aboveLeft)
{
    const int towardsLeft = std::abs(above - aboveLeft);
    const int towardsAbove = std::abs(left - aboveLeft);
    const int towardsAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (towardsLeft <= towardsAbove && towardsLeft <= towardsAboveLeft) {
        return static_cast<unsigned char>(left);
    }
    return static_cast<unsigned char>(towardsAbove <= towardsAboveLeft ? above : aboveLeft);
}

void paeth(unsigned char* row, const unsigned char* previous, size_t length, size_t bytesPerPixel)
{
    // Left of the first pixel is zero, and the predictor then is the byte above.
    for (size_t i = 0; i < bytesPerPixel && i < length; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + previous[i]);
    }
    for (size_t i = bytesPerPixel; i < length; ++i) {
        row[i] = static_cast<unsigned char>(
            row[i] + paethPredictor(row[i - bytesPerPixel], previous[i], previous[i - bytesPerPixel]));
    }
}

#if defined(__SSE2__)

// ---- SSE2 versions for pixels of 3 and 4 bytes ----

// A pixel in the low lanes of a register. Where a fourth byte is there to read (inside the
// row), a 3-byte pixel is read and written as 4 bytes with the extra byte carried through
// unchanged, which is much faster than a 3-byte copy.
template <int Bytes>
inline __m128i loadPixel(const unsigned char* at, bool wide)
{
    uint32_t value = 0;
    if (Bytes == 4 || wide) {
        memcpy(&value, at, 4);
    } else {
        memcpy(&value, at, 3);
    }
    return _mm_cvtsi32_si128(static_cast<int>(value));
}

template <int Bytes>
inline void storePixel(unsigned char* at, __m128i pixel, bool wide)
{
    const uint32_t value = static_cast<uint32_t>(_mm_cvtsi128_si32(pixel));
    if (Bytes == 4 || wide) {
        memcpy(at, &value, 4);
    } else {
        memcpy(at, &value, 3);
    }
}

// The lanes a pixel of Bytes bytes fills, all ones.
template <int Bytes>
inline __m128i pixelLanes()
{
    return _mm_cvtsi32_si128(Bytes == 4 ? -1 : 0x00FFFFFF);
}

void upWide(unsigned char* row, const unsigned char* previous, size_t length)
{
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
    }
    upFrom(row, previous, i, length);
}

// Sixteen bytes of 4-byte pixels at once: each pixel adds all those before it in the block
// (two shifted adds), then the last pixel of the block before.
void subOfFourBytePixels(unsigned char* row, size_t length)
{
    __m128i carried = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        block = _mm_add_epi8(block, _mm_slli_si128(block, 4));
        block = _mm_add_epi8(block, _mm_slli_si128(block, 8));
        block = _mm_add_epi8(block, carried);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), block);
        carried = _mm_shuffle_epi32(block, 0xFF);
    }
    subFrom(row, i, length, 4);
}

template <int Bytes>
void averageWide(unsigned char* row, const unsigned char* previous, size_t length)
{
    const __m128i lanes = pixelLanes<Bytes>();
    const __m128i one = _mm_set1_epi8(1);
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i + Bytes <= length; i += Bytes) {
        const bool wide = i + 4 <= length;
        const __m128i above = _mm_and_si128(loadPixel<Bytes>(previous + i, wide), lanes);
        // The rounded-up mean less the rounding: the mean rounded down.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), one));
        const __m128i pixel = _mm_add_epi8(loadPixel<Bytes>(row + i, wide), mean);
        storePixel<Bytes>(row + i, pixel, wide);
        left = _mm_and_si128(pixel, lanes);
    }
}

inline __m128i absolute16(__m128i value)
{
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

inline __m128i choose(__m128i mask, __m128i ifSet, __m128i otherwise)
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// Each pixel in 16-bit lanes, so that the distances do not overflow.
template <int Bytes>
void paethWide(unsigned char* row, const unsigned char* previous, size_t length)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = pixelLanes<Bytes>();
    __m128i left = zero;
    __m128i aboveLeft = zero;
    for (size_t i = 0; i + Bytes <= length; i += Bytes) {
        const bool wide = i + 4 <= length;
        const __m128i above = _mm_unpacklo_epi8(_mm_and_si128(loadPixel<Bytes>(previous + i, wide), lanes), zero);
        const __m128i fromAbove = _mm_sub_epi16(above, aboveLeft);
        const __m128i fromLeft = _mm_sub_epi16(left, aboveLeft);
        const __m128i towardsLeft = absolute16(fromAbove);
        const __m128i towardsAbove = absolute16(fromLeft);
        const __m128i towardsAboveLeft = absolute16(_mm_add_epi16(fromAbove, fromLeft));
        const __m128i nearest = _mm_min_epi16(_mm_min_epi16(towardsLeft, towardsAbove), towardsAboveLeft);
        // Ties go to the left, then to the byte above.
        __m128i predictor = choose(_mm_cmpeq_epi16(nearest, towardsAbove), above, aboveLeft);
        predictor = choose(_mm_cmpeq_epi16(nearest, towardsLeft), left, predictor);
        const __m128i pixel = _mm_add_epi8(loadPixel<Bytes>(row + i, wide), _mm_packus_epi16(predictor, zero));
        storePixel<Bytes>(row + i, pixel, wide);
        left = _mm_unpacklo_epi8(_mm_and_si128(pixel, lanes), zero);
        aboveLeft = above;
    }
}

#endif

}  // namespace

bool unfilterPngRow(int filterType, unsigned char* row, const unsigned char* previous, size_t length, int bytesPerPixel)
{
    const size_t pixelBytes = static_cast<size_t>(bytesPerPixel);
    switch (filterType) {
        case 0:
            return true;
        case 1:
#if defined(__SSE2__)
            if (pixelBytes == 4) {
                subOfFourBytePixels(row, length);
                return true;
            }
#endif
            subFrom(row, 0, length, pixelBytes);
            return true;
        case 2:
            if (previous == nullptr) {
                return true;
            }
#if defined(__SSE2__)
            upWide(row, previous, length);
#else
            upFrom(row, previous, 0, length);
#endif
            return true;
        case 3:
            if (previous == nullptr) {
                averageOfFirstRow(row, length, pixelBytes);
                return true;
            }
#if defined(__SSE2__)
            if (pixelBytes == 3 && length % 3 == 0) {
                averageWide<3>(row, previous, length);
                return true;
            }
            if (pixelBytes == 4 && length % 4 == 0) {
                averageWide<4>(row, previous, length);
                return true;
            }
#endif
            average(row, previous, length, pixelBytes);
            return true;
        case 4:
            if (previous == nullptr) {
                // Above and above-left are zero: the predictor is the left byte, as for Sub.
                return unfilterPngRow(1, row, nullptr, length, bytesPerPixel);
            }
#if defined(__SSE2__)
            if (pixelBytes == 3 && length % 3 == 0) {
                paethWide<3>(row, previous, length);
                return true;
            }
            if (pixelBytes == 4 && length % 4 == 0) {
                paethWide<4>(row, previous, length);
                return true;
            }
#endif
            paeth(row, previous, length, pixelBytes);
            return true;
        default:
            return false;
    }
}

}  // namespace tide
