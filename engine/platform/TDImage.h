#pragma once

#include <cstdint>

#include "engine/core/TDObject.h"

namespace tide {

// How the bytes handed to TDImage::initWithImageData are to be read. Only WebP and raw
// pixels choose their own path; every other code goes to the platform decoder, which
// recognises PNG, JPEG, TIFF and WebP by their first bytes, whatever the code says.
enum ImageFormat {
    ImageFormatJPEG = 0,
    ImageFormatPNG = 1,
    ImageFormatTIFF = 2,
    ImageFormatWebP = 3,
    ImageFormatRawRGBA = 4,
    ImageFormatUnknown = 5,
};

// Text alignment in one byte: the low four bits horizontal (1 left, 2 right, 3 centre),
// the high four bits vertical (1 top, 2 bottom, 3 centre).
constexpr int kAlignTopLeft = 0x11;
constexpr int kAlignTopRight = 0x12;
constexpr int kAlignTop = 0x13;
constexpr int kAlignBottomLeft = 0x21;
constexpr int kAlignBottomRight = 0x22;
constexpr int kAlignBottom = 0x23;
constexpr int kAlignLeft = 0x31;
constexpr int kAlignRight = 0x32;
constexpr int kAlignCenter = 0x33;

// Takes a picture as it is decoded, a band of whole rows at a time (8-bit R, G, B, A, top row
// first), so that a caller passing the pixels on (a texture) need never hold them whole.
class TDImageBandSink {
public:
    virtual ~TDImageBandSink() = default;

    // The picture's size and whether its colours are premultiplied, before any row. False
    // stops the decoding (the sink has logged why).
    virtual bool begin(int width, int height, bool premultiplied) = 0;
    // The most rows one band may have.
    virtual int bandRows() const = 0;
    // Room for count rows from firstRow on (count at most bandRows()), width x 4 bytes a
    // row, one after another; null stops the decoding (the sink has logged why). Decoders ask
    // as late as they can (after a first row, or once the data's size is held against the
    // picture's), so a sink may make its room here rather than in begin.
    virtual unsigned char* band(int firstRow, int count) = 0;
    // The rows band handed out are written.
    virtual void bandWritten(int firstRow, int count) = 0;
};

// The decoded form of a picture: width x height pixels of 8-bit R, G, B, A, top row first
// for decoded images and rendered text. Every successful initialisation leaves hasAlpha
// true; only decoded sources with alpha and rendered text are premultiplied. A failed
// initialisation logs one line and leaves the image without pixels. Main thread only.
class TDImage : public TDObject {
public:
    // Sides above this do not fit the 16-bit size and are refused.
    static constexpr int kMaxSide = 65535;

    // The client's cap on the sides of the pictures it decodes (0, the default: none), for
    // pictures its screens could never show whole. Decoding also refuses a picture wider or
    // taller than the GL view's largest texture, which could never be uploaded. Both are
    // read from the file's header, before any pixel is decoded.
    static void setMaxPictureSide(int side);
    static int getMaxPictureSide();

    TDImage() = default;
    ~TDImage() override;

    // Decodes bytes the caller keeps. Width, height and bits per component matter only for
    // raw pixels, which must hold at least width x height x 4 bytes.
    bool initWithImageData(const void* data, int length, int format, int width = 0, int height = 0,
                           int bitsPerComponent = 8);
    // Decodes bytes the caller keeps, as initWithImageData does (under the same limits, with
    // the same log line on failure), but hands the pixels to sink a band of rows at a time
    // rather than keeping them. Non-interlaced PNG and JPEG data are decoded band by band;
    // other pictures are decoded whole first. Raw pixels are refused: they are whole already.
    static bool decodeInBands(const void* data, int length, int format, TDImageBandSink& sink);
    bool initWithWebpData(const unsigned char* data, int length);
    // Copies width x height x 4 bytes; fails when length is shorter than that.
    bool initWithRawData(const unsigned char* data, int length, int width, int height, int bitsPerComponent);
    // White text on transparent black with the named font (a path and an extension are
    // ignored; a font the machine lacks resolves to an installed face). Width and height 0
    // mean as large as the text; the box never cuts the text's own size.
    bool initWithString(const char* text, int width, int height, int alignment, const char* fontName, int fontSize);
    // A PNG when the path contains ".png", else a JPEG at full quality; toRGB drops alpha
    // from a PNG. False after a log line when encoding or writing fails.
    bool saveToFile(const char* path, bool toRGB);

    virtual int getWidth() const { return m_nWidth; }
    virtual int getHeight() const { return m_nHeight; }
    virtual int getBitsPerComponent() const { return m_nBitsPerComponent; }

    // Width x height x 4 bytes, or null before a successful initialisation.
    const unsigned char* getData() const { return m_pData; }
    unsigned int getDataLength() const { return static_cast<unsigned int>(m_nWidth) * m_nHeight * 4u; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }

protected:
    // Takes a buffer of width x height x 4 bytes (array new) as the image's pixels.
    void adopt(unsigned char* pixels, int width, int height, bool premultiplied);

    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    int m_nBitsPerComponent = 0;
    unsigned char* m_pData = nullptr;  // owned (array delete)
    bool m_bHasAlpha = false;
    bool m_bPreMulti = false;
};

}  // namespace tide
