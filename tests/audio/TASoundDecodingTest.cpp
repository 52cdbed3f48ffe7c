/*
 * Turns sound files of several formats into PCM samples and compares the result with the tone they
 * were made from. Most tests write generated bytes to a sandbox and load them by path, where the
 * file extension selects between a path that hands stored PCM over unchanged and decoders that
 * convert to 16 bits. Others feed bytes straight from memory, or read a stream block by block and
 * rewind it. Failure cases check three things together: no data, untouched output values and a
 * telling log line. A last test covers how relative paths are resolved.
 */
#include "engine/platform/audio/TASoundDecoding.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/audio/TASoundDecoder.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

using audiotest::kRate;
using tide::test::FileSandbox;
using tide::test::LogCapture;

namespace {

// Result of one load, owning the sample block and freeing it with free. The numbers start at -7, a
// value no successful load gives, so a test can tell an output that was never written from one
// that was set.
struct Decoded {
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, free};
    int size = -7;
    int format = -7;
    int rate = -7;

    const int16_t* samples() const { return reinterpret_cast<const int16_t*>(data.get()); }
    // The size is in bytes, so this holds for 16-bit samples only; a stereo frame counts as two.
    int sampleCount() const { return size / 2; }
};

Decoded load(const std::string& path)
{
    Decoded result;
    result.data.reset(static_cast<unsigned char*>(TALoadAudioData(path, &result.size, &result.format, &result.rate)));
    return result;
}

// Root-mean-square difference between a decoded block and the tone it was made from, over
// the length both have, relative to the tone's amplitude.
double relativeError(const Decoded& decoded, const std::vector<int16_t>& original)
{
    // A shorter or longer result is compared over the common part, so the length needs its own
    // check. Callers must have made sure that there is data, since a failed load still carries the
    // size -7.
    size_t count = std::min(static_cast<size_t>(decoded.sampleCount()), original.size());
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double difference = decoded.samples()[i] - original[i];
        sum += difference * difference;
    }
    return std::sqrt(sum / static_cast<double>(count)) / 12000.0;
}

TEST(TASoundDecodingTest, StoredLinearPcmLoadsAsStoredWithItsFormat)
{
    FileSandbox sandbox;
    struct Case {
        int channels;
        int bits;
        int format;
    };
    for (const Case& c : {Case{1, 16, kTAFormatMono16}, Case{2, 16, kTAFormatStereo16}, Case{1, 8, kTAFormatMono8},
                          Case{2, 8, kTAFormatStereo8}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits");
        // 441 frames give 1764 bytes as 16-bit stereo and 441 bytes as 8-bit mono, so each
        // combination has its own expected size.
        std::vector<int16_t> samples = audiotest::tone(441, c.channels);
        std::string bytes = audiotest::wavBytes(samples, c.channels, 22050, c.bits);
        Decoded decoded = load(sandbox.write("a.wav", bytes));

        ASSERT_NE(decoded.data, nullptr);
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.rate, 22050);
        // The sample data exactly as the file stores it, header left behind.
        const size_t dataBytes = samples.size() * static_cast<size_t>(c.bits / 8);
        ASSERT_EQ(decoded.size, static_cast<int>(dataBytes));
        // Compares with the last bytes of the file, which relies on wavBytes writing the sample
        // data at the very end.
        EXPECT_EQ(memcmp(decoded.data.get(), bytes.data() + bytes.size() - dataBytes, dataBytes), 0);
    }
}

TEST(TASoundDecodingTest, StoredPathRefusesWhatNeedsConverting)
{
    FileSandbox sandbox;
    std::vector<int16_t> mono = audiotest::tone(441, 1);
    struct Case {
        const char* what;
        std::string bytes;
        const char* log;
    };
    // Each file breaks one rule of the stored path: byte order, sample width, channel count, a
    // readable structure, at least one sample. The log text tells the refusals apart, so a file
    // turned away for the wrong reason fails the test.
    for (const Case& c : {Case{"big-endian", audiotest::wavBytes(mono, 1, kRate, 16, true), "little-endian"},
                          Case{"24-bit", audiotest::wavBytes(mono, 1, kRate, 24), "8- or 16-bit"},
                          Case{"six channels", audiotest::wavBytes(audiotest::tone(441, 6), 6), "6 channels"},
                          Case{"no sound at all", "RIFF----WAVEjunkjunkjunk", "cannot be read"},
                          Case{"no samples", audiotest::wavBytes({}, 1), "holds no samples"}}) {
        SCOPED_TRACE(c.what);
        std::string path = sandbox.write("bad.wav", c.bytes);
        LogCapture log;
        Decoded decoded = load(path);
        EXPECT_EQ(decoded.data, nullptr);
        // Nothing is written on failure.
        EXPECT_EQ(decoded.size, -7);
        EXPECT_EQ(decoded.format, -7);
        EXPECT_EQ(decoded.rate, -7);
        EXPECT_TRUE(log.contains(c.log)) << log.text();
    }
}

TEST(TASoundDecodingTest, ExtensionChoosesTheDecoder)
{
    FileSandbox sandbox;
    const std::string wav24 = audiotest::wavBytes(audiotest::tone(441, 1), 1, kRate, 24);
    // The stored path refuses 24 bits; the converting one turns them into 16.
    struct Case {
        const char* name;
        bool loads;
    };
    // The same 24-bit WAV bytes go under each name, so only the name can change the outcome. An
    // upper-case extension, none at all, and a dot that belongs to the directory all end in the
    // stored path. The .caf and .ogg names load although the content is WAV, so the converting
    // decoder goes by content rather than by name.
    for (const Case& c : {Case{"upper.WAV", false}, Case{"bare", false}, Case{"dotted.dir/bare", false},
                          Case{"converted.caf", true}, Case{"converted.ogg", true}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Decoded decoded = load(sandbox.write(c.name, wav24));
        EXPECT_EQ(decoded.data != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(decoded.format, kTAFormatMono16);
            // 441 frames at 2 bytes make 882; left at 24 bits they would take 1323.
            EXPECT_EQ(decoded.size, 441 * 2);
        }
    }
}

TEST(TASoundDecodingTest, CompressedFilesDecodeTo16BitsCloseToTheirSource)
{
    FileSandbox sandbox;
    struct Case {
        const char* name;
        int channels;
        std::string bytes;
        std::vector<int16_t> source;
    };
    // A tenth of a second at 44100 frames per second. The stereo vectors hold 8820 samples, as
    // both channels are counted.
    std::vector<int16_t> mono = audiotest::tone(4410, 1);
    std::vector<int16_t> stereo = audiotest::tone(4410, 2);
    std::vector<int16_t> caf = audiotest::tone(4410, 2);
    for (const Case& c :
         {Case{"tone.mp3", 1, audiotest::mp3Bytes(mono, 1), mono},
          Case{"tone.ogg", 2, audiotest::oggBytes(stereo, 2), stereo},
          Case{"tone.caf", 2, audiotest::encodedBytes(caf, 2, SF_FORMAT_CAF | SF_FORMAT_PCM_24), caf}}) {
        SCOPED_TRACE(c.name);
        // An encoder helper that produced nothing should fail here, not later as if the decoder
        // were at fault.
        ASSERT_FALSE(c.bytes.empty());
        Decoded decoded = load(sandbox.write(c.name, c.bytes));
        ASSERT_NE(decoded.data, nullptr);
        EXPECT_EQ(decoded.format, c.channels == 1 ? kTAFormatMono16 : kTAFormatStereo16);
        EXPECT_EQ(decoded.rate, kRate);
        // The encoders' delay and padding are trimmed: the same number of frames comes back.
        EXPECT_EQ(decoded.size, static_cast<int>(c.source.size() * 2));
        // Relative to the amplitude of 12000, the limit allows a root-mean-square difference of
        // 600. Lossy codecs stay within that, while samples shifted in time or swapped between
        // channels would add to the difference.
        EXPECT_LT(relativeError(decoded, c.source), 0.05);
    }
}

TEST(TASoundDecodingTest, BadFilesFailWithALogLine)
{
    FileSandbox sandbox;
    std::string ogg = audiotest::oggBytes(audiotest::tone(4410, 1), 1);
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
    };
    // Empty bytes mean that the file is not written at all. The cut Ogg file checks only the words
    // "cannot be", so it leaves open which step gives up. The last case is a readable WAV under an
    // .ogg name, so it gets as far as the channel count.
    for (const Case& c :
         {Case{"missing.mp3", "", "cannot be opened"}, Case{"text.mp3", std::string(3000, 'x'), "holds no MPEG audio"},
          Case{"cut.ogg", ogg.substr(0, 200), "cannot be"},
          Case{"six.ogg", audiotest::wavBytes(audiotest::tone(441, 6), 6), "6 channels"}}) {
        SCOPED_TRACE(c.name);
        // The path is built from the sandbox root and not taken from write, because the missing
        // file needs a path too.
        std::string path = sandbox.root() + c.name;
        if (!c.bytes.empty()) {
            sandbox.write(c.name, c.bytes);
        }
        LogCapture log;
        Decoded decoded = load(path);
        EXPECT_EQ(decoded.data, nullptr);
        EXPECT_EQ(decoded.size, -7);
        EXPECT_TRUE(log.contains(c.log)) << log.text();
    }
}

TEST(TASoundDecodingTest, AMisstatedDataChunkGivesTheWholeFramesThatAreThere)
{
    struct Case {
        const char* what;
        int channels;
        std::string tail;
        std::string size;  // the data chunk's size field, "" to count the tail in
        int expected;
    };
    // The first size field is little-endian for 4294967280 bytes, far more than the 200 (100 mono
    // frames of 2 bytes) that follow. In the second case 100 stereo frames take 400 bytes and one
    // stray byte makes 401; the incomplete frame is dropped and 400 remain.
    for (const Case& c : {Case{"a claim of four gigabytes", 1, "", std::string("\xf0\xff\xff\xff", 4), 200},
                          Case{"half a frame at the end", 2, "\x01", "", 400}}) {
        SCOPED_TRACE(c.what);
        std::string bytes = audiotest::wavBytes(audiotest::tone(100, c.channels), c.channels) + c.tail;
        if (c.size.empty()) {
            // Byte 40 is the lowest byte of the data size in a plain 44-byte WAV header. Only this
            // byte is changed, which works as long as nothing carries: 400 is 0x190, so 0x90
            // becomes 0x91 and the field reads 401.
            bytes[40] = static_cast<char>(bytes[40] + static_cast<char>(c.tail.size()));
        } else {
            bytes.replace(40, 4, c.size);
        }
        Decoded decoded;
        decoded.data.reset(static_cast<unsigned char*>(
            TADecodeAudioFileBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "misstated.wav",
                                   &decoded.size, &decoded.format, &decoded.rate)));
        ASSERT_NE(decoded.data, nullptr);
        EXPECT_EQ(decoded.format, c.channels == 1 ? kTAFormatMono16 : kTAFormatStereo16);
        EXPECT_EQ(decoded.size, c.expected);
    }
}

// Every frame of one pass, read in blocks until the stream ends or fails; the number of reads
// is bounded, as a damaged stream may go on. `end` is what the last read gave.
std::vector<int16_t> decodePass(TASoundDecoder& decoder, long& end)
{
    std::vector<int16_t> samples;
    // readFrames counts frames while the vectors count samples, hence the factor of the channel
    // count here and in the insert below.
    std::vector<int16_t> block(static_cast<size_t>(1024 * decoder.channels()));
    end = 1;
    // At most 256 reads of 1024 frames, or 262144 frames. A sound of 4410 frames needs five filled
    // or partly filled blocks and one more read to see the end, if each read gives as much as it
    // can.
    for (int reads = 0; reads < 256 && end > 0; ++reads) {
        end = decoder.readFrames(block.data(), 1024);
        if (end > 0) {
            samples.insert(samples.end(), block.begin(), block.begin() + end * decoder.channels());
        }
    }
    return samples;
}

// A looping sound rewinds this way: the second pass gives the first pass's samples and ends as
// it did, a damaged stream too (one that once stalled its rewind, which the fuzz corpus's
// bound on each input also holds).
TEST(TASoundDecodingTest, StreamingDecoderRewindsToTheStart)
{
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    struct Case {
        const char* name;
        std::string bytes;
        size_t firstPassSamples;  // 0: as many as the damaged stream gives
    };
    const Case cases[] = {
        {"tone.mp3", audiotest::mp3Bytes(audiotest::tone(4410, 1), 1), 4410},
        {"rewind-stall.mp3", FileSandbox::read(std::string(fixtures) + "/../fuzz/corpus/sound_mp3/rewind-stall"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        // The bytes belong to the cases array, which outlives the decoder, so they stay valid
        // through both passes whether or not the decoder keeps a copy.
        auto decoder = TASoundDecoder::open(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                                            TASoundDecoder::Kind::Mpeg, c.name);
        ASSERT_NE(decoder, nullptr);
        long end = 0;
        const std::vector<int16_t> first = decodePass(*decoder, end);
        ASSERT_FALSE(first.empty());
        if (c.firstPassSamples != 0) {
            EXPECT_EQ(first.size(), c.firstPassSamples);
        }
        // MPEG frames can depend on data from earlier ones, so a rewind has to drop the decoder's
        // state as well as move the position. State left from the end of the first pass would show
        // as different samples at the start of the second.
        ASSERT_TRUE(decoder->seekToFrame(0));
        long againEnd = 0;
        EXPECT_EQ(decodePass(*decoder, againEnd), first);
        // The ending must match too: a pass that failed the first time may not end cleanly the
        // second time, or the other way round.
        EXPECT_EQ(againEnd, end);
    }
}

TEST(TASoundDecodingTest, RelativePathsResolveInTheResourceRoot)
{
    FileSandbox sandbox;
    // Only the file's existence matters, so one byte will do. It lies under bundle, the directory
    // relative paths are looked up in here.
    std::string present = sandbox.write("bundle/sound/a.mp3", "x");
    EXPECT_EQ(TAUtilities::fullPathFromRelativePath("sound/a.mp3"), present);
    // A path with no file behind it comes back as it was given, and so do an absolute path and an
    // empty one.
    EXPECT_EQ(TAUtilities::fullPathFromRelativePath("sound/b.mp3"), "sound/b.mp3");
    EXPECT_EQ(TAUtilities::fullPathFromRelativePath("/elsewhere/a.mp3"), "/elsewhere/a.mp3");
    EXPECT_EQ(TAUtilities::fullPathFromRelativePath(""), "");
}

}  // namespace
