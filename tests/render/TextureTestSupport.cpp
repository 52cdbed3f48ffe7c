/*
 * Reads textures back through GL and builds texture files in memory for tests to load. The PVR
 * builders write their headers as little-endian words, while the TDZ wrapper uses big-endian
 * fields around zlib data. Sizes and codes that a caller passes in are written unchecked, so a
 * header can disagree with its payload. Reading a texture needs a current GL context and leaves
 * the GL state changed.
 */
#include "tests/render/TextureTestSupport.h"

#include <GLES2/gl2.h>
#include <zlib.h>

#include <cstring>

#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDTexture2D.h"
#include "tests/support/Deflated.h"

namespace tide::test {

namespace {

// Lowest byte first: 52 becomes 34 00 00 00 in hex.
void putLE32(std::string* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Highest byte first, keeping only the low bytes asked for: 2 in two bytes gives 00 02.
void putBE(std::string* out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

// The framebuffer must be at least as large as the texture, since pixels outside it read back
// undefined.
std::vector<uint8_t> readTexture(TDTexture2D* texture)
{
    const int width = static_cast<int>(texture->getPixelsWide());
    const int height = static_cast<int>(texture->getPixelsHigh());
    TDGLProgram* program = TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTexture);
    program->use();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    program->setUniformMatrix4(program->getUniformLocation(kUniformMVPMatrix), identity, 1);
    // The source replaces the target, alpha included, so translucent texels come back unblended.
    setGLBlendFunc(GL_ONE, GL_ZERO);
    bindGLTexture2D(texture->getName());
    // These filters stay set on the texture after the call.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glViewport(0, 0, width, height);
    // Grey makes a spot that the quad missed differ from a black or transparent texel.
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    const float positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // With no buffer bound, the pointers below are read as client memory and not as buffer
    // offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableGLVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagTexCoords);
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The header is 13 words of 4 bytes, which gives the 52 in its first word. Height comes before
// width.
std::string makePVRv2(uint32_t width, uint32_t height, uint32_t formatCode, const std::string& pixels,
                      uint32_t dataLength)
{
    std::string out;
    putLE32(&out, 52);
    putLE32(&out, height);
    putLE32(&out, width);
    putLE32(&out, 0);
    putLE32(&out, formatCode);
    putLE32(&out, dataLength);
    for (int i = 0; i < 5; ++i) {
        putLE32(&out, 0);
    }
    out += "PVR!";
    putLE32(&out, 1);
    return out + pixels;
}

// Also a 52-byte header. The 64-bit format is written low half first, and metadataLength is
// independent of the metadata's real size.
std::string makePVRv3(uint32_t width, uint32_t height, uint64_t pixelFormat, uint32_t mipmaps,
                      const std::string& metadata, const std::string& pixels, uint32_t metadataLength)
{
    std::string out;
    putLE32(&out, 0x03525650);
    putLE32(&out, 0);
    putLE32(&out, static_cast<uint32_t>(pixelFormat));
    putLE32(&out, static_cast<uint32_t>(pixelFormat >> 32));
    putLE32(&out, 0);
    putLE32(&out, 0);
    putLE32(&out, height);
    putLE32(&out, width);
    putLE32(&out, 1);
    putLE32(&out, 1);
    putLE32(&out, 1);
    putLE32(&out, mipmaps);
    putLE32(&out, metadataLength);
    return out + metadata + pixels;
}

// Names fill the low four bytes and bit counts the high four: "rgba" with 8, 8, 8, 8 gives
// 0x0808080861626772. Missing names leave zero bytes.
uint64_t pvr3Code(const char* channels, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    uint64_t code = 0;
    for (size_t i = 0; i < 4 && i < strlen(channels); ++i) {
        code |= static_cast<uint64_t>(static_cast<uint8_t>(channels[i])) << (8 * i);
    }
    return code | static_cast<uint64_t>(b0) << 32 | static_cast<uint64_t>(b1) << 40 | static_cast<uint64_t>(b2) << 48 |
           static_cast<uint64_t>(b3) << 56;
}

std::string wrapTDZ(const std::string& bytes)
{
    // This is the worst case. compress() then stores the real length in size, and the buffer is
    // cut to it.
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    packed.resize(size);
    std::string out = "TDZ!";
    putBE(&out, 0, 2);
    putBE(&out, 2, 2);
    putBE(&out, 0, 4);
    putBE(&out, static_cast<uint32_t>(bytes.size()), 4);
    return out + packed;
}

std::string wrapGZip(const std::string& bytes)
{
    // In zlib's window-bits convention 15 is the largest window, and adding 16 selects a gzip
    // wrapper.
    return deflated(bytes, Z_DEFAULT_COMPRESSION, 15 + 16);
}

// The count wraps at 256: from 250, eight bytes run 250 to 255, then 0 and 1.
std::string countingBytes(size_t n, uint8_t start)
{
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<char>(static_cast<uint8_t>(start + i));
    }
    return out;
}

}  // namespace tide::test
