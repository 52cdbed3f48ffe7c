#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tide {
class TDTexture2D;
}

namespace tide::test {

// Draws the texture with its own program over a viewport of its pixel size (blending
// off, nearest filtering) and reads the pixels back, bottom row first: the first row the
// texture was given is the first row read.
std::vector<uint8_t> readTexture(TDTexture2D* texture);

// PVR files as the texture tools write them.
std::string makePVRv2(uint32_t width, uint32_t height, uint32_t formatCode, const std::string& pixels,
                      uint32_t dataLength);
std::string makePVRv3(uint32_t width, uint32_t height, uint64_t pixelFormat, uint32_t mipmaps,
                      const std::string& metadata, const std::string& pixels, uint32_t metadataLength);
// A version-3 code from up to four channel names and their bit counts.
uint64_t pvr3Code(const char* channels, uint8_t b0, uint8_t b1 = 0, uint8_t b2 = 0, uint8_t b3 = 0);

// The TDZ container (zlib) and a gzip stream around bytes.
std::string wrapTDZ(const std::string& bytes);
std::string wrapGZip(const std::string& bytes);

// n bytes counting up from start.
std::string countingBytes(size_t n, uint8_t start = 0);

}  // namespace tide::test
