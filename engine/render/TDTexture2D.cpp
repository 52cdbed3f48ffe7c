/*
 * Makes GL textures from raw pixels, decoded images, encoded image data, drawn text or PVR files,
 * and keeps a running total of their number and bytes. All but the PVR route reach initWithData,
 * which creates the GL name, sets its filters, uploads the pixels and resets the alpha and mipmap
 * flags, so callers set the premultiplied flag after it. Encoded data arrives through
 * TextureBands, which creates the texture at the first band and fills it piece by piece. The PVR
 * route takes over a GL name that already exists. Both ends call tally once size and format are
 * set, and the destructor takes the same bytes out again.
 */
#include "engine/render/TDTexture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDConfiguration.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDTexturePVR.h"

namespace tide {

namespace {

// The default format for images with alpha; nothing changes it.
constexpr TexturePixelFormat kDefaultAlphaPixelFormat = TexturePixelFormat::RGBA8888;

struct UploadFormat {
    GLenum format;
    GLenum type;
    // Used both to choose the row alignment of an upload and to work out a texture's memory.
    unsigned int bytesPerPixel;
};

// The GL format and type of the raw formats 0 to 7, in enum order.
constexpr UploadFormat kUploadFormats[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE, 4},          {GL_RGB, GL_UNSIGNED_BYTE, 3},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},    {GL_ALPHA, GL_UNSIGNED_BYTE, 1},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},     {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2}, {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
};

// Of every texture alive (main thread only, as the textures are).
unsigned int g_liveTextureCount = 0;
// The sum of m_ullTallied over the tallied textures; each must take out exactly what it last put
// in, or the unsigned total drifts or wraps.
unsigned long long g_liveTextureBytes = 0;

bool isPowerOfTwo(unsigned int value)
{
    // Subtracting one flips the lowest set bit and those below it, so the AND is zero when a
    // single bit was set: 8 & 7 is 0, 6 & 5 is 4. Zero would pass that test and is excluded first.
    return value != 0 && (value & (value - 1)) == 0;
}

// Repacks 32-bit RGBA pixels into the chosen format; empty when the bytes go up as they are.
std::vector<unsigned char> convertPixels(const unsigned char* rgba, size_t count, TexturePixelFormat format)
{
    std::vector<unsigned char> out;
    auto put16 = [&out](size_t i, unsigned value) {
        // GL reads 16-bit pixels in the machine's byte order.
        const uint16_t packed = static_cast<uint16_t>(value);
        // memcpy, because a byte buffer should not be written through a 16-bit pointer.
        std::memcpy(out.data() + i * 2, &packed, 2);
    };
    switch (format) {
        case TexturePixelFormat::RGB565:
            out.resize(count * 2);
            for (size_t i = 0; i < count; ++i, rgba += 4) {
                // Red and blue keep their top five bits, green its top six. Red 255, green 128,
                // blue 0 gives 31 << 11 plus 32 << 5, which is 0xFC00.
                put16(i, ((rgba[0] >> 3u) << 11) | ((rgba[1] >> 2u) << 5) | (rgba[2] >> 3u));
            }
            break;
        case TexturePixelFormat::RGBA4444:
            out.resize(count * 2);
            for (size_t i = 0; i < count; ++i, rgba += 4) {
                put16(i, ((rgba[0] >> 4u) << 12) | ((rgba[1] >> 4u) << 8) | ((rgba[2] >> 4u) << 4) | (rgba[3] >> 4u));
            }
            break;
        case TexturePixelFormat::RGB5A1:
            out.resize(count * 2);
            for (size_t i = 0; i < count; ++i, rgba += 4) {
                // Alpha shrinks to one bit: 128 and above become 1, 127 and below become 0.
                put16(i, ((rgba[0] >> 3u) << 11) | ((rgba[1] >> 3u) << 6) | ((rgba[2] >> 3u) << 1) | (rgba[3] >> 7u));
            }
            break;
        case TexturePixelFormat::A8:
            out.resize(count);
            for (size_t i = 0; i < count; ++i, rgba += 4) {
                out[i] = rgba[3];
            }
            break;
        case TexturePixelFormat::RGB888:
            out.resize(count * 3);
            for (size_t i = 0; i < count; ++i, rgba += 4) {
                out[i * 3] = rgba[0];
                out[i * 3 + 1] = rgba[1];
                out[i * 3 + 2] = rgba[2];
            }
            break;
        default:
            // Leaves the result empty, which uploadImage takes as the sign to upload the image's
            // own bytes.
            break;
    }
    return out;
}

// Rows a band holds: about this many bytes, and at least one row.
constexpr size_t kBandBytes = 256 * 1024;

// Uploads each band of rows as the decoder hands it over, into a texture at the picture's size
// made when the first band is written: a header may claim a picture its data does not hold,
// and a texture of its size costs as much as the picture would.
class TextureBands : public TDImageBandSink {
public:
    explicit TextureBands(TDTexture2D& texture) : m_texture(texture) {}

    bool begin(int width, int height, bool premultiplied) override
    {
        const unsigned int maxSize =
            static_cast<unsigned int>(TDConfiguration::sharedConfiguration()->getMaxTextureSize());
        // A negative size turns into a huge unsigned value in the cast and is refused here as
        // well.
        if (static_cast<unsigned int>(width) > maxSize || static_cast<unsigned int>(height) > maxSize) {
            logMessage("TDTexture2D: an image of %d x %d is larger than the maximum texture size %u", width, height,
                       maxSize);
            // Lets initWithImageData tell its caller that the picture was too large, not
            // undecodable.
            m_largerThanTextures = true;
            return false;
        }
        m_width = width;
        m_height = height;
        m_premultiplied = premultiplied;
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        // A picture 1024 wide has rows of 4096 bytes, so a band holds 64 rows, or the whole
        // picture if it is lower than that. A row longer than kBandBytes divides to 0, which is
        // raised to 1.
        m_rows =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(height), std::max<size_t>(1, kBandBytes / rowBytes)));
        m_band.resize(static_cast<size_t>(m_rows) * rowBytes);
        return true;
    }
    int bandRows() const override { return m_rows; }
    // Each band reuses the same buffer, so its rows have to be uploaded in bandWritten before the
    // next band is decoded.
    unsigned char* band(int /*firstRow*/, int /*count*/) override { return m_band.data(); }
    void bandWritten(int firstRow, int count) override
    {
        if (!m_made) {
            const TDSize size(static_cast<float>(m_width), static_cast<float>(m_height));
            // Null data reserves storage without filling it; glTexSubImage2D below can only write
            // into storage that exists. Until this call, a texture the object already had is
            // untouched.
            m_texture.initWithData(nullptr, TexturePixelFormat::RGBA8888, static_cast<unsigned int>(m_width),
                                   static_cast<unsigned int>(m_height), size);
            m_made = true;
        }
        bindGLTexture2D(m_texture.getName());
        // Set for each band because it is state shared by all uploads. Rows of 4-byte pixels
        // always end on a 4-byte boundary, so 4 fits any width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, m_width, count, GL_RGBA, GL_UNSIGNED_BYTE, m_band.data());
    }

    bool largerThanTextures() const { return m_largerThanTextures; }
    bool premultiplied() const { return m_premultiplied; }

private:
    // A reference, not a retain: the texture has to outlive the sink.
    TDTexture2D& m_texture;
    std::vector<unsigned char> m_band;
    int m_width = 0;
    int m_height = 0;
    int m_rows = 1;
    bool m_premultiplied = false;
    bool m_largerThanTextures = false;
    bool m_made = false;  // the texture exists at the picture's size
};

}  // namespace

TDTexture2D::~TDTexture2D()
{
    // An object that never got a texture was never counted and must not be subtracted.
    if (m_bTallied) {
        --g_liveTextureCount;
        g_liveTextureBytes -= m_ullTallied;
    }
    safeRelease(m_pShaderProgram);
    if (m_uName != 0) {
        deleteGLTexture(m_uName);
    }
}

bool TDTexture2D::initWithData(const void* data, TexturePixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const TDSize& contentSize)
{
    const int formatIndex = static_cast<int>(pixelFormat);
    // The other formats have no entry in kUploadFormats, so for them a name and its parameters are
    // made but no pixels are uploaded.
    const bool raw = formatIndex >= 0 && formatIndex <= 7;
    // Rows are packed to 4 bytes only where that matches the buffer: a power-of-two width
    // of 1 or 2 pixels in a narrow format has shorter rows, and GL would read past them.
    const bool rowsPacked =
        !raw || (static_cast<unsigned long>(pixelsWide) * kUploadFormats[formatIndex].bytesPerPixel) % 4 == 0;
    // A 2 x 2 RGB888 texture has rows of 6 bytes, so it goes up with alignment 1; at 4 x 4 the
    // rows are 12 bytes and alignment 4 is used.
    const bool alignFour =
        (pixelFormat == TexturePixelFormat::RGBA8888 || (isPowerOfTwo(pixelsWide) && isPowerOfTwo(pixelsHigh))) &&
        rowsPacked;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignFour ? 4 : 1);

    if (m_uName != 0) {
        deleteGLTexture(m_uName);
    }
    glGenTextures(1, &m_uName);
    bindGLTexture2D(m_uName);
    // GL's default minifying filter expects mipmaps, and a texture with one level would be
    // incomplete under it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2 requires clamping for textures whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (raw) {
        const UploadFormat& upload = kUploadFormats[formatIndex];
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, upload.format, upload.type, data);
    }

    m_tContentSize = contentSize;
    m_ePixelFormat = pixelFormat;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    // The share of the texture the content covers: 100 pixels of content in a width of 128 gives
    // 0.78125. A zero side gives 0 rather than a division by zero.
    m_fMaxS = pixelsWide != 0 ? contentSize.width / static_cast<float>(pixelsWide) : 0.0f;
    m_fMaxT = pixelsHigh != 0 ? contentSize.height / static_cast<float>(pixelsHigh) : 0.0f;
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    // Comes after the size, format and mipmap flag are set, since getMemoryBytes reads all three.
    tally();
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTexture));
    return true;
}

unsigned long long TDTexture2D::getMemoryBytes() const
{
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    const unsigned long long pixels = static_cast<unsigned long long>(m_uPixelsWide) * m_uPixelsHigh;
    unsigned long long bytes = 0;
    if (m_ePixelFormat == TexturePixelFormat::PVRTC4) {
        // Four bits a pixel, so two pixels a byte; PVRTC2 below packs four.
        bytes = pixels / 2;
    } else if (m_ePixelFormat == TexturePixelFormat::PVRTC2) {
        bytes = pixels / 4;
    } else {
        bytes = pixels * kUploadFormats[static_cast<int>(m_ePixelFormat)].bytesPerPixel;
    }
    // Each mipmap level is a quarter of the one before, and 1/4 + 1/16 + ... approaches 1/3. An
    // RGBA8888 texture of 1024 x 1024 counts 4194304 bytes, or 5592405 with mipmaps.
    return m_bHasMipmaps ? bytes + bytes / 3 : bytes;
}

unsigned int TDTexture2D::liveTextureCount()
{
    return g_liveTextureCount;
}

unsigned long long TDTexture2D::liveTextureBytes()
{
    return g_liveTextureBytes;
}

void TDTexture2D::tally()
{
    if (!m_bTallied) {
        ++g_liveTextureCount;
        m_bTallied = true;
    }
    // Takes out the old figure first, so that an object initialised again is counted once: going
    // from 262144 to 524288 bytes raises the total by 262144.
    g_liveTextureBytes -= m_ullTallied;
    m_ullTallied = getMemoryBytes();
    g_liveTextureBytes += m_ullTallied;
}

bool TDTexture2D::initWithImage(TDImage* image)
{
    if (image == nullptr || image->getData() == nullptr) {
        logMessage("TDTexture2D: no decoded image to make a texture of");
        return false;
    }
    const unsigned int width = static_cast<unsigned int>(image->getWidth());
    const unsigned int height = static_cast<unsigned int>(image->getHeight());
    const unsigned int maxSize = static_cast<unsigned int>(TDConfiguration::sharedConfiguration()->getMaxTextureSize());
    if (width > maxSize || height > maxSize) {
        logMessage("TDTexture2D: an image of %u x %u is larger than the maximum texture size %u", width, height,
                   maxSize);
        return false;
    }
    return uploadImage(image, width, height);
}

bool TDTexture2D::initWithImageData(const void* data, int length, int format, bool* largerThanTextures)
{
    TextureBands bands(*this);
    // Decoding writes straight into this texture, so a failure after the first band returns false
    // with the texture already made and partly filled.
    const bool decoded = TDImage::decodeInBands(data, length, format, bands);
    if (largerThanTextures != nullptr) {
        *largerThanTextures = bands.largerThanTextures();
    }
    if (!decoded) {
        return false;
    }
    // Has to wait until decoding ends, because initWithData clears the flag when the first band
    // arrives.
    m_bHasPremultipliedAlpha = bands.premultiplied();
    return true;
}

bool TDTexture2D::uploadImage(TDImage* image, unsigned int width, unsigned int height)
{
    TexturePixelFormat format = kDefaultAlphaPixelFormat;
    if (!image->hasAlpha()) {
        format = image->getBitsPerComponent() > 7 ? TexturePixelFormat::RGB888 : TexturePixelFormat::RGB565;
    }
    // convertPixels steps four bytes a pixel, so the image data must be 32-bit even when it has no
    // alpha. The vector has to live until initWithData returns; GL has copied the pixels by then.
    const std::vector<unsigned char> converted =
        convertPixels(image->getData(), static_cast<size_t>(width) * height, format);
    const void* pixels = converted.empty() ? image->getData() : converted.data();
    initWithData(pixels, format, width, height,
                 TDSize(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())));
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool TDTexture2D::initWithString(const char* text, const char* fontName, float fontSize, const TDSize& dimensions,
                                 int hAlignment, int vAlignment)
{
    int vertical = 0;
    switch (vAlignment) {
        case 0:
            vertical = 0x10;
            break;
        case 1:
            vertical = 0x30;
            break;
        case 2:
            vertical = 0x20;
            break;
        default:
            logMessage("TDTexture2D: vertical text alignment %d is not 0, 1 or 2", vAlignment);
            return false;
    }
    // Any value other than 0 or 1 falls to 0x2, whereas an unknown vertical value is refused. The
    // two parts use separate bits and are joined below: 1 and 1 give 0x33.
    const int horizontal = hAlignment == 0 ? 0x1 : hAlignment == 1 ? 0x3 : 0x2;
    // The sizes become whole pixels below: one past the largest texture (or no number at all,
    // which a layout can hold) is refused first, as the picture it would make is.
    const unsigned int maxSize = static_cast<unsigned int>(TDConfiguration::sharedConfiguration()->getMaxTextureSize());
    // Written as "at most" because a comparison with NaN is false, so NaN does not fit. Negative
    // sizes within the limit pass.
    const auto fits = [maxSize](float size) { return std::fabs(size) <= static_cast<float>(maxSize); };
    if (!fits(fontSize) || !fits(dimensions.width) || !fits(dimensions.height)) {
        logMessage("TDTexture2D: a text at size %g in a box of %g x %g is larger than the maximum texture size %u",
                   static_cast<double>(fontSize), static_cast<double>(dimensions.width),
                   static_cast<double>(dimensions.height), maxSize);
        return false;
    }
    TDImage* image = new TDImage();
    // The casts cut off fractions: a font size of 12.9 is drawn at 12.
    bool ok = image->initWithString(text, static_cast<int>(dimensions.width), static_cast<int>(dimensions.height),
                                    vertical | horizontal, fontName, static_cast<int>(fontSize));
    if (ok) {
        ok = initWithImage(image);
    }
    image->release();
    return ok;
}

bool TDTexture2D::initWithPVRFile(const char* path)
{
    TDTexturePVR* pvr = new TDTexturePVR();
    if (!pvr->loadFile(path)) {
        return false;  // the PVR object has released itself
    }
    // The GL name outlives the PVR object here, so that object must be told to leave it alone
    // before its release below.
    pvr->setRetainName(true);
    // The old texture is deleted only after the file has loaded, so a failed load leaves this
    // object as it was.
    if (m_uName != 0) {
        deleteGLTexture(m_uName);
    }
    m_uName = pvr->getName();
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = TDSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = TDTexturePVR::kPVRHavePremultipliedAlpha;
    m_ePixelFormat = pvr->getFormat();
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    tally();
    return true;
}

void TDTexture2D::setTexParameters(const TexParams& texParams)
{
    // glTexParameteri acts on whichever texture is bound. The settings belong to the GL name, so
    // initialising the object again loses them.
    bindGLTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

void TDTexture2D::setAliasTexParameters()
{
    bindGLTexture2D(m_uName);
    // The mipmap filter is chosen only when there are levels to read; on a single-level texture it
    // would make the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TDSize TDTexture2D::getContentSize() const
{
    const TDDirector* director = TDDirector::peekSharedDirector();
    // Converts pixels to points: 200 pixels at a factor of 2 are 100 points. Peeking avoids
    // creating a director just to ask, and without one the factor is 1.
    const float factor = director != nullptr ? director->getContentScaleFactor() : 1.0f;
    return TDSize(m_tContentSize.width / factor, m_tContentSize.height / factor);
}

void TDTexture2D::setShaderProgram(TDGLProgram* program)
{
    // Retained before the old one is released, so that setting the program already held cannot
    // free it in between. Null just clears it.
    if (program != nullptr) {
        program->retain();
    }
    safeRelease(m_pShaderProgram);
    m_pShaderProgram = program;
}

}  // namespace tide
