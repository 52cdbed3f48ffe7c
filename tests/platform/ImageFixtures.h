#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tide::test {

// Small pictures made in memory with the image libraries themselves (not with the engine),
// so decoded pixels can be checked against what went in.

// A PNG of the colour type and bit depth; samples holds one value per channel per pixel
// (row by row, 0..2^depth-1; palette indices for palette images).
struct PngSpec {
    int width = 0;
    int height = 0;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples;
    std::vector<uint8_t> paletteRGB;    // 3 bytes per entry
    std::vector<uint8_t> transparency;  // tRNS alpha per palette entry
    bool smallest = false;              // rows unfiltered and compressed as far as zlib goes
};
std::string makePNG(const PngSpec& spec);
// A grey PNG of width x height pixels, all of the value.
std::string greyPNG(int width, int height, uint16_t value);

// A JPEG of rgb (3 bytes a pixel).
std::string makeJPEG(int width, int height, const std::vector<uint8_t>& rgb, bool progressive, int quality = 95);
// A progressive JPEG of rgb (3 bytes a pixel) in `scans` scans (at most 694): the DC of every
// component, then the first component's AC coefficients one at a time, each first without its
// ten low bits and then refined a bit at a time, as far as the scans go. In a flat picture
// every AC scan changes nothing, yet the decoder goes over the component's blocks for each.
std::string makeJPEGInScans(int width, int height, const std::vector<uint8_t>& rgb, int scans);
// A WebP of rgba (4 bytes a pixel), lossless or lossy (alpha kept either way).
std::string makeWebP(int width, int height, const std::vector<uint8_t>& rgba, bool lossless);
// A TIFF of 3 (RGB) or 4 (RGB with unassociated alpha) 8-bit channels a pixel.
std::string makeTIFF(int width, int height, const std::vector<uint8_t>& samples, int channels);

// A TIFF written by libtiff in the layout given, its strips or tiles filled with bytes drawn
// from the seed (samples, or for subsampled YCbCr the encoded blocks; RGB for JPEG).
struct TiffSpec {
    int width = 0;
    int height = 0;
    uint16_t photometric = 2;  // PHOTOMETRIC_RGB
    uint16_t samples = 3;      // a pixel, an extra sample (alpha) last
    uint16_t bits = 8;         // a sample
    uint16_t extra = 0;        // EXTRASAMPLE_* of the last sample, when it is not a colour
    bool separate = false;     // planes rather than pixels
    uint16_t compression = 1;  // COMPRESSION_NONE
    uint16_t predictor = 1;    // none
    uint16_t orientation = 1;  // ORIENTATION_TOPLEFT
    uint32_t rowsPerStrip = 0;
    uint32_t tileSide = 0;     // square tiles when not 0
    uint16_t subsampling = 1;  // YCbCr, both ways
    uint32_t seed = 1;
};
std::string makeTIFF(const TiffSpec& spec);
// libtiff's own RGBA reading of a TIFF, top row first (a word a pixel, R in the low byte), or
// nothing when libtiff refuses it.
std::vector<uint8_t> decodeTIFFRGBA(const std::string& tiff);

// A 1 x 1 PNG of 8-bit RGBA, grey or palette (interlaced or not) whose image data goes on past
// its one row with extraBytes of zeros, which deflate to about a thousandth of that, then the
// stream's end; or, unless ends, nothing more: the image data stops in the middle of the stream.
// Its pixel is 200, 100, 50 at alpha 128 (RGBA), grey 77, or the palette's 12, 34, 56.
std::string overflowingPNG(int colorType, bool interlaced, size_t extraBytes, bool ends);
// A little-endian TIFF of 8-bit grey (1 channel) or RGBA (4, unassociated alpha) claiming
// side x side pixels in one deflated strip, or one tile of the picture's size, that holds only
// `pixels` of them, all 0x40.
std::string claimingDeflateTIFF(uint32_t side, size_t pixels, int channels = 1, bool tiled = false);
// A little-endian TIFF of 8-bit samples claiming side x side pixels of that many samples each, in
// uncompressed strips of a row, the first holding 64 bytes and the others none.
std::string claimingSamplesTIFF(uint32_t side, uint16_t samples);

// The picture with its header rewritten to claim another size, its body left as it was
// (a PNG's header checksum is made right again). Takes PNG, baseline or progressive JPEG,
// simple lossy or lossless WebP (sides to 16384) and little-endian TIFF.
std::string withClaimedSize(std::string image, uint32_t width, uint32_t height);

// The bare libraries' own decodes, to hold the engine's pixels against.
std::vector<uint8_t> decodeJPEGRGB(const std::string& jpeg, int* width, int* height);
std::vector<uint8_t> decodeWebPRGBA(const std::string& webp);

// Colour c under alpha a, rounded to nearest.
inline uint8_t premultiplied(unsigned c, unsigned a)
{
    return static_cast<uint8_t>((c * a + 127) / 255);
}

// A deterministic test picture: w x h pixels of 4 bytes with varied colours and alpha.
std::vector<uint8_t> patternRGBA(int width, int height, uint32_t seed);

// One picture encoded as each kind the decoders take, with the format code its file name
// would give (see tide::ImageFormat).
struct EncodedPicture {
    std::string kind;
    std::string bytes;
    int format;
};
// The pattern of seed in every kind: PNG and interlaced PNG with alpha, baseline and
// progressive JPEG, TIFF with alpha and lossless WebP.
std::vector<EncodedPicture> everyEncoding(int width, int height, uint32_t seed);
// Small files whose headers claim side x side pixels over a body of a few, in this order: a
// "grey PNG" (which libpng reads), an "RGBA PNG" (which the decoder's own path reads), a "JPEG"
// and a "progressive JPEG".
std::vector<EncodedPicture> claimingPictures(uint32_t side);
// Small TIFFs claiming side x side pixels whose data holds a few rows, in this order: grey in one
// deflated strip of 64 pixels; grey and RGBA in one deflated strip, and grey in one deflated
// tile, each holding the first row; 16 rows of 64 pixels of group 4 fax, of JPEG and of JBIG, in
// one strip; 64 bytes of strips of a row of 27977 samples a pixel (claimingSamplesTIFF).
std::vector<EncodedPicture> claimingTIFFs(uint32_t side);

}  // namespace tide::test
