/*
 * Feeds tdbi documents to the layout reader and checks the node trees, sequences and log lines
 * that come out. The bytes come either from strings spelled out by hand, which fix the format
 * independently of the writer, or from document models that compiledLayout turns into bytes. Both
 * routes go through the fixture's readBytes and read, which give a root node or null. Failing
 * reads are also checked for what they log, with logLines counting the messages. The last test
 * damages a rich document by cutting it at each length and flipping each bit, so the reader meets
 * input that no writer would make.
 */
#include "engine/layouts/TDBReader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDPoolManager.h"
#include "engine/layouts/TDBFormat.h"
#include "engine/layouts/TDBSequence.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;

// Takes ints so that values above 0x7F can be listed without a cast at each call. Each one is
// narrowed to a single char, so a value has to fit in a byte to survive unchanged.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// Renders bytes as spaced hex pairs, so that a failed comparison prints readable text instead of
// raw binary.
std::string hex(const std::string& bytes)
{
    std::string text;
    // Two hex digits, a space and the terminating zero fill the four chars exactly; a longer
    // format needs a larger buffer, or snprintf cuts it.
    char digits[4];
    // Reading each byte as unsigned char keeps 0xFC at 252. A signed char would be promoted to a
    // negative int and format as FFFFFFFC.
    for (unsigned char byte : bytes) {
        snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    return text;
}

// Counts messages by their "Tide: " prefix and not by newlines, so a message that spans several
// lines counts once.
int logLines(const std::string& log)
{
    int lines = 0;
    for (size_t at = log.find("Tide: "); at != std::string::npos; at = log.find("Tide: ", at + 1)) {
        ++lines;
    }
    return lines;
}

// "ibdt", version 5, not script-controlled.
const std::string kHeader = bytesOf({0x69, 0x62, 0x64, 0x74, 0x0C, 0x00});

// A document of one "TDNode" whose only property is the degrees "rotation" stored as given.
std::string rotationDocument(const std::string& storedFloat)
{
    // 0x06 is the count of two strings, each stored as a two-byte length, high byte first, and its
    // characters. Then come no sequences, auto-play -1, class string 0, no member, no timelines,
    // one property and no extra ones. The property is 0x0C for type 5, 0x02 for string index 1 and
    // a zero byte, with the float right behind. The closing 0x01 says there are no children, so a
    // float that is cut short runs into that byte.
    return kHeader + bytesOf({0x06, 0x00, 0x06}) + "TDNode" + bytesOf({0x00, 0x08}) + "rotation" +
           bytesOf({0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x01, 0x0C, 0x02, 0x00}) + storedFloat + bytesOf({0x01});
}

using ReaderTest = LayoutTest;

TEST_F(ReaderTest, AHandWrittenDocumentReadsAndTheWriterWritesItByteForByte)
{
    // Written by hand so that a mistake shared by reader and writer cannot hide. Indices point
    // into the string table in the order listed here: 0x01 is "TDNode", 0x02 is "tag" and 0x06 is
    // "rotation".
    const std::string golden = kHeader + bytesOf({0x04}) +             // three strings
                               bytesOf({0x00, 0x06}) + "TDNode" +      //
                               bytesOf({0x00, 0x03}) + "tag" +         //
                               bytesOf({0x00, 0x08}) + "rotation" +    //
                               bytesOf({0x01,                          // no sequences
                                        0x02,                          // no auto-play (-1)
                                        0x01, 0x01, 0x01,              // "TDNode", no member, no timelines
                                        0x06, 0x01,                    // two properties, no extra
                                        0x1C, 0x02, 0x00, 0x0C,        // integer "tag" = -3
                                        0x0C, 0x06, 0x00, 0x04, 0x78,  // degrees "rotation" = 7.0
                                        0x01});                        // no children
    TDNode* node = readBytes(golden);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), -3);
    EXPECT_FLOAT_EQ(node->getRotation(), 7.0f);

    // The model lists no string table, so the writer has to number the strings as it meets them,
    // the class first and then the two property names, to match the golden bytes.
    const tdbi::Document document =
        layoutDocument(layoutNode("TDNode", {layoutProperty(kPropertyInteger, "tag", tdbi::values::integer(-3)),
                                             layoutProperty(kPropertyDegrees, "rotation", tdbi::values::number(7))}));
    EXPECT_EQ(hex(compiledLayout(document)), hex(golden));
}

TEST_F(ReaderTest, BitCodedIntegersAtTheirBoundaries)
{
    struct Case {
        bool isSigned;
        // Wide enough for both ranges, since 0xFFFFFFFF does not fit in an int32_t. Adding one to
        // it gives 2^32, so that case takes 32 zeros, a one and 32 more zeros: 65 bits in nine
        // bytes.
        int64_t value;
        std::string bytes;
    };
    // A number is stored as value + 1 in binary, preceded by one zero for each bit after its
    // leading one, and fills bytes from the lowest bit up. For 6 that is 7 = 111, so 0 0 1 1 1,
    // which makes 0x1C; 15 becomes 10000, nine bits that spill into a second byte. Signed values
    // are first folded: n becomes 2n and a negative n becomes -2n - 1, so 0, -1, 1, -2 map to 0,
    // 1, 2, 3. Thus 2047 folds to 4094 and is stored as eleven zeros and twelve ones.
    const Case cases[] = {
        {false, 0, bytesOf({0x01})},
        {false, 1, bytesOf({0x02})},
        {false, 2, bytesOf({0x06})},
        {false, 3, bytesOf({0x04})},
        {false, 6, bytesOf({0x1C})},
        {false, 7, bytesOf({0x08})},
        {false, 14, bytesOf({0x78})},
        {false, 15, bytesOf({0x10, 0x00})},
        {true, 0, bytesOf({0x01})},
        {true, -1, bytesOf({0x02})},
        {true, 1, bytesOf({0x06})},
        {true, -2, bytesOf({0x04})},
        {true, 2047, bytesOf({0x00, 0xF8, 0x7F})},
        {false, 0xFFFFFFFF, bytesOf({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        tdbi::BitWriter writer;
        if (c.isSigned) {
            writer.writeSigned(static_cast<int32_t>(c.value));
        } else {
            writer.writeUnsigned(static_cast<uint32_t>(c.value));
        }
        EXPECT_EQ(hex(writer.bytes()), hex(c.bytes));
    }
    // Read back through the fields that carry them: tags are signed, sequence ids unsigned.
    for (int tag : {INT_MIN, INT_MIN + 1, -1, 0, 1, 2047, 2048, INT_MAX}) {
        SCOPED_TRACE(tag);
        // INT_MIN folds to 0xFFFFFFFF and INT_MAX to 0xFFFFFFFE, so the two ends of the signed
        // range are also the longest numbers a tag can need.
        TDNode* node = read(layoutDocument(
            layoutNode("TDNode", {layoutProperty(kPropertyInteger, "tag", tdbi::values::integer(tag))})));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTag(), tag);
    }
    // Numbers of every length, read one byte at a time, from a wider window of the data, and
    // near its end where the window does not fit.
    tdbi::Document document = layoutDocument(layoutNode("TDNode"));
    std::vector<int> ids = {0, 1, 2, 3, 7, 8, 255, 256, 65535, INT_MAX};
    // Runs in parallel with ids. INT_MIN is the partner of id 0, which is why the loop that fills
    // in the rest starts at 1.
    std::vector<int> chained = {INT_MIN};
    // Each bit length gets a number just above its power of two and one just below the next: bits
    // = 3 gives 9 and 13. Starting at 2 would give 5 twice.
    for (int bits = 3; bits < 30; ++bits) {
        for (int id : {(1 << bits) + 1, (1 << (bits + 1)) - 3}) {
            // Ids have to be unique, because each sequence is fetched by its id below.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    for (size_t index = 1; index < ids.size(); ++index) {
        // No id is negative, so the negation cannot overflow.
        chained.push_back(index % 2 == 0 ? -ids[index] : ids[index]);
    }
    for (size_t index = 0; index < ids.size(); ++index) {
        tdbi::Sequence sequence;
        sequence.name = "s" + std::to_string(index);
        sequence.id = ids[index];
        sequence.chainedId = chained[index];
        document.sequences.push_back(sequence);
    }
    // All the numbers sit in one document, so one that is read at the wrong length also shifts
    // whatever follows it.
    ASSERT_NE(read(document), nullptr);
    for (size_t index = 0; index < ids.size(); ++index) {
        TDBSequence* sequence = manager()->getSequence(ids[index]);
        ASSERT_NE(sequence, nullptr) << ids[index];
        EXPECT_EQ(sequence->getName(), "s" + std::to_string(index));
        EXPECT_EQ(sequence->getChainedSequenceId(), chained[index]);
    }
}

TEST_F(ReaderTest, FloatsInEachOfTheirForms)
{
    struct Case {
        std::string stored;
        float value;
    };
    // The first byte picks the form: 0 to 3 stand for 0, 1, -1 and 0.5 with nothing after them, 4
    // is followed by a signed bit-coded number, and 5 by the four bytes of a float, lowest first.
    // So 0x0C holds 5, the folded form of -3, and 00 00 A0 3F is 0x3FA00000, which is 1.25.
    const Case stored[] = {
        {bytesOf({0x00}), 0.0f},
        {bytesOf({0x01}), 1.0f},
        {bytesOf({0x02}), -1.0f},
        {bytesOf({0x03}), 0.5f},
        {bytesOf({0x04, 0x78}), 7.0f},
        {bytesOf({0x04, 0x0C}), -3.0f},
        {bytesOf({0x05, 0x00, 0x00, 0xA0, 0x3F}), 1.25f},
        // Any other type byte is a full float too.
        {bytesOf({0x09, 0x00, 0x00, 0xA0, 0x3F}), 1.25f},
    };
    for (const Case& c : stored) {
        SCOPED_TRACE(hex(c.stored));
        TDNode* node = readBytes(rotationDocument(c.stored));
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->getRotation(), c.value);
    }
    // The writer takes the shortest form; a whole number stays an integer while that is shorter.
    const Case written[] = {
        {bytesOf({0x00}), 0.0f},
        {bytesOf({0x01}), 1.0f},
        {bytesOf({0x02}), -1.0f},
        {bytesOf({0x03}), 0.5f},
        {bytesOf({0x04, 0x78}), 7.0f},
        {bytesOf({0x04, 0x00, 0xF8, 0x7F}), 2047.0f},
        {bytesOf({0x05, 0x00, 0x00, 0x00, 0x45}), 2048.0f},
        {bytesOf({0x05, 0x00, 0x00, 0xA0, 0x3F}), 1.25f},
        {bytesOf({0x05, 0x00, 0x00, 0x00, 0x80}), -0.0f},
    };
    // 2047 takes 23 bits, so four bytes with its form byte against five for a full float. 2048
    // takes 25 bits, the two forms tie at five bytes, and the full float is used. -0.0 is written
    // in full because the one-byte zero would lose its sign; as it compares equal to 0.0, the byte
    // comparison is what pins the sign.
    for (const Case& c : written) {
        SCOPED_TRACE(c.value);
        tdbi::BitWriter writer;
        writer.writeFloat(c.value);
        EXPECT_EQ(hex(writer.bytes()), hex(c.stored));
        TDNode* node = readBytes(rotationDocument(writer.bytes()));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getRotation(), c.value);
    }
}

TEST_F(ReaderTest, AStringEndsAtAStoredZeroByteAndTheNextStartsAfterItsFullLength)
{
    // The stored length 0x0B covers all eleven bytes although the class name ends after six. The
    // explicit 11 is needed because a std::string built from the bare literal would stop at the
    // zero. The tag's 0x68 is 5, folded to 10 and stored as 11.
    const std::string bytes = kHeader + bytesOf({0x06, 0x00, 0x0B}) + std::string("TDNode\0junk", 11) +
                              bytesOf({0x00, 0x03}) + "tag" +
                              bytesOf({0x01, 0x02, 0x01, 0x01, 0x01, 0x02, 0x01, 0x1C, 0x02, 0x00, 0x68, 0x01});
    TDNode* node = readBytes(bytes);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), 5);
}

TEST_F(ReaderTest, OnlyFormatVersionFiveIsRead)
{
    // One version below and one above, so the check has to be for equality and not for a minimum.
    for (int version : {4, 6}) {
        SCOPED_TRACE(version);
        tdbi::Document document = layoutDocument(layoutNode("TDNode"));
        document.version = version;
        LogCapture log;
        EXPECT_EQ(read(document), nullptr);
        EXPECT_TRUE(
            log.contains("WARNING! Incompatible tdbi file version (file: " + std::to_string(version) + " reader: 5)"));
        EXPECT_EQ(logLines(log.text()), 1);
    }
    // These six bytes are the four-letter mark, the version and the script flag. Comparing them
    // with the handwritten header ties the writer's default version to the one the reader accepts.
    EXPECT_EQ(hex(compiledLayout(layoutDocument(layoutNode("TDNode"))).substr(0, 6)), hex(kHeader));
}

TEST_F(ReaderTest, AFileIsReadByNameWithOrWithoutItsExtension)
{
    FileSandbox sandbox;
    // Both names in the loop have to reach this one file, so the extension is added only where it
    // is missing.
    sandbox.write(sandbox.bundlePath() + "tdb/plain.tdbi",
                  compiledLayout(layoutDocument(
                      layoutNode("TDNode", {layoutProperty(kPropertyInteger, "tag", tdbi::values::integer(11))}))));
    for (const char* name : {"tdb/plain", "tdb/plain.tdbi"}) {
        SCOPED_TRACE(name);
        // Each name needs a new reader, since a reader refuses a second document.
        TDBReader* fileReader = newReader();
        TDNode* node = fileReader->readNodeGraphFromFile(name, nullptr, TDSize(960, 640));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getTag(), 11);
    }
    LogCapture log;
    // The missing file is reported with the extension added to its name, while an empty name gets
    // a message of its own.
    EXPECT_EQ(newReader()->readNodeGraphFromFile("tdb/nothing", nullptr, TDSize(960, 640)), nullptr);
    EXPECT_EQ(newReader()->readNodeGraphFromFile("", nullptr, TDSize(960, 640)), nullptr);
    EXPECT_TRUE(log.contains("TDBReader: cannot read layout 'tdb/nothing.tdbi'"));
    EXPECT_TRUE(log.contains("TDBReader: no layout file named"));
}

TEST_F(ReaderTest, AReaderReadsOneDocument)
{
    const std::string bytes = compiledLayout(layoutDocument(layoutNode("TDNode")));
    ASSERT_NE(readBytes(bytes), nullptr);
    TDData* again = new TDData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    LogCapture log;
    // `reader` is the one readBytes has just used, so the read is refused although the bytes are
    // good. The test holds its own reference to the data and gives it up after the call.
    EXPECT_EQ(reader->readNodeGraphFromData(again, nullptr, TDSize(960, 640)), nullptr);
    again->release();
    EXPECT_TRUE(log.contains("a reader reads one document"));
}

// Builds a chain of nested nodes.
tdbi::Node nested(int depth)
{
    // Builds from the innermost node outwards: each pass puts the tree so far under a new parent,
    // so a depth of 1 is a lone node and 3 is a node with a child and a grandchild. The moves save
    // copying the whole chain on each pass.
    tdbi::Node root = layoutNode("TDNode");
    for (int level = 1; level < depth; ++level) {
        tdbi::Node parent = layoutNode("TDNode");
        parent.children.push_back(std::move(root));
        root = std::move(parent);
    }
    return root;
}

TEST_F(ReaderTest, ABadDocumentIsNullWithOneLogLine)
{
    // The bad class sits two levels below a ProbeLayer, so the probe has been made by the time the
    // read fails; the journal check at the end depends on that.
    tdbi::Node unknownInside = layoutNode("ProbeLayer", {}, {layoutNode("TDNode", {}, {layoutNode("Missing")})});
    // The unknown type comes before a known one. The format stores no length for a property's
    // value, so the reader cannot step over it to reach "tag".
    tdbi::Node unknownType =
        layoutNode("TDNode", {layoutProperty(30, "future", {}), layoutProperty(kPropertyInteger, "tag", {})});
    tdbi::Node emptyPlaceholder = layoutNode("TDNode", {}, {layoutNode("TDBFile")});
    tdbi::Node missingEmbedded = layoutNode(
        "TDNode", {},
        {layoutNode("TDBFile", {layoutProperty(kPropertyLayoutFile, "tdbFile", tdbi::values::text("gone"))})});
    struct Case {
        const char* name;
        std::string bytes;
        std::string line;
    };
    // In the index case one string is stored and 0x0A reads as 1, one past the last index. The two
    // zero runs stand where the string count belongs: 32 zero bits end with the data, while 64 are
    // more than the 32 that the largest number needs, even though a one follows. The truncated
    // float has three bytes after its form byte, two of its own and the closing 0x01.
    const Case cases[] = {
        {"no bytes", "", "TDBReader: layout '(data)' is empty"},
        {"another format", bytesOf({0x69, 0x62, 0x64, 0x78, 0x0C, 0x00, 0x01}), "is not a tdbi layout"},
        {"unknown root class", compiledLayout(layoutDocument(layoutNode("Missing"))),
         "no corresponding node loader for Missing"},
        {"unknown class inside the tree", compiledLayout(layoutDocument(unknownInside)),
         "no corresponding node loader for Missing"},
        {"unknown property type", compiledLayout(layoutDocument(unknownType)), "Unexpected property type: '30'!"},
        {"string index out of range", kHeader + bytesOf({0x02, 0x00, 0x01, 'X', 0x01, 0x02, 0x0A}),
         "a string index is out of range"},
        {"zero bits to the end", kHeader + std::string(4, '\0'), "it ends inside a number"},
        {"a run of 64 zero bits", kHeader + std::string(8, '\0') + bytesOf({0xFF}), "a number is too long"},
        {"truncated inside a float", rotationDocument(bytesOf({0x05, 0x00, 0x00})), "it ends early"},
        {"an embedded layout node without a document", compiledLayout(layoutDocument(emptyPlaceholder)),
         "the embedded layout node in '(data)' names no document"},
        {"an embedded layout that cannot be read", compiledLayout(layoutDocument(missingEmbedded)),
         "cannot read the layout 'res/gone.tdbi' that '(data)' embeds"},
        {"nodes nested too deep", compiledLayout(layoutDocument(nested(TDBReader::kMaxNodeDepth + 1))),
         "nests nodes deeper than 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(readBytes(c.bytes), nullptr);
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        EXPECT_EQ(logLines(log.text()), 1) << log.text();
    }
    // The screen around the unknown class was never told it had loaded.
    ASSERT_FALSE(probeLoader->made.empty());
    // Only one case above contains a ProbeLayer, so the last probe made belongs to it even though
    // other cases ran afterwards.
    EXPECT_EQ(probeLoader->made.back()->journal, Journal{});
    // The limit itself is allowed: a chain of 256 nodes reads, one of 257 does not.
    EXPECT_NE(read(layoutDocument(nested(TDBReader::kMaxNodeDepth))), nullptr);
}

// Sequences with both channels, timelines, extra properties, several property types and
// children: enough for every byte to matter.
tdbi::Document richDocument()
{
    tdbi::Sequence in;
    in.name = "in";
    in.duration = 0.75f;
    in.callbacks.push_back({0.5f, "onCue", kTargetDocumentRoot});
    in.sounds.push_back({0.25f, "sound/open.mp3", 1.0f, 0.0f, 0.8f});
    tdbi::Node root = layoutNode(
        "ProbeLayer",
        {layoutProperty(kPropertyPosition, "position", tdbi::values::position(12.5f, 40, kPositionTopRight)),
         layoutProperty(kPropertySize, "contentSize", tdbi::values::size(50, 50, kSizePercent)),
         layoutProperty(kPropertyCheck, "isTouchEnabled", tdbi::values::check(true))},
        {layoutNode("TDLayerColor", {layoutProperty(kPropertyColor, "color", tdbi::values::color(10, 20, 30)),
                                     layoutProperty(kPropertyByte, "opacity", tdbi::values::byte(128))}),
         layoutNode("TDNode", {layoutProperty(kPropertyFloatPair, "skew", tdbi::values::point(3, 4))})});
    root.memberTarget = kTargetOwner;
    root.memberName = "screen";
    root.extraProperties.push_back(layoutProperty(kPropertyString, "caption", tdbi::values::text("Hello")));
    tdbi::AnimatedProperty position{"position", kPropertyPosition, {}};
    position.keyframes.push_back({0, kEasingIn, 2.0f, tdbi::values::point(0, 0)});
    position.keyframes.push_back({0.75f, kEasingLinear, 0, tdbi::values::point(12.5f, 40)});
    root.timelines.push_back({0, {position}});
    // Covers both ways to name a picture: a frame inside a sheet and a picture file by itself.
    tdbi::AnimatedProperty frames{"displayFrame", kPropertySpriteFrame, {}};
    frames.keyframes.push_back({0, kEasingLinear, 0, tdbi::values::spriteFrame("ui.plist", "a.png")});
    frames.keyframes.push_back({0.5f, kEasingLinear, 0, tdbi::values::spriteFrame("", "b.png")});
    root.children[1].timelines.push_back({0, {frames}});
    tdbi::Document document = layoutDocument(root);
    document.sequences.push_back(in);
    document.autoPlaySequenceId = 0;
    return document;
}

TEST_F(ReaderTest, EveryTruncationAndEveryFlippedBitGivesNullOrATreeNeverACrash)
{
    // The pictures the document names are there: the one line is the corruption's.
    LayoutArt art;
    art.image("ui.png", 8, 8);
    art.sheet("ui.plist", "ui.png", {{"a.png", TDRect(0, 0, 4, 4)}});
    art.image("b.png", 4, 4);
    const std::string bytes = compiledLayout(richDocument());
    // The undamaged document has to read first, or the nulls below would prove nothing.
    ASSERT_NE(readBytes(bytes), nullptr);
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        LogCapture log;
        // Even the prefix that lacks just the last byte fails, because that byte is the last
        // node's child count and not padding.
        EXPECT_EQ(readBytes(bytes.substr(0, length)), nullptr);
        EXPECT_EQ(logLines(log.text()), 1) << log.text();
        // The pop releases what this pass autoreleased and the push puts a pool back for the next
        // one. Without the pair, the leftovers of each read would pile up until the test ends.
        TDPoolManager::sharedPoolManager()->pop();
        TDPoolManager::sharedPoolManager()->push();
    }
    int nulls = 0;
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        SCOPED_TRACE(bit);
        std::string flipped = bytes;
        // Bit 13, for example, is byte 1 under mask 0x20, which turns 0x62 into 0x42.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        LogCapture log;
        if (readBytes(flipped) == nullptr) {
            ++nulls;
            // A flip can upset more than one thing, so a null needs at least one line here and not
            // exactly one. Where a tree still comes out, the log is not checked.
            EXPECT_GE(logLines(log.text()), 1);
        }
        TDPoolManager::sharedPoolManager()->pop();
        TDPoolManager::sharedPoolManager()->push();
    }
    // Keeps the loop from passing with no flip ever rejected.
    EXPECT_GT(nulls, 0);
}

}  // namespace
}  // namespace tide::test
