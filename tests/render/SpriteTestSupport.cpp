/*
 * Supports sprite tests from input to output: it builds property lists and pictures, turns pixels
 * into textures, runs a scene on a headless surface and reads the result back. The property list
 * helpers return XML fragments that nest inside one another, with the document wrapper applied
 * last. Vertex buffer uploads are seen by defining glBufferSubData in the test binary, which
 * appends to one list shared by the whole process. That list grows from test to test until a
 * caller clears it through the returned reference.
 */
#include "tests/render/SpriteTestSupport.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <ostream>

#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDTexture2D.h"
#include "tests/platform/ImageFixtures.h"

// The test binary's own glBufferSubData: it records each call and passes it on to the GL
// library, so tests can see which bytes of a vertex buffer were sent.
extern "C" void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    using Function = void(GL_APIENTRY*)(GLenum, GLintptr, GLsizeiptr, const void*);
    // RTLD_NEXT looks past this binary to the GL library's definition; an ordinary lookup could
    // find this function again and recurse without end.
    static Function next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "glBufferSubData"));
    tide::test::bufferUploads().push_back({static_cast<long>(offset), static_cast<long>(size)});
    next(target, offset, size, data);
}

namespace tide {

bool operator==(const tdColor4B& a, const tdColor4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The casts make the components print as decimal numbers, where a byte type would come out as a
// character.
void PrintTo(const tdColor4B& colour, std::ostream* out)
{
    *out << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ", " << int(colour.a) << ")";
}

}  // namespace tide

namespace tide::test {

// Declared in the namespace that encloses Pixel, so that argument-dependent lookup finds it from
// inside gtest's comparison templates.
bool operator==(const HeadlessGL::Pixel& pixel, const tdColor4B& colour)
{
    return pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b && pixel.a == colour.a;
}

void PrintTo(const HeadlessGL::Pixel& pixel, std::ostream* out)
{
    *out << "pixel (" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a) << ")";
}

std::vector<BufferUpload>& bufferUploads()
{
    static std::vector<BufferUpload> uploads;
    return uploads;
}

// Escapes the two characters that would otherwise start markup in XML text, so "a<b" becomes
// "a&lt;b".
std::string plistString(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '<') {
            escaped += "&lt;";
        } else if (c == '&') {
            escaped += "&amp;";
        } else {
            escaped += c;
        }
    }
    return "<string>" + escaped + "</string>";
}

std::string plistInteger(long long value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}

std::string plistReal(double value)
{
    char text[64];
    // Nine significant digits are enough for any float to survive the trip through text, and short
    // values stay short: 0.25 is written as 0.25.
    std::snprintf(text, sizeof text, "%.9g", value);
    return std::string("<real>") + text + "</real>";
}

std::string plistBool(bool value)
{
    return value ? "<true/>" : "<false/>";
}

std::string plistArray(const std::vector<std::string>& items)
{
    std::string out = "<array>";
    for (const std::string& item : items) {
        out += item;
    }
    return out + "</array>";
}

// Keys are inserted unescaped and values must already be XML, as the other helpers return them.
// Entries keep their given order, and duplicate keys are not merged.
std::string plistDict(const PlistEntries& entries)
{
    std::string out = "<dict>";
    for (const auto& entry : entries) {
        out += "<key>" + entry.first + "</key>" + entry.second;
    }
    return out + "</dict>";
}

std::string plistDocument(const std::string& top)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           top + "</plist>\n";
}

std::vector<uint8_t> quadrantPicture(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Halves are rounded down, so at an odd size the right and bottom quadrants are
            // larger: a width of 5 gives 2 columns on the left and 3 on the right.
            const bool left = x < width / 2;
            const bool top = y < height / 2;
            const tdColor4B c = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return pixels;
}

std::string quadrantPNG(int width, int height)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (uint8_t sample : quadrantPicture(width, height)) {
        spec.samples.push_back(sample);
    }
    return makePNG(spec);
}

TDTexture2D* textureFromPixels(const std::vector<uint8_t>& rgba, int width, int height)
{
    TDTexture2D* texture = new TDTexture2D();
    texture->initWithData(rgba.data(), TexturePixelFormat::RGBA8888, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), TDSize(static_cast<float>(width), static_cast<float>(height)));
    // The pool now holds the reference made by new, so a caller that needs the texture after the
    // pool drains must retain it.
    texture->autorelease();
    return texture;
}

void SceneTest::SetUp()
{
    PooledTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so tests can use the director and
    // scene unchecked. It returns from this function only; a derived SetUp would carry on after
    // calling it.
    ASSERT_NE(HeadlessGL::surface(), nullptr);
    m_director = TDDirector::sharedDirector();
    TDEGLView* view = HeadlessGL::makeView();
    ASSERT_NE(view, nullptr);
    m_director->setOpenGLView(view);
    m_director->setProjection(TDDirector::kProjection2D);
    m_scene = TDScene::create();
    m_director->runWithScene(m_scene);
}

unsigned int SceneTest::drawFrame(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    // Zeroed first so that draws made before this call cannot enter the returned count.
    g_uNumberOfDraws = 0;
    m_director->drawScene();
    return g_uNumberOfDraws;
}

std::vector<uint8_t> SceneTest::framePixels()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(HeadlessGL::kWidth) * HeadlessGL::kHeight * 4);
    // Rows are packed without padding, which is the layout the buffer size above assumes: pixel
    // (x, y) starts at (y * kWidth + x) * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, HeadlessGL::kWidth, HeadlessGL::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace tide::test
