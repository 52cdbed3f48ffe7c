/*
 * Turns the bytes of a PVR file into one GL texture. loadFile reads or inflates the file, offers
 * the bytes to parseV2 and then parseV3, and hands over to uploadLevels. Each parser picks a row
 * of kFormats and lets cutLevels fill m_asMipmaps with addresses into those bytes, so the upload
 * must happen before loadFile's local buffer is freed. A header that declares no pixels still
 * counts as success, with no levels and no GL texture.
 */
#include "engine/render/TDTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDConfiguration.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/ZipUtils.h"

namespace tide {

namespace {

constexpr unsigned int kHeaderLength = 52;
// Both tags are compared with little-endian reads: the file bytes 50 56 52 21 give 0x21525650. The
// legacy tag sits at byte 44, the version-3 one at byte 0.
constexpr uint32_t kTagV2 = 0x21525650;      // "PVR!"
constexpr uint32_t kVersionV3 = 0x03525650;  // "PVR" 3
// No GL texture is this large; it keeps the level arithmetic far from overflow.
constexpr unsigned int kMaxSide = 65535;

constexpr GLenum kGLBGRA = 0x80E1;
constexpr GLenum kGLRGBPVRTC4 = 0x8C00;
constexpr GLenum kGLRGBPVRTC2 = 0x8C01;
constexpr GLenum kGLRGBAPVRTC4 = 0x8C02;
constexpr GLenum kGLRGBAPVRTC2 = 0x8C03;

// The format table, 13 rows.
constexpr PVRFormatInfo kFormats[] = {
    {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, TexturePixelFormat::RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, TexturePixelFormat::RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, TexturePixelFormat::RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, TexturePixelFormat::RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, TexturePixelFormat::RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, TexturePixelFormat::RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, TexturePixelFormat::A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, TexturePixelFormat::I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, TexturePixelFormat::AI88},
    {kGLRGBPVRTC2, 0, 0, 2, true, TexturePixelFormat::PVRTC2},
    {kGLRGBAPVRTC2, 0, 0, 2, true, TexturePixelFormat::PVRTC2},
    {kGLRGBPVRTC4, 0, 0, 4, true, TexturePixelFormat::PVRTC4},
    {kGLRGBAPVRTC4, 0, 0, 4, true, TexturePixelFormat::PVRTC4},
};
// Must stay the index of the BGRA row in kFormats; parseV3 compares with it to request the BGRA
// capability check.
constexpr unsigned int kRowBGRA = 0;

// Maps the low byte of the legacy flags word to an index into kFormats, so reordering that table
// means renumbering these rows.
struct LegacyCode {
    uint32_t code;
    unsigned int row;
};
constexpr LegacyCode kLegacyCodes[] = {{0x1A, 0}, {0x12, 1}, {0x10, 2}, {0x11, 3},  {0x13, 4}, {0x15, 5},
                                       {0x1B, 6}, {0x16, 7}, {0x17, 8}, {0x18, 10}, {0x19, 12}};
// Counts the leading entries that need no PVRTC support. A new uncompressed code belongs before
// 0x18, with this count raised, or a GL without PVRTC would refuse it.
constexpr unsigned int kLegacyAlwaysSearched = 9;

// A version-3 code: the channel names in its low four bytes, their bit counts in the high four.
constexpr uint64_t v3Code(const char (&channels)[5], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // Puts the bytes in the order readLE64 yields, so a code compares directly with the file's
    // field: "rgba" with 4, 4, 4, 4 gives 0x0404040461626772.
    return static_cast<uint64_t>(static_cast<uint8_t>(channels[0])) |
           static_cast<uint64_t>(static_cast<uint8_t>(channels[1])) << 8 |
           static_cast<uint64_t>(static_cast<uint8_t>(channels[2])) << 16 |
           static_cast<uint64_t>(static_cast<uint8_t>(channels[3])) << 24 | static_cast<uint64_t>(b0) << 32 |
           static_cast<uint64_t>(b1) << 40 | static_cast<uint64_t>(b2) << 48 | static_cast<uint64_t>(b3) << 56;
}

struct V3Code {
    uint64_t code;
    unsigned int row;
};
constexpr V3Code kV3Codes[] = {
    {v3Code("bgra", 8, 8, 8, 8), 0},
    {v3Code("rgba", 8, 8, 8, 8), 1},
    {v3Code("rgba", 4, 4, 4, 4), 2},
    {v3Code("rgba", 5, 5, 5, 1), 3},
    {v3Code("rgb\0", 5, 6, 5, 0), 4},
    {v3Code("rgb\0", 8, 8, 8, 0), 5},
    {v3Code("a\0\0\0", 8, 0, 0, 0), 6},
    {v3Code("l\0\0\0", 8, 0, 0, 0), 7},
    {v3Code("la\0\0", 8, 8, 0, 0), 8},
    {0, 9},
    {1, 10},
    {2, 11},
    {3, 12},
};
// The entries from this index on need PVRTC, so the order of kV3Codes matters as it does for the
// legacy table.
constexpr unsigned int kV3AlwaysSearched = 9;

// Assembles the value byte by byte, so neither the host's byte order nor the address's alignment
// matters. The caller must know that four bytes are there.
uint32_t readLE32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint64_t readLE64(const unsigned char* bytes)
{
    return static_cast<uint64_t>(readLE32(bytes)) | static_cast<uint64_t>(readLE32(bytes + 4)) << 32;
}

// The file's bytes, freed the way their reader allocated them.
struct FileBytes {
    unsigned char* data = nullptr;
    long length = -1;
    // loadFile sets this before inflating, so a buffer handed back along with a failing length is
    // still freed the matching way.
    bool fromMalloc = false;
    ~FileBytes()
    {
        if (fromMalloc) {
            free(data);
        } else {
            delete[] data;
        }
    }
};

}  // namespace

TDTexturePVR::~TDTexturePVR()
{
    if (m_uName != 0 && !m_bRetainName) {
        deleteGLTexture(m_uName);
    }
}

bool TDTexturePVR::loadFile(const char* path)
{
    FileBytes file;
    std::string lower = path != nullptr ? path : "";
    // Lowered only for the suffix tests, which look anywhere in the path; the readers get the path
    // as given. The unsigned char parameter keeps tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (path == nullptr) {
        file.length = -1;
    } else if (lower.find(".tdz") != std::string::npos) {
        file.fromMalloc = true;
        file.length = ZipUtils::inflateTDZFile(path, &file.data);
    } else if (lower.find(".gz") != std::string::npos) {
        file.fromMalloc = true;
        file.length = ZipUtils::inflateGZipFile(path, &file.data);
    } else {
        unsigned long size = 0;
        file.data = TDFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        file.length = file.data != nullptr ? static_cast<long>(size) : -1;
    }
    // release() may destroy this object, so each failure path returns at once. The bytes belong to
    // a local and are freed all the same.
    if (file.length < 0 || file.data == nullptr) {
        logMessage("PVR texture %s cannot be read", path != nullptr ? path : "(null)");
        release();
        return false;
    }
    if (file.length == 0) {
        logMessage("PVR texture %s is empty", path);
        release();
        return false;
    }

    m_pFormatInfo = nullptr;
    m_bRetainName = false;
    m_uNumberOfMipmaps = 0;
    m_uWidth = 0;
    m_uHeight = 0;
    m_uName = 0;
    const unsigned int length = static_cast<unsigned int>(file.length);
    // Tells a file without a header from one whose header was refused: the parsers stay silent
    // about a missing tag, so that case is logged below.
    const bool tagged = (length >= kHeaderLength && readLE32(file.data + 44) == kTagV2) ||
                        (length >= kHeaderLength && readLE32(file.data) == kVersionV3);
    bool ok = (parseV2(file.data, length) || parseV3(file.data, length)) && uploadLevels();
    if (!tagged) {
        logMessage("PVR texture %s has no PVR header (%u bytes)", path, length);
    }
    // The level addresses point into the bytes about to be freed.
    for (PVRMipmap& mipmap : m_asMipmaps) {
        mipmap.address = nullptr;
    }
    if (!ok) {
        release();
        return false;
    }
    return true;
}

// Walks from the largest level down, recording each address and length and advancing offset by the
// bytes taken. A 64 x 64 PVRTC4 texture takes 2048, 512, 128, 32 and 32 bytes for its sides 64
// down to 4. The size and m_pFormatInfo must be set beforehand.
bool TDTexturePVR::cutLevels(const unsigned char* data, unsigned long offset, unsigned long end, bool isPVRTC2,
                             bool isPVRTC4, bool isBGRA, unsigned int levels)
{
    // levels 0: cut until the data ends (the legacy layout names no count).
    unsigned long w = m_uWidth;
    unsigned long h = m_uHeight;
    const unsigned int bpp = m_pFormatInfo->bitsPerPixel;
    // With levels 0 each turn takes at least one byte, so offset reaches end or the kMaxMipmaps
    // test stops the loop. With a declared count, running out of bytes is left to the length test
    // below.
    for (unsigned int level = 0; levels == 0 ? offset < end : level < levels; ++level) {
        if (isBGRA && !TDConfiguration::sharedConfiguration()->supportsBGRA8888()) {
            logMessage("PVR texture: BGRA8888 pixels need GL_IMG_texture_format_BGRA888, which this GL lacks");
            return false;
        }
        if (level >= kMaxMipmaps) {
            logMessage("PVR texture: more than %u mipmap levels", kMaxMipmaps);
            return false;
        }
        unsigned long blockSize = 1;
        unsigned long widthBlocks = w;
        unsigned long heightBlocks = h;
        // A PVRTC4 block covers 4 x 4 pixels and a PVRTC2 block 8 x 4; at 4 and 2 bits a pixel,
        // both come to 8 bytes.
        if (isPVRTC4) {
            blockSize = 4 * 4;
            widthBlocks = w / 4;
            heightBlocks = h / 4;
        } else if (isPVRTC2) {
            blockSize = 8 * 4;
            widthBlocks = w / 8;
            heightBlocks = h / 4;
        }
        // PVRTC stores at least 2 x 2 blocks: a 4 x 4 PVRTC4 level counts as one block but takes 2
        // x 2 x 8 = 32 bytes.
        widthBlocks = std::max(widthBlocks, 2ul);
        heightBlocks = std::max(heightBlocks, 2ul);
        const unsigned long size = widthBlocks * heightBlocks * (blockSize * bpp / 8);
        const unsigned long remaining = offset < end ? end - offset : 0;
        const unsigned long length = std::min(size, remaining);
        // Compressed levels go up with their length, which GL checks; plain ones are read
        // as w x h pixels, which must all be in the file.
        const unsigned long needed = m_pFormatInfo->compressed ? 1 : w * h * bpp / 8;
        if (length < needed) {
            logMessage("PVR texture: mipmap level %u (%lu x %lu) needs %lu bytes, the file has %lu", level, w, h,
                       needed, remaining);
            return false;
        }
        m_asMipmaps[level].address = data + offset;
        m_asMipmaps[level].len = static_cast<unsigned int>(length);
        m_uNumberOfMipmaps = level + 1;
        offset += length;
        // Rounds down as GL does for mipmap sizes: 5 gives 2, then 1. uploadLevels repeats this
        // halving and must stay in step with it.
        w = std::max(w / 2, 1ul);
        h = std::max(h / 2, 1ul);
    }
    return true;
}

// Takes the height from byte 4, the width from 8, the format from the low byte at 16 and the pixel
// length from 20. The members are set only after these checks pass, and before cutLevels, which
// reads them.
bool TDTexturePVR::parseV2(const unsigned char* data, unsigned int length)
{
    if (data == nullptr || length < kHeaderLength || readLE32(data + 44) != kTagV2) {
        return false;
    }
    TDConfiguration* configuration = TDConfiguration::sharedConfiguration();
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    // n & (n - 1) clears the lowest set bit, so a power of two leaves 0: 256 & 255 is 0, 300 & 299
    // is 296. Zero would pass that test too and is refused separately.
    if (!configuration->supportsNPOT() &&
        ((width & (width - 1)) != 0 || (height & (height - 1)) != 0 || width == 0 || height == 0)) {
        logMessage("PVR texture: %u x %u is not a power of two", width, height);
        return false;
    }
    const uint32_t code = readLE32(data + 16) & 0xFF;
    const unsigned int searched = configuration->supportsPVRTC() ? std::size(kLegacyCodes) : kLegacyAlwaysSearched;
    const LegacyCode* found = nullptr;
    // Searches the whole table even without PVRTC support, so that a known format this GL lacks
    // gets its own message instead of passing for an unknown one.
    for (unsigned int i = 0; i < std::size(kLegacyCodes); ++i) {
        if (kLegacyCodes[i].code == code) {
            found = &kLegacyCodes[i];
            if (i >= searched) {
                logMessage("PVR texture: PVRTC pixels need GL_IMG_texture_compression_pvrtc, which this GL lacks");
                return false;
            }
        }
    }
    if (found == nullptr) {
        logMessage("PVR texture: unsupported legacy pixel format 0x%02X", code);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        logMessage("PVR texture: %u x %u is larger than any texture", width, height);
        return false;
    }
    const uint32_t dataLength = readLE32(data + 20);
    if (dataLength > length - kHeaderLength) {
        logMessage("PVR texture: %u bytes of pixels declared, %u present", dataLength, length - kHeaderLength);
        return false;
    }
    m_pFormatInfo = &kFormats[found->row];
    m_uNumberOfMipmaps = 0;
    m_uWidth = width;
    m_uHeight = height;
    m_eFormat = m_pFormatInfo->pixelFormat;
    if (dataLength == 0) {
        return true;
    }
    // The end is the declared length, not the file's, so bytes after the pixels are not taken for
    // further levels.
    return cutLevels(data + kHeaderLength, 0, dataLength, code == 0x18, code == 0x19, code == 0x1A, 0);
}

// Takes the eight-byte format from byte 8, the height from 24, the width from 28, the level count
// from 44 and the metadata length from 48. The count is checked against the capacity of
// m_asMipmaps before any member is set.
bool TDTexturePVR::parseV3(const unsigned char* data, unsigned int length)
{
    if (data == nullptr || length < kHeaderLength || readLE32(data) != kVersionV3) {
        return false;
    }
    TDConfiguration* configuration = TDConfiguration::sharedConfiguration();
    const uint64_t code = readLE64(data + 8);
    const unsigned int searched = configuration->supportsPVRTC() ? std::size(kV3Codes) : kV3AlwaysSearched;
    const V3Code* found = nullptr;
    for (unsigned int i = 0; i < std::size(kV3Codes); ++i) {
        if (kV3Codes[i].code == code) {
            found = &kV3Codes[i];
            if (i >= searched) {
                logMessage("PVR texture: PVRTC pixels need GL_IMG_texture_compression_pvrtc, which this GL lacks");
                return false;
            }
        }
    }
    if (found == nullptr) {
        logMessage("PVR texture: unsupported version-3 pixel format 0x%016llX", static_cast<unsigned long long>(code));
        return false;
    }
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmaps = readLE32(data + 44);
    const uint32_t metadataLength = readLE32(data + 48);
    if (width > kMaxSide || height > kMaxSide) {
        logMessage("PVR texture: %u x %u is larger than any texture", width, height);
        return false;
    }
    if (mipmaps > kMaxMipmaps) {
        logMessage("PVR texture: %u mipmap levels declared, at most %u are read", mipmaps, kMaxMipmaps);
        return false;
    }
    m_pFormatInfo = &kFormats[found->row];
    m_eFormat = m_pFormatInfo->pixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    m_uNumberOfMipmaps = 0;
    if (mipmaps == 0) {
        return true;
    }
    if (metadataLength > length - kHeaderLength) {
        logMessage("PVR texture: %u bytes of metadata declared, %u present", metadataLength, length - kHeaderLength);
        return false;
    }
    // Pixels start after header and metadata, at byte 52 + 15 = 67 for 15 bytes of metadata.
    // Offsets here count from the start of the file, unlike in parseV2.
    return cutLevels(data, kHeaderLength + static_cast<unsigned long>(metadataLength), length, code == 0 || code == 1,
                     code == 2 || code == 3, found->row == kRowBGRA, mipmaps);
}

bool TDTexturePVR::uploadLevels()
{
    if (m_uNumberOfMipmaps == 0 || m_pFormatInfo == nullptr) {
        return true;
    }
    if (m_uName != 0) {
        deleteGLTexture(m_uName);
    }
    // Levels are packed without row padding. With GL's default alignment of 4, a 3-pixel RGB888
    // row of 9 bytes would be read as 12 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    bindGLTexture2D(m_uName);
    // A mipmap filter needs the full chain of levels; a larger texture with just one would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const PVRFormatInfo& info = *m_pFormatInfo;
    GLsizei w = static_cast<GLsizei>(m_uWidth);
    GLsizei h = static_cast<GLsizei>(m_uHeight);
    for (unsigned int level = 0; level < m_uNumberOfMipmaps; ++level) {
        const PVRMipmap& mipmap = m_asMipmaps[level];
        if (!info.compressed) {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(info.internalFormat), w, h, 0,
                         info.format, info.type, mipmap.address);
        } else if (TDConfiguration::sharedConfiguration()->supportsPVRTC()) {
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), info.internalFormat, w, h, 0,
                                   static_cast<GLsizei>(mipmap.len), mipmap.address);
        } else {
            logMessage("PVR texture: PVRTC pixels need GL_IMG_texture_compression_pvrtc, which this GL lacks");
            return false;
        }
        // Stops at the first level GL refuses. The name stays in m_uName, so the destructor can
        // delete it once loadFile has released the object.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            logMessage("PVR texture: OpenGL error 0x%04X uploading mipmap level %u (%d x %d)", error, level, w, h);
            return false;
        }
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return true;
}

}  // namespace tide
