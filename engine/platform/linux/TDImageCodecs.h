#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/TDImage.h"

namespace tide {

// The Linux image decoder and encoders behind TDImage: libpng, libjpeg and libtiff. Every
// failure logs one line and leaves no buffer behind.

// A decoded image never holds more pixels than this (8192 x 8192), so a header that lies
// about its size cannot make us allocate gigabytes before the data runs out.
constexpr long kMaxImagePixels = 1L << 26;

// A new zeroed-or-not buffer for width x height RGBA pixels; null after a log line when a
// side is not in 1..65535 or the picture is larger than kMaxImagePixels.
unsigned char* allocateImagePixels(long width, long height, const char* what);

// The largest side a decoded picture may have and what sets it, for the log line.
struct ImageSideLimit {
    long side = 65535;
    const char* reason = "the largest side an image holds";
};

// Whether a picture of that size may be decoded: false after one log line when a side is
// past the limit, or the size is one allocateImagePixels refuses. Decoders ask as soon as
// the header is read, before any pixel buffer exists.
bool acceptImageSize(long width, long height, const ImageSideLimit& limit, const char* what);

// The kinds the first bytes reveal.
enum class ImageKind { Unknown, PNG, JPEG, TIFF, WebP };
ImageKind sniffImageKind(const unsigned char* data, size_t length);

// Decodes PNG, JPEG or TIFF data, recognised by its first bytes, into the sink: band by band
// for non-interlaced PNG and for JPEG, whole first for the others unless the sink takes the
// whole picture as one band. Sources with alpha come back premultiplied (rounded,
// c x a / 255); sources without have alpha 255. A picture whose header gives a side past the
// limit is refused before the sink hears of it, and so are a PNG whose compressed rows are too
// few to inflate to its size, a JPEG whose scans would go over its blocks more than 16 times
// (the usual progressions take 5 or 6), a TIFF whose first strip or tile falls short of its
// rows and one whose four rows of a strip or tile would take more than 8 MiB (thousands of samples
// a pixel, say). A TIFF's strips and tiles are decoded one at a time, each into room made as its rows
// decode (its first 256 KiB, then parts four times as long), and decoding stops at the first
// that falls short, the fax, JPEG and JBIG codecs' warnings that a unit's data ends early
// included. A PNG's image data going on past its rows is not inflated: the picture decodes
// from its rows.
bool decodePlatformImage(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink);

// Decodes PNG data through libpng alone, as every PNG is that the decoder's own path for
// 8-bit RGB and RGBA does not take; tests hold that path against this one.
bool decodePNGWithLibpng(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink);

// Hands a picture held whole (width x height x 4 bytes) over to the sink, band by band; false
// when the sink makes no room (it has logged why).
bool handOverInBands(const unsigned char* pixels, int width, int height, TDImageBandSink& sink);

// Encodes RGBA pixels. A PNG keeps alpha unless toRGB (colours are divided back out of
// premultiplied pixels first); a JPEG drops alpha and is written at full quality.
bool encodePNG(const unsigned char* rgba, int width, int height, bool premultiplied, bool toRGB, std::string* out);
bool encodeJPEG(const unsigned char* rgba, int width, int height, std::string* out);

}  // namespace tide
