#include "engine/platform/TDImage.h"

#include <webp/decode.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDConfiguration.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/linux/TDImageCodecs.h"
#include "engine/platform/linux/TDTextRenderer.h"

namespace tide {

namespace {

int g_maxPictureSide = 0;  // the client's cap; 0: none

// The smaller of the client's cap and, while a GL view is up, its largest texture.
ImageSideLimit decodeLimit()
{
    ImageSideLimit limit;
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    if (view != nullptr && view->isOpenGLReady()) {
        const int textureSide = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
        if (textureSide > 0 && textureSide < limit.side) {
            limit = ImageSideLimit{textureSide, "the largest texture of the GL view"};
        }
    }
    if (g_maxPictureSide > 0 && g_maxPictureSide < limit.side) {
        limit = ImageSideLimit{g_maxPictureSide, "the cap the client sets"};
    }
    return limit;
}

// The whole picture in one buffer of its final size, which the decoder writes into directly. The
// buffer is made when the decoder first asks for room, not when it hears the size: a header may
// claim a picture of 256 MiB over a few bytes, which the decoder finds out first.
class WholePicture : public TDImageBandSink {
public:
    ~WholePicture() override { delete[] m_pixels; }

    bool begin(int width, int height, bool premultiplied) override
    {
        m_width = width;
        m_height = height;
        m_premultiplied = premultiplied;
        return true;
    }
    int bandRows() const override { return m_height; }
    unsigned char* band(int firstRow, int /*count*/) override
    {
        if (m_pixels == nullptr) {
            m_pixels = allocateImagePixels(m_width, m_height, "image");
        }
        return m_pixels != nullptr ? m_pixels + static_cast<size_t>(firstRow) * m_width * 4 : nullptr;
    }
    void bandWritten(int /*firstRow*/, int /*count*/) override {}

    // The pixels, now the caller's (array new).
    unsigned char* take()
    {
        unsigned char* pixels = m_pixels;
        m_pixels = nullptr;
        return pixels;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool premultiplied() const { return m_premultiplied; }

private:
    unsigned char* m_pixels = nullptr;  // owned until handed over (array new)
    int m_width = 0;
    int m_height = 0;
    bool m_premultiplied = false;
};

// Why libwebp gave up, for the log.
const char* webpStatusText(VP8StatusCode status)
{
    switch (status) {
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "the data is corrupt";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "it uses a feature not supported here (an animation, say)";
        case VP8_STATUS_SUSPENDED:
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "the data ends early";
        default:
            return "the decoder's parameters are wrong";
    }
}

// What libwebp finds reading the headers, chunks and code tables the picture's data begins
// with, all of the data there (OK when it reads them all), before any room is made for its
// pixels: a header of a few bytes may claim a picture of 256 MiB. libwebp reads all of that
// before it looks at the room it is given; none is given here, so a stream that reads stops
// there.
VP8StatusCode readWebPHeaders(const unsigned char* data, int length, WebPDecoderConfig config)
{
    unsigned char noRoom = 0;
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = &noRoom;
    config.output.u.RGBA.stride = config.input.width * 4;
    config.output.u.RGBA.size = 0;
    const VP8StatusCode status = WebPDecode(data, static_cast<size_t>(length), &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_INVALID_PARAM ? VP8_STATUS_OK : status;
}

// WebP data, decoded by libwebp straight into the sink's rows when it takes the whole
// picture, else whole first; straight (not premultiplied) alpha.
bool decodeWebP(const unsigned char* data, int length, TDImageBandSink& sink)
{
    WebPDecoderConfig config;
    if (data == nullptr || length < 1 || !WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(data, static_cast<size_t>(length), &config.input) != VP8_STATUS_OK) {
        logMessage("WebP image: not a readable WebP stream (%d bytes)", length);
        return false;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (!acceptImageSize(width, height, decodeLimit(), "WebP image")) {
        return false;
    }
    const VP8StatusCode headers = readWebPHeaders(data, length, config);
    if (headers != VP8_STATUS_OK) {
        logMessage("WebP image cannot be decoded: %s", webpStatusText(headers));
        return false;
    }
    if (!sink.begin(width, height, false)) {
        return false;
    }
    const bool whole = sink.bandRows() >= height;
    std::unique_ptr<unsigned char[]> apart(whole ? nullptr : allocateImagePixels(width, height, "WebP image"));
    unsigned char* pixels = whole ? sink.band(0, height) : apart.get();
    if (pixels == nullptr) {
        return false;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = static_cast<size_t>(width) * height * 4;
    const VP8StatusCode status = WebPDecode(data, static_cast<size_t>(length), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        logMessage("WebP image cannot be decoded: %s", webpStatusText(status));
        return false;
    }
    if (!whole) {
        return handOverInBands(pixels, width, height, sink);
    }
    sink.bandWritten(0, height);
    return true;
}

}  // namespace

void TDImage::setMaxPictureSide(int side)
{
    g_maxPictureSide = side > 0 ? side : 0;
}

int TDImage::getMaxPictureSide()
{
    return g_maxPictureSide;
}

TDImage::~TDImage()
{
    delete[] m_pData;
}

void TDImage::adopt(unsigned char* pixels, int width, int height, bool premultiplied)
{
    delete[] m_pData;
    m_pData = pixels;
    m_nWidth = static_cast<uint16_t>(width);
    m_nHeight = static_cast<uint16_t>(height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool TDImage::initWithImageData(const void* data, int length, int format, int width, int height, int bitsPerComponent)
{
    if (format == ImageFormatRawRGBA && data != nullptr && length >= 1) {
        return initWithRawData(static_cast<const unsigned char*>(data), length, width, height, bitsPerComponent);
    }
    WholePicture picture;
    if (!decodeInBands(data, length, format, picture)) {
        return false;
    }
    adopt(picture.take(), picture.width(), picture.height(), picture.premultiplied());
    return true;
}

bool TDImage::decodeInBands(const void* data, int length, int format, TDImageBandSink& sink)
{
    if (data == nullptr || length < 1) {
        logMessage("TDImage: no image data (%d bytes)", length);
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (format == ImageFormatRawRGBA) {
        logMessage("TDImage: raw pixels are whole already; they are not decoded in bands");
        return false;
    }
    // The platform decoder goes by content; WebP data under another name decodes too.
    if (format == ImageFormatWebP || sniffImageKind(bytes, static_cast<size_t>(length)) == ImageKind::WebP) {
        return decodeWebP(bytes, length, sink);
    }
    return decodePlatformImage(bytes, static_cast<size_t>(length), decodeLimit(), sink);
}

bool TDImage::initWithWebpData(const unsigned char* data, int length)
{
    WholePicture picture;
    if (!decodeWebP(data, length, picture)) {
        return false;
    }
    adopt(picture.take(), picture.width(), picture.height(), picture.premultiplied());
    return true;
}

bool TDImage::initWithRawData(const unsigned char* data, int length, int width, int height, int bitsPerComponent)
{
    if (data == nullptr || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        logMessage("TDImage: raw pixels of %d x %d are refused: sides must be 1 to %d", width, height, kMaxSide);
        return false;
    }
    const long long needed = static_cast<long long>(width) * height * 4;
    if (length < needed) {
        logMessage("TDImage: raw pixels of %d x %d need %lld bytes, got %d", width, height, needed, length);
        return false;
    }
    unsigned char* pixels = allocateImagePixels(width, height, "raw image");
    if (pixels == nullptr) {
        return false;
    }
    memcpy(pixels, data, static_cast<size_t>(needed));
    // Raw pixels keep whatever premultiplication the caller's bytes have.
    const bool premultiplied = m_bPreMulti;
    adopt(pixels, width, height, premultiplied);
    m_nBitsPerComponent = bitsPerComponent;
    return true;
}

bool TDImage::initWithString(const char* text, int width, int height, int alignment, const char* fontName, int fontSize)
{
    TextBitmap bitmap;
    if (!renderText(text, width, height, alignment, fontName, fontSize, &bitmap)) {
        return false;
    }
    adopt(bitmap.pixels, bitmap.width, bitmap.height, true);
    return true;
}

bool TDImage::saveToFile(const char* path, bool toRGB)
{
    if (path == nullptr || m_pData == nullptr) {
        logMessage("TDImage: nothing to save to %s", path != nullptr ? path : "(null)");
        return false;
    }
    const bool png = std::strstr(path, ".png") != nullptr;
    std::string encoded;
    const bool encodedOk = png ? encodePNG(m_pData, m_nWidth, m_nHeight, m_bPreMulti, toRGB, &encoded)
                               : encodeJPEG(m_pData, m_nWidth, m_nHeight, &encoded);
    return encodedOk && writeFileAtomically(path, encoded);
}

}  // namespace tide
