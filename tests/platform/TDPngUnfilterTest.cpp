/*
 * Compares unfilterPngRow with a plain byte-by-byte reference over many row shapes. Pseudo-random
 * rows go through both, and the results must agree while the bytes on either side of the row stay
 * untouched. The row generator is deterministic, so expected guard bytes can be produced again
 * from the same seed instead of being saved. A last test covers filter types that must be refused.
 */
#include "engine/platform/linux/TDPngUnfilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tide {
namespace {

// The filters undone byte by byte, as the format defines them.
std::vector<uint8_t> unfilteredByTheBook(int filterType, std::vector<uint8_t> row, const std::vector<uint8_t>& above,
                                         int bytesPerPixel)
{
    // Must run upwards: the row is restored in place, and left has to be the already restored
    // byte, not the filtered one.
    for (size_t i = 0; i < row.size(); ++i) {
        // The first pixel has nothing to its left and uses 0. The check also keeps the unsigned
        // index from wrapping below zero.
        const int left = i >= static_cast<size_t>(bytesPerPixel) ? row[i - bytesPerPixel] : 0;
        const int up = above.empty() ? 0 : above[i];
        const int upLeft = above.empty() || i < static_cast<size_t>(bytesPerPixel) ? 0 : above[i - bytesPerPixel];
        int predictor = 0;
        switch (filterType) {
            case 1:
                predictor = left;
                break;
            case 2:
                predictor = up;
                break;
            case 3:
                // The sum is taken in int, so it does not wrap at 256: 255 and 255 give 510 / 2 =
                // 255.
                predictor = (left + up) / 2;
                break;
            case 4: {
                const int estimate = left + up - upLeft;
                const int toLeft = std::abs(estimate - left);
                const int toUp = std::abs(estimate - up);
                const int toUpLeft = std::abs(estimate - upLeft);
                // Ties go to left, then up, then upLeft. With left 8, up 11 and upLeft 10 the
                // estimate is 9 and the distances are 1, 2 and 1, so left wins.
                predictor = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
                break;
            }
            default:
                break;
        }
        // The cast keeps the sum modulo 256: 200 + 100 = 300 is stored as 44.
        row[i] = static_cast<uint8_t>(row[i] + predictor);
    }
    return row;
}

// Bytes of a row: spread over the whole range, or from a few values only, so that the Paeth
// distances tie often.
std::vector<uint8_t> rowOf(size_t length, uint32_t seed, bool fewValues)
{
    static const uint8_t kFew[] = {0, 1, 127, 128, 254, 255};
    std::vector<uint8_t> row(length);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : row) {
        state = state * 1664525u + 1013904223u;
        // Uses the top byte of the state, since the low bits of such a generator repeat after
        // short periods.
        byte = fewValues ? kFew[(state >> 24) % 6] : static_cast<uint8_t>(state >> 24);
    }
    return row;
}

TEST(TDPngUnfilterTest, EveryFilterAtEveryPixelSizeAndWidthAroundTheBlockEdgesMatchesTheBook)
{
    const int kPixelSizes[] = {1, 2, 3, 4, 6, 8};
    // Widths are in pixels, so the byte length also depends on the pixel size: 67 pixels of 8
    // bytes make 536. Small widths leave rows shorter than a block.
    const int kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 16, 17, 21, 31, 32, 33, 64, 67};
    uint32_t seed = 1;
    for (int filterType = 0; filterType < kPngFilterTypes; ++filterType) {
        for (int bytesPerPixel : kPixelSizes) {
            for (int width : kWidths) {
                for (bool fewValues : {false, true}) {
                    for (bool firstRow : {false, true}) {
                        SCOPED_TRACE("filter " + std::to_string(filterType) + ", " + std::to_string(bytesPerPixel) +
                                     " bytes a pixel, " + std::to_string(width) + " pixels" +
                                     (fewValues ? ", few values" : "") + (firstRow ? ", first row" : ""));
                        const size_t length = static_cast<size_t>(width) * bytesPerPixel;
                        const std::vector<uint8_t> above =
                            firstRow ? std::vector<uint8_t>() : rowOf(length, ++seed, fewValues);
                        // The row sits between guard bytes, which must stay as they are.
                        std::vector<uint8_t> buffer = rowOf(length + 2, ++seed, fewValues);
                        // Copied before the call, because unfilterPngRow overwrites the row and
                        // the reference needs the filtered bytes.
                        const std::vector<uint8_t> filtered(buffer.begin() + 1, buffer.end() - 1);
                        ASSERT_TRUE(unfilterPngRow(filterType, buffer.data() + 1, firstRow ? nullptr : above.data(),
                                                   length, bytesPerPixel));
                        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 1, buffer.end() - 1),
                                  unfilteredByTheBook(filterType, filtered, above, bytesPerPixel));
                        // The buffer was the last to advance seed, so the same arguments rebuild
                        // its original contents, guards included.
                        const std::vector<uint8_t> guards = rowOf(length + 2, seed, fewValues);
                        EXPECT_EQ(buffer.front(), guards.front());
                        EXPECT_EQ(buffer.back(), guards.back());
                    }
                }
            }
        }
    }
}

TEST(TDPngUnfilterTest, AFilterTypePastPaethIsRefusedAndTheRowLeftAsItWas)
{
    std::vector<uint8_t> row = rowOf(32, 7, false);
    const std::vector<uint8_t> above = rowOf(32, 8, false);
    const std::vector<uint8_t> before = row;
    // 5 is the first value past Paeth. Checking the row after each refusal also keeps the input
    // intact for the next type.
    for (int filterType : {5, 6, 255}) {
        EXPECT_FALSE(unfilterPngRow(filterType, row.data(), above.data(), row.size(), 4));
        EXPECT_EQ(row, before);
    }
}

}  // namespace
}  // namespace tide
