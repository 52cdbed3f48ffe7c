#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDTypes.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide {
class TDDirector;
class TDScene;
class TDTexture2D;
}  // namespace tide

namespace tide::test {

// ---- XML property lists, written as the sheet and animation tools write them ----
using PlistEntries = std::vector<std::pair<std::string, std::string>>;
std::string plistString(const std::string& text);
std::string plistInteger(long long value);
std::string plistReal(double value);
std::string plistBool(bool value);
std::string plistArray(const std::vector<std::string>& items);
std::string plistDict(const PlistEntries& entries);
// The document around a top-level value.
std::string plistDocument(const std::string& top);

// ---- pictures ----
// The quadrant colours of quadrantPicture: top-left, top-right, bottom-left, bottom-right
// as the picture is stored (its first row is the top).
constexpr tdColor4B kTopLeft = {255, 0, 0, 255};
constexpr tdColor4B kTopRight = {0, 255, 0, 255};
constexpr tdColor4B kBottomLeft = {0, 0, 255, 255};
constexpr tdColor4B kBottomRight = {255, 255, 0, 255};
// RGBA pixels of a width x height picture in four coloured quadrants, first row first.
std::vector<uint8_t> quadrantPicture(int width, int height);
// The same picture as a PNG file (opaque, so premultiplying changes nothing).
std::string quadrantPNG(int width, int height);
// A texture of the pixels (RGBA8888, not premultiplied), autoreleased.
TDTexture2D* textureFromPixels(const std::vector<uint8_t>& rgba, int width, int height);

// ---- GL calls seen by the vertex-buffer upload ----
// Every glBufferSubData call of the test binary, in order (offset, size in bytes).
struct BufferUpload {
    long offset;
    long size;
};
std::vector<BufferUpload>& bufferUploads();

// A test with a headless surface, the director on it (2-D projection, 960 x 640 points,
// one point per pixel) and a running scene; frames are drawn by hand.
class SceneTest : public PooledTest {
protected:
    void SetUp() override;
    // One frame over the clear colour; returns the draw calls it made.
    unsigned int drawFrame(float r = 0, float g = 0, float b = 0);

    static HeadlessGL::Pixel pixel(int x, int y) { return HeadlessGL::readPixel(x, y); }
    // The whole surface, bottom row first, 4 bytes a pixel.
    static std::vector<uint8_t> framePixels();

    TDDirector* m_director = nullptr;
    TDScene* m_scene = nullptr;
};

}  // namespace tide::test

// gtest printing and comparison of read-back pixels and colours.
namespace tide {
bool operator==(const tdColor4B& a, const tdColor4B& b);
void PrintTo(const tdColor4B& colour, std::ostream* out);
}  // namespace tide
namespace tide::test {
bool operator==(const HeadlessGL::Pixel& pixel, const tdColor4B& colour);
inline bool operator!=(const HeadlessGL::Pixel& pixel, const tdColor4B& colour)
{
    return !(pixel == colour);
}
void PrintTo(const HeadlessGL::Pixel& pixel, std::ostream* out);
}  // namespace tide::test
