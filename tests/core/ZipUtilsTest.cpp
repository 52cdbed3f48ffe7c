/*
 * Checks the two inflaters of ZipUtils, one for gzip files and one for the TDZ container, against
 * files made on the spot with zlib. The fixture compresses given bytes into a sandbox file and
 * returns its path; the tests pass that path on and compare the returned length and the output
 * buffer, which the caller must free. The failing cases use files that are damaged, missing,
 * mislabelled or announce a length their stream does not bear out, and expect -1.
 */
#include "engine/core/ZipUtils.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

class ZipUtilsTest : public ::testing::Test {
protected:
    std::string gzipFile(const std::string& name, const std::string& bytes)
    {
        std::string path = sandbox.root() + name;
        gzFile file = gzopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, file);
        // gzwrite also answers 0 on an error, so an empty input skips it; opening and closing
        // alone still make a valid gzip file.
        if (!bytes.empty()) {
            EXPECT_EQ(static_cast<int>(bytes.size()), gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())));
        }
        gzclose(file);
        return path;
    }

    // A TDZ container: magic, type, version, reserved, length, then the zlib stream.
    std::string tdzFile(const std::string& name, const std::string& bytes, unsigned long announced,
                        const char* magic = "TDZ!", unsigned type = 0, unsigned version = 2)
    {
        // Starts as the upper bound for the buffer; compress() then replaces it with the real
        // size, to which the string is cut.
        uLongf compressedLength = compressBound(bytes.size());
        std::string compressed(compressedLength, '\0');
        compress(reinterpret_cast<Bytef*>(compressed.data()), &compressedLength,
                 reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        compressed.resize(compressedLength);
        std::string header(magic, 4);
        // Type and version take two bytes each, high byte first, followed by four zero bytes. With
        // the magic and the length the header is 16 bytes long.
        header += {static_cast<char>(type >> 8),
                   static_cast<char>(type),
                   static_cast<char>(version >> 8),
                   static_cast<char>(version),
                   0,
                   0,
                   0,
                   0};
        // Writes the length high byte first: 70000 becomes 00 01 11 70. It is what the caller
        // announces and need not match the data.
        for (int shift = 24; shift >= 0; shift -= 8) {
            header += static_cast<char>((announced >> shift) & 0xFF);
        }
        return sandbox.write(name, header + compressed);
    }

    static std::string pattern(size_t length)
    {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i) {
            // i * 7 alone repeats every 256 bytes and would make all chunks of 524288 bytes alike;
            // the i / 1000 term shifts them, so a misplaced chunk shows.
            bytes[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
        }
        return bytes;
    }

    test::FileSandbox sandbox;
};

TEST_F(ZipUtilsTest, GzipFilesInflateToTheirBytes)
{
    for (size_t length : {size_t{1}, size_t{1000}, size_t{524288 + 17}, size_t{3 * 524288}}) {
        SCOPED_TRACE(length);
        std::string bytes = pattern(length);
        unsigned char* out = nullptr;
        ASSERT_EQ(static_cast<int>(length), ZipUtils::inflateGZipFile(gzipFile("a.gz", bytes).c_str(), &out));
        EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(out), length));
        free(out);
    }
}

TEST_F(ZipUtilsTest, AGzipFileOfExactlyOneChunkTakesASecondEmptyRead)
{
    unsigned char* out = nullptr;
    ASSERT_EQ(524288, ZipUtils::inflateGZipFile(gzipFile("chunk.gz", pattern(524288)).c_str(), &out));
    // A first chunk that is exactly full does not yet show the end of the data, so the buffer has
    // already grown when the next read finds nothing.
    EXPECT_GE(malloc_usable_size(out), 3u * 524288u);
    free(out);

    // An empty file is a success of length 0 and still gives a buffer to free.
    ASSERT_EQ(0, ZipUtils::inflateGZipFile(gzipFile("empty.gz", "").c_str(), &out));
    EXPECT_NE(nullptr, out);
    free(out);
}

TEST_F(ZipUtilsTest, BrokenOrMissingGzipFilesGiveMinusOne)
{
    std::string path = gzipFile("bad.gz", pattern(5000));
    std::string bytes = test::FileSandbox::read(path);
    // Starts behind the 10-byte gzip header: zlib passes a file without a valid gzip magic through
    // as plain bytes, and the damage would then not be found by inflating.
    for (size_t i = 20; i < 60; ++i) {
        bytes[i] = static_cast<char>(~bytes[i]);
    }
    sandbox.write("bad.gz", bytes);

    for (const std::string& name : {path, sandbox.root() + "missing.gz"}) {
        SCOPED_TRACE(name);
        // Starts out non-null, so the null found after the damaged file must have been set by the
        // call.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(-1, ZipUtils::inflateGZipFile(name.c_str(), &out));
        if (name == path) {
            EXPECT_EQ(nullptr, out);
        }
    }
}

TEST_F(ZipUtilsTest, TdzFilesInflateToTheHeaderLength)
{
    std::string bytes = pattern(70000);
    unsigned char* out = nullptr;
    ASSERT_EQ(70000, ZipUtils::inflateTDZFile(tdzFile("a.tdz", bytes, 70000).c_str(), &out));
    EXPECT_EQ(bytes, std::string(reinterpret_cast<char*>(out), 70000));
    free(out);
}

TEST_F(ZipUtilsTest, ATdzHeaderPromisingMoreGivesZeroFilledBytes)
{
    unsigned char* out = nullptr;
    // The header's length is returned although the stream gives 3 bytes; the other 4093 are zero.
    ASSERT_EQ(4096, ZipUtils::inflateTDZFile(tdzFile("long.tdz", "abc", 4096).c_str(), &out));
    std::string expected = "abc" + std::string(4093, '\0');
    EXPECT_EQ(expected, std::string(reinterpret_cast<char*>(out), 4096));
    free(out);
}

TEST_F(ZipUtilsTest, ATdzHeaderClaimingMoreThanItsStreamCanGiveIsRefusedBeforeAllocating)
{
    // A zlib stream gives at most 1032 bytes per byte it holds.
    const std::string path = tdzFile("small.tdz", "abc", 0);
    // Takes off the 16 header bytes to leave the size of the zlib stream. The text is the same in
    // each case below, so this size holds for them too.
    const unsigned long compressed = test::FileSandbox::read(path).size() - 16;
    const std::pair<unsigned long, int> cases[] = {
        {compressed * 1032, static_cast<int>(compressed * 1032)},
        {compressed * 1032 + 1, -1},
        {0x7FFFFFFFul, -1},
        {0xFFFFFFFFul, -1},
    };
    for (const auto& [announced, expected] : cases) {
        SCOPED_TRACE(announced);
        unsigned char* out = nullptr;
        test::LogCapture log;
        EXPECT_EQ(expected, ZipUtils::inflateTDZFile(tdzFile("claim.tdz", "abc", announced).c_str(), &out));
        if (expected < 0) {
            EXPECT_EQ(nullptr, out);
            EXPECT_TRUE(log.contains("claims " + std::to_string(announced) + " bytes from " +
                                     std::to_string(compressed) + " compressed ones; refused"))
                << log.text();
        } else {
            EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(out), 3));
            EXPECT_EQ("", log.text());
        }
        // Also reached after a refusal, where out is null and free does nothing.
        free(out);
    }
}

TEST_F(ZipUtilsTest, BadTdzFilesGiveMinusOneWithoutAnOutputBuffer)
{
    std::string bytes = pattern(100);
    std::string corrupt = test::FileSandbox::read(tdzFile("c.tdz", bytes, 100));
    // Offsets 18 and 20 lie behind the 16-byte header and the two bytes that open the zlib stream,
    // so both headers stay valid and only the compressed data is damaged.
    corrupt[18] = static_cast<char>(~corrupt[18]);
    corrupt[20] = static_cast<char>(~corrupt[20]);
    // The files are all written while this table is built, before the first is inflated, so they
    // need names of their own. Only c.tdz is written twice, after its good bytes were read into
    // corrupt.
    const std::pair<const char*, std::string> cases[] = {
        {"compression type 1", tdzFile("t.tdz", bytes, 100, "TDZ!", 1)},
        {"version 3", tdzFile("v.tdz", bytes, 100, "TDZ!", 0, 3)},
        {"wrong magic", tdzFile("m.tdz", bytes, 100, "TDZ?")},
        {"header too short", sandbox.write("s.tdz", "TDZ!\0\0\0\0")},
        {"announces fewer bytes", tdzFile("f.tdz", bytes, 50)},
        {"corrupt stream", sandbox.write("c.tdz", corrupt)},
        {"missing", sandbox.root() + "none.tdz"},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        unsigned char* out = nullptr;
        test::LogCapture log;
        EXPECT_EQ(-1, ZipUtils::inflateTDZFile(path.c_str(), &out));
        EXPECT_EQ(nullptr, out);
        // These failures are told by the -1 alone, unlike a refused length claim, which is logged.
        EXPECT_EQ("", log.text());
    }
}

}  // namespace
}  // namespace tide
