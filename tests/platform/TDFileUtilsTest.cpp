/*
 * Checks file lookup, file and zip reading, and property-list parsing through the shared
 * TDFileUtils object, using small files written into a sandbox. Most tests write their input under
 * the bundle folder, ask for it by relative name, then compare the returned path, bytes or
 * containers with literal values. Damaged archives and binary property lists are built byte by
 * byte by the helpers between the tests, so that one chosen field is wrong. LogCapture is created
 * just before the call under test, because several failures are told apart only by their log line.
 * Search paths, the filename dictionary and cached names live in the shared object, so the order
 * of calls within a test matters.
 */
#include "engine/core/TDFileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MakeZip.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// Gives each test its own sandbox, since gtest builds a new fixture object per test, and helpers
// that turn raw buffers into strings that can be compared.
class TDFileUtilsTest : public test::PooledTest {
protected:
    TDFileUtils* files() { return TDFileUtils::sharedFileUtils(); }

    // The bytes that getFileData gives, with nullopt-like "<null>" for no data.
    std::string fileData(const std::string& name, unsigned long* sizeOut = nullptr)
    {
        // Starts at a value no test expects, so a size of 0 after a failed read shows that
        // getFileData wrote it and did not leave it untouched.
        unsigned long size = 12345;
        // The caller owns the buffer. It is freed with delete[], so getFileData has to allocate it
        // as an array.
        std::unique_ptr<unsigned char[]> data(files()->getFileData(name.c_str(), "rb", &size));
        if (sizeOut != nullptr) {
            *sizeOut = size;
        }
        // The string is built from pointer and size, so embedded NUL bytes survive. An empty file
        // must give a non-null buffer of size 0 to become "" here; a null buffer becomes "<null>".
        return data ? std::string(reinterpret_cast<char*>(data.get()), size) : "<null>";
    }

    // Works as fileData does, for one entry of an archive: same starting size, same ownership of
    // the buffer, same "<null>" for no data.
    std::string zipEntry(const std::string& zip, const char* entry, unsigned long* sizeOut = nullptr)
    {
        unsigned long size = 12345;
        std::unique_ptr<unsigned char[]> data(files()->getFileDataFromZip(zip.c_str(), entry, &size));
        if (sizeOut != nullptr) {
            *sizeOut = size;
        }
        return data ? std::string(reinterpret_cast<char*>(data.get()), size) : "<null>";
    }

    test::FileSandbox sandbox;
};

TEST_F(TDFileUtilsTest, ResolvesARelativeNameInTheResourceRootAndCachesIt)
{
    std::string full = sandbox.write("bundle/res/tdb/x.tdbi", "layout");
    EXPECT_EQ(full, files()->fullPathForFilename("res/tdb/x.tdbi"));

    // Served from the cache until the cache is purged, even once the file is gone.
    std::remove(full.c_str());
    EXPECT_EQ(full, files()->fullPathForFilename("res/tdb/x.tdbi"));
    files()->purgeCachedEntries();
    // With the cache empty and the file removed, the lookup fails, and a failed lookup hands back
    // the name as it was given.
    EXPECT_EQ("res/tdb/x.tdbi", files()->fullPathForFilename("res/tdb/x.tdbi"));
}

TEST_F(TDFileUtilsTest, AbsoluteNamesComeBackUnchangedAndMissingNamesAreNotCached)
{
    EXPECT_EQ("/no/such/file.png", files()->fullPathForFilename("/no/such/file.png"));

    // The miss has to come before the file is written: had it been cached, the second lookup would
    // still answer "late.png".
    EXPECT_EQ("late.png", files()->fullPathForFilename("late.png"));
    std::string full = sandbox.write("bundle/late.png", "png");
    EXPECT_EQ(full, files()->fullPathForFilename("late.png"));
}

TEST_F(TDFileUtilsTest, SearchPathsAreTriedInOrderAndResolutionsInOrderWithinEach)
{
    // One name in four places, each in a different search position, so the returned path alone
    // shows which candidate was tried first.
    sandbox.write("bundle/first/img.png", "first");
    sandbox.write("bundle/second/hd/img.png", "second hd");
    sandbox.write("bundle/second/img.png", "second");
    sandbox.write("bundle/img.png", "root");

    files()->setSearchResolutionsOrder({"hd"});
    files()->setSearchPaths({"second", "first"});
    // The candidates begin second/hd/, second/, first/hd/, first/. The hd file wins over the plain
    // one beside it.
    EXPECT_EQ(sandbox.bundlePath() + "second/hd/img.png", files()->fullPathForFilename("img.png"));

    // Without the purge, the cached answer for img.png could stand in for a lookup in the new
    // order.
    files()->purgeCachedEntries();
    files()->setSearchPaths({"first", "second"});
    // first/hd/img.png does not exist, so first/img.png is taken, although second/ has an hd
    // version: every resolution of one path is tried before the next path.
    EXPECT_EQ(sandbox.bundlePath() + "first/img.png", files()->fullPathForFilename("img.png"));

    files()->purgeCachedEntries();
    // Neither path nor resolution matches here, so the file is found through the empty entry that
    // setSearchPaths adds at the end, which stands for the resource root.
    files()->setSearchPaths({sandbox.root() + "nowhere"});
    EXPECT_EQ(sandbox.bundlePath() + "img.png", files()->fullPathForFilename("img.png"));
}

TEST_F(TDFileUtilsTest, SearchListsAreNormalisedAsTheyAreSet)
{
    // An empty entry already in the list is kept and not doubled; the next call, without one, gets
    // it appended. Both give the same list, so the plain folder is tried in either case.
    files()->setSearchResolutionsOrder({"hd", ""});
    EXPECT_EQ((std::vector<std::string>{"hd/", ""}), files()->getSearchResolutionsOrder());
    files()->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ((std::vector<std::string>{"hd/", ""}), files()->getSearchResolutionsOrder());
    // Unlike the setter, adding a single entry stores it as given, with no slash, and puts it
    // after the empty entry.
    files()->addSearchResolutionsOrder("sd");
    EXPECT_EQ((std::vector<std::string>{"hd/", "", "sd"}), files()->getSearchResolutionsOrder());

    // The slash is added only where it is missing, and the empty path goes last.
    files()->setSearchPaths({"a", "/abs/b/"});
    EXPECT_EQ((std::vector<std::string>{"a/", "/abs/b/", ""}), files()->getSearchPaths());
}

TEST_F(TDFileUtilsTest, TheLookupDictionaryRenamesFilesOnlyForVersionOne)
{
    sandbox.write("bundle/new.png", "new");
    // A printf format as well as a property list: %d takes the version, so both files differ in
    // nothing else. Any other percent sign added to the text would have to be doubled.
    const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>filenames</key><dict><key>old.png</key><string>new.png</string><key>blank.png</key><string></string></dict>
  <key>metadata</key><dict><key>version</key><integer>%d</integer></dict>
</dict></plist>)";
    char text[512];
    snprintf(text, sizeof(text), plist, 2);
    sandbox.write("bundle/lookup2.plist", text);
    snprintf(text, sizeof(text), plist, 1);
    sandbox.write("bundle/lookup1.plist", text);

    test::LogCapture log;
    files()->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    // The refused dictionary must leave no mapping behind, so the name comes back unresolved even
    // though new.png exists.
    EXPECT_EQ("old.png", files()->fullPathForFilename("old.png"));
    EXPECT_TRUE(log.contains("unsupported version"));

    files()->loadFilenameLookupDictionaryFromFile("lookup1.plist");
    EXPECT_EQ(sandbox.bundlePath() + "new.png", files()->fullPathForFilename("old.png"));
    // An empty replacement counts as no replacement; otherwise the lookup would go on with an
    // empty name.
    EXPECT_EQ("blank.png", files()->fullPathForFilename("blank.png"));
    // The dictionary applies to relative files too: old.png is renamed first, then joined to the
    // folder "ui/". No ui/new.png exists, so the result is not checked against the disk.
    EXPECT_STREQ("ui/new.png", files()->fullPathFromRelativeFile("old.png", "ui/sheet.plist"));
}

TEST_F(TDFileUtilsTest, RelativeFilesTakeTheFolderOfTheirNeighbour)
{
    // The folder is all of the neighbour's name up to its last slash, so a neighbour with no slash
    // adds nothing. Neither file needs to exist.
    EXPECT_STREQ("ui/t.png", files()->fullPathFromRelativeFile("t.png", "ui/sheet.plist"));
    EXPECT_STREQ("t.png", files()->fullPathFromRelativeFile("t.png", "sheet.plist"));
}

TEST_F(TDFileUtilsTest, GetFileDataReadsWholeFilesAndSilentlyRefusesWhatItCannotOpen)
{
    // The length is given because the literal holds a NUL; without it the string would end after
    // "a". The bytes are a, NUL, b and 0xFF, which a text-minded reader would cut short or alter.
    sandbox.write("bundle/data/blob.bin", std::string("a\0b\xff", 4));
    sandbox.write("bundle/empty.bin", "");
    // A folder is a case apart from a missing file: on Linux it can be opened for reading, and
    // only the read itself fails.
    std::filesystem::create_directories(sandbox.bundlePath() + "folder");

    unsigned long size = 0;
    EXPECT_EQ(std::string("a\0b\xff", 4), fileData("data/blob.bin", &size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ("", fileData("empty.bin", &size));
    EXPECT_EQ(0u, size);

    for (const char* name : {"missing.bin", "folder"}) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        EXPECT_EQ("<null>", fileData(name, &size));
        EXPECT_EQ(0u, size);
        // A file that cannot be read is not reported at this level; the property-list loaders log
        // their own message for it.
        EXPECT_EQ("", log.text());
    }
}

TEST_F(TDFileUtilsTest, AnUnresolvedNameIsNotOpenedAgainstTheWorkingFolder)
{
    // The tests run with the source folder as the working folder, where this file exists.
    ASSERT_TRUE(test::FileSandbox::exists("CMakeLists.txt"));
    test::LogCapture log;
    // The failed lookup returns the bare name, which a plain open would find in the working
    // folder, so getFileData has to stop on an unresolved name.
    EXPECT_EQ("<null>", fileData("CMakeLists.txt"));
}

TEST_F(TDFileUtilsTest, ExistenceIsCheckedInTheResourceRootForRelativePaths)
{
    std::string full = sandbox.write("bundle/sound/a.ogg", "ogg");
    EXPECT_TRUE(files()->isFileExist("sound/a.ogg"));
    EXPECT_TRUE(files()->isFileExist(full));
    EXPECT_FALSE(files()->isFileExist(""));
    EXPECT_FALSE(files()->isFileExist("sound/b.ogg"));
    // The file lies under bundle/, not directly under the sandbox root. An absolute path is
    // checked as it stands and is not looked for in the resource root.
    EXPECT_FALSE(files()->isFileExist(sandbox.root() + "sound/a.ogg"));
}

TEST_F(TDFileUtilsTest, TheWritablePathIsTheDataRootAndExists)
{
    EXPECT_EQ(sandbox.dataPath(), files()->getWritablePath());
    EXPECT_TRUE(test::FileSandbox::exists(files()->getWritablePath()));
}

TEST_F(TDFileUtilsTest, TheDefaultDataRootFollowsXdgDataHome)
{
    // An empty path removes the explicit data root, so platformDataPath has to work out the
    // default from the environment.
    setPlatformDataPath("");
    const char* saved = getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the same
    // variable.
    std::string restore = saved != nullptr ? saved : "";

    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ("/somewhere/data/harbour/", platformDataPath());
    // A relative value is not valid and falls back to the home folder.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_NE(std::string::npos, platformDataPath().find("/.local/share/harbour/"));

    // The test on the pointer, not on the copy, keeps a variable that was set but empty apart from
    // one that was not set, so later tests see the environment as it was.
    if (saved != nullptr) {
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(TDFileUtilsTest, ZipEntriesAreReadByExactName)
{
    std::string zip = sandbox.root() + "pack.zip";
    std::string big(100000, 'x');
    // The third field marks an entry as stored without compression. The large entry is stored, the
    // others take the default, and the empty one must give a buffer of size 0 and not null.
    ASSERT_TRUE(test::makeZip(zip, {{"a.txt", "alpha"}, {"dir/b.bin", big, true}, {"empty", ""}}));

    unsigned long size = 0;
    EXPECT_EQ("alpha", zipEntry(zip, "a.txt", &size));
    EXPECT_EQ(5u, size);
    EXPECT_EQ(big, zipEntry(zip, "dir/b.bin"));
    EXPECT_EQ("", zipEntry(zip, "empty", &size));
    EXPECT_EQ(0u, size);

    // Wrong case, an unknown entry, an archive that does not exist and an empty archive path all
    // end the same way: null data and size 0.
    const std::pair<std::string, const char*> failures[] = {
        {zip, "A.TXT"}, {zip, "missing"}, {sandbox.root() + "none.zip", "a.txt"}, {"", "a.txt"}};
    for (const auto& [path, entry] : failures) {
        SCOPED_TRACE(path + " " + entry);
        EXPECT_EQ("<null>", zipEntry(path, entry, &size));
        EXPECT_EQ(0u, size);
    }
    // Called directly because zipEntry takes the archive as a std::string, which cannot be built
    // from a null pointer.
    EXPECT_EQ(nullptr, files()->getFileDataFromZip(nullptr, "a.txt", &size));
    EXPECT_EQ(nullptr, files()->getFileDataFromZip(zip.c_str(), nullptr, &size));
}

// Patches the bytes of an archive in place.
void patchFile(const std::string& path, const std::function<void(std::string&)>& patch)
{
    // The whole file is read and written anew, so a patch may also change its length, as the zip64
    // case below does.
    std::string bytes = test::FileSandbox::read(path);
    patch(bytes);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // archive is opened again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(TDFileUtilsTest, AZipEntryThatFailsItsChecksumGivesNoData)
{
    std::string zip = sandbox.root() + "bad.zip";
    // Stored, so that the text appears literally in the archive and the patch can find it. Turning
    // "hello" into "jello" keeps the length, leaving the checksum as the only thing that no longer
    // fits.
    ASSERT_TRUE(test::makeZip(zip, {{"plain.txt", "hello stored world", true}}));
    patchFile(zip, [](std::string& bytes) { bytes[bytes.find("hello")] = 'j'; });

    test::LogCapture log;
    unsigned long size = 1;
    EXPECT_EQ("<null>", zipEntry(zip, "plain.txt", &size));
    EXPECT_EQ(0u, size);
    EXPECT_TRUE(log.contains("the entry plain.txt of the zip file")) << log.text();
}

TEST_F(TDFileUtilsTest, AZipEntryWhoseSizeLiesGivesNoData)
{
    const std::string text = "hello stored world, hello deflated world, hello again";
    struct Case {
        const char* what;
        bool stored;
        long delta;  // added to the true size in both headers
        const char* message;
    };
    // The text is 53 bytes long. A stored entry must claim exactly what it holds, so 63 and 50 are
    // both refused from the headers. A deflated entry's true size shows only on unpacking, so 63
    // and 43 are found damaged then, while a claim of 4294967295 is refused by its size.
    const Case cases[] = {
        {"stored, promising more than it holds", true, 10, "claims 63 bytes from 53 stored ones; refused"},
        {"stored, promising less", true, -3, "claims 50 bytes from 53 stored ones; refused"},
        {"deflated, promising four gigabytes", false, 0xFFFFFFFFl - 53, "claims 4294967295 bytes from"},
        {"deflated, promising a little more", false, 10, "is damaged"},
        {"deflated, promising a little less", false, -10, "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string zip = sandbox.root() + "lies.zip";
        std::remove(zip.c_str());
        ASSERT_TRUE(test::makeZip(zip, {{"plain.txt", text, c.stored}}));
        // The sum is made in long, so that a negative delta works (53 - 3 = 50) and the largest
        // one reaches 0xFFFFFFFF before the narrowing to 32 bits.
        ASSERT_TRUE(test::setDeclaredSize(zip, static_cast<uint32_t>(static_cast<long>(text.size()) + c.delta)));

        test::LogCapture log;
        unsigned long size = 1;
        EXPECT_EQ("<null>", zipEntry(zip, "plain.txt", &size));
        EXPECT_EQ(0u, size);
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
}

TEST_F(TDFileUtilsTest, AZipWhoseDirectoryEntryRunsPastTheFileIsRefusedBeforeTheLibraryReadsIt)
{
    // The library would read an extra field running past the end a field header at a time, to
    // the end of the length it claims: tens of thousands of reads, for each entry it steps over.
    enum class Kind { OnlyEntry, SecondEntry, Zip64End };
    for (const Kind kind : {Kind::OnlyEntry, Kind::SecondEntry, Kind::Zip64End}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::string zip = sandbox.root() + "long.zip";
        std::remove(zip.c_str());
        std::vector<test::ZipEntry> entries = {{"card.xml", "<a/>", true}};
        if (kind == Kind::SecondEntry) {
            // The damaged entry is then the second, while the test still asks for the intact first
            // one: one bad directory entry refuses the whole archive.
            entries.push_back({"more.xml", "<b/>", true});
        }
        ASSERT_TRUE(test::makeZip(zip, entries));
        size_t entry = 0;
        patchFile(zip, [&](std::string& bytes) {
            // Searching backwards finds the last central directory header, which is the second
            // entry when there are two. The offset is kept outside the lambda because the expected
            // log line names it.
            entry = bytes.rfind("PK\x01\x02", std::string::npos, 4);
            // Bytes 30 and 31 of a central directory header hold the length of the extra field,
            // low byte first. At 65535, plus the 8 bytes of the name, the entry claims the 65543
            // bytes that the log line reports.
            bytes[entry + 30] = '\xFF';
            bytes[entry + 31] = '\xFF';
            if (kind != Kind::Zip64End) {
                return;
            }
            // A zip64 end record and its locator before the plain end record, as a large archive
            // has them: the library then takes the directory from the zip64 record.
            const size_t end = bytes.rfind("PK\x05\x06", std::string::npos, 4);
            // Writes a number low byte first, as zip headers store them: little(45, 2) gives 2D
            // 00.
            auto little = [](uint64_t value, int count) {
                std::string out;
                for (int i = 0; i < count; ++i) {
                    out += static_cast<char>(value >> (8 * i));
                }
                return out;
            };
            // The directory runs from its first header to the end record. This holds because the
            // zip64 case has a single entry, so the header found above is also where the directory
            // starts.
            const uint64_t directorySize = end - entry;
            // The 44 is the size of the record after its signature and this size field: 2 + 2 + 8
            // + 8 + 8 + 8 + 8. A field added here changes it.
            const std::string record = "PK\x06\x06" + little(44, 8) + little(45, 2) + little(45, 2) + little(0, 8) +
                                       little(1, 8) + little(1, 8) + little(directorySize, 8) + little(entry, 8);
            // The locator points at `end`, since the record is inserted exactly there. Everything
            // before that point, the directory included, keeps its offset.
            const std::string locator = "PK\x06\x07" + little(0, 4) + little(end, 8) + little(1, 4);
            bytes.insert(end, record + locator);
        });

        test::LogCapture log;
        unsigned long size = 1;
        EXPECT_EQ("<null>", zipEntry(zip, "card.xml", &size));
        EXPECT_EQ(0u, size);
        // The whole log is compared, not a part of it, so a second message from a later stage
        // would fail the test.
        EXPECT_EQ(log.text(), "Tide: the zip file " + zip + " is refused: the directory entry at byte " +
                                  std::to_string(entry) +
                                  " claims 65543 bytes of name, extra field and comment, past the end of the file\n");
    }
}

// Adds nothing to the fixture but a suite name, so that the property-list tests can be run by
// themselves with a filter.
class TDFileUtilsPlistTest : public TDFileUtilsTest {};

// A binary property list of the given objects (each its marker and reference bytes, with
// one-byte references) whose top is the first, with one-byte offsets.
std::string binaryPlist(const std::vector<std::string>& objects)
{
    std::string bytes = "bplist00";
    std::string offsets;
    for (const std::string& object : objects) {
        // Taken before the object is appended, so it is the object's start; the first is 8, just
        // after the header. One byte per offset means the objects and header together must stay
        // within 255 bytes.
        offsets += static_cast<char>(bytes.size());
        bytes += object;
    }
    const size_t table = bytes.size();
    bytes += offsets;
    // The trailer is 32 bytes with big-endian numbers: offset size at 6, reference size at 7, then
    // eight bytes each for the object count, the top object and the table's position. Only the
    // lowest byte of each number is set, and the top object stays 0.
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = static_cast<char>(table);
    return bytes + trailer;
}

// Levels of arrays, each holding the next one twice: a few bytes that a reader following
// every reference anew expands to 2^levels nodes.
std::string sharedLevels(int levels)
{
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i) {
        // 0xA2 marks an array of two elements, and both references name the next object. With 40
        // levels the file takes 203 bytes but expands to 2^40 strings. One-byte offsets allow 81
        // levels at most, where the table starts at 8 + 243 + 2 = 253.
        objects.push_back({'\xA2', static_cast<char>(i + 1), static_cast<char>(i + 1)});
    }
    // 0x51 marks a one-character ASCII string, here "x"; the hex escape ends before that letter
    // because x is no hex digit.
    objects.push_back("\x51x");
    return binaryPlist(objects);
}

// Arrays nested `levels` deep, with two-byte references and offsets.
std::string nestedArrays(int levels)
{
    std::string bytes = "bplist00";
    std::string offsets;
    for (int i = 0; i <= levels; ++i) {
        // High byte first. The list appends two characters, one table entry per object.
        offsets += {static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size())};
        // The loop runs once more than there are levels: the last pass writes the string that the
        // innermost array refers to.
        if (i < levels) {
            bytes += {'\xA1', static_cast<char>((i + 1) >> 8), static_cast<char>(i + 1)};
        } else {
            bytes += "\x51x";
        }
    }
    const size_t table = bytes.size();
    bytes += offsets;
    std::string trailer(32, '\0');
    trailer[6] = 2;
    trailer[7] = 2;
    // For 1000 levels there are 1001 objects, stored as 03 E9, and the table starts at 8 + 3000 +
    // 2 = 3010, stored as 0B C2. Neither fits the single byte that binaryPlist writes.
    trailer[14] = static_cast<char>((levels + 1) >> 8);
    trailer[15] = static_cast<char>(levels + 1);
    trailer[30] = static_cast<char>(table >> 8);
    trailer[31] = static_cast<char>(table);
    return bytes + trailer;
}

TEST_F(TDFileUtilsPlistTest, EveryValueTypeBecomesAStringContainerOrNothing)
{
    sandbox.write("bundle/all.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>hero &amp; co</string>
  <key>empty</key><string/>
  <key>count</key><integer>007</integer>
  <key>negative</key><integer>-12</integer>
  <key>ratio</key><real>0.5</real>
  <key>whole</key><real>2.0</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2013-01-01T00:00:00Z</date>
  <key>blob</key><data>AAEC</data>
  <key>frames</key>
  <dict>
    <key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict>
  </dict>
  <key>list</key><array><string>x</string><integer>3</integer><dict/><array/><date>2013-01-01T00:00:00Z</date></array>
</dict>
</plist>)");

    TDDictionary* dict = TDDictionary::createWithContentsOfFile("all.plist");
    ASSERT_NE(nullptr, dict);
    std::vector<std::string> keys;
    for (TDDictElement* element : *dict) {
        keys.push_back(element->getStrKey());
    }
    // "when" and "blob" are absent: a date or data value is dropped together with its key. The
    // other keys keep the order of the file.
    EXPECT_EQ((std::vector<std::string>{"name", "empty", "count", "negative", "ratio", "whole", "yes", "no", "frames",
                                        "list"}),
              keys);

    // Numbers are parsed and written anew, not copied as text: 007 becomes "7" and 2.0 becomes
    // "2". Booleans become "1" and "0".
    const std::pair<const char*, const char*> strings[] = {{"name", "hero & co"}, {"empty", ""},    {"count", "7"},
                                                           {"negative", "-12"},   {"ratio", "0.5"}, {"whole", "2"},
                                                           {"yes", "1"},          {"no", "0"}};
    for (const auto& [key, text] : strings) {
        SCOPED_TRACE(key);
        TDString* value = dynamic_cast<TDString*>(dict->objectForKey(key));
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(text, value->getString());
    }

    auto* frames = dynamic_cast<TDDictionary*>(dict->objectForKey("frames"));
    ASSERT_NE(nullptr, frames);
    auto* frame = dynamic_cast<TDDictionary*>(frames->objectForKey("a.png"));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("{{0,0},{8,8}}", frame->valueForKey("frame")->getString());

    auto* list = dynamic_cast<TDArray*>(dict->objectForKey("list"));
    ASSERT_NE(nullptr, list);
    // The file lists five elements; the date is dropped, while the empty dictionary and the empty
    // array are kept as containers.
    ASSERT_EQ(4u, list->count());
    EXPECT_EQ("x", dynamic_cast<TDString*>(list->objectAtIndex(0))->getString());
    EXPECT_EQ("3", dynamic_cast<TDString*>(list->objectAtIndex(1))->getString());
    EXPECT_NE(nullptr, dynamic_cast<TDDictionary*>(list->objectAtIndex(2)));
    EXPECT_NE(nullptr, dynamic_cast<TDArray*>(list->objectAtIndex(3)));
    // The dictionary has a single reference, and this test does not release it, unlike the one
    // from createWithContentsOfFileThreadSafe below.
    EXPECT_EQ(1u, dict->retainCount());
}

TEST_F(TDFileUtilsPlistTest, BinaryPropertyListsReadAsTheXmlFormDoes)
{
    // Written by an independent writer (Python's plistlib) with the same values as the XML
    // case above, plus a UTF-16 string, an eight-byte integer and a second real.
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    // Stops here if the variable is not set, since the path below builds a std::string from this
    // pointer.
    ASSERT_NE(nullptr, fixtures);
    // The binary data goes under the same .plist name as the XML, so the reader has to tell the
    // two forms apart by their content.
    sandbox.write("bundle/all.plist", test::FileSandbox::read(std::string(fixtures) + "/plist/all.bplist"));

    TDDictionary* dict = TDDictionary::createWithContentsOfFile("all.plist");
    ASSERT_NE(nullptr, dict);
    std::vector<std::string> keys;
    for (TDDictElement* element : *dict) {
        keys.push_back(element->getStrKey());
    }
    EXPECT_EQ((std::vector<std::string>{"name", "empty", "count", "negative", "ratio", "whole", "yes", "no", "frames",
                                        "list", "unicode", "big", "single"}),
              keys);
    // The last character of "unicode" lies beyond U+FFFF: UTF-16 holds it as two surrogates, which
    // must be joined into one four-byte UTF-8 sequence. "big" does not fit in 32 bits.
    const std::pair<const char*, const char*> strings[] = {
        {"name", "hero & co"}, {"empty", ""},  {"count", "7"}, {"negative", "-12"},
        {"ratio", "0.5"},      {"whole", "2"}, {"yes", "1"},   {"no", "0"},
        {"unicode", "\xC3\xA9t\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x90\x9A"},
        {"big", "-9000000000"}, {"single", "0.25"}};
    for (const auto& [key, text] : strings) {
        SCOPED_TRACE(key);
        TDString* value = dynamic_cast<TDString*>(dict->objectForKey(key));
        ASSERT_NE(nullptr, value);
        EXPECT_EQ(text, value->getString());
    }
    auto* frame = dynamic_cast<TDDictionary*>(
        dynamic_cast<TDDictionary*>(dict->objectForKey("frames"))->objectForKey("a.png"));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("{{0,0},{8,8}}", frame->valueForKey("frame")->getString());
    auto* list = dynamic_cast<TDArray*>(dict->objectForKey("list"));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(4u, list->count());  // the date is dropped
}

TEST_F(TDFileUtilsPlistTest, DamagedBinaryPropertyListsAreRefusedWithoutReadingOutOfBounds)
{
    // One array object whose only element refers to itself, then a one-entry offset table
    // and the trailer (offset and reference sizes 1, one object, top 0, table at 10).
    std::string cyclic("bplist00\xA1\x00\x08", 11);
    cyclic += std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x01" + std::string(8, '\0') +
              std::string(7, '\0') + "\x0A";
    // Two objects: an array holding the second twice, which holds the first twice; every
    // level doubles the work of a naive reader.
    std::string doubling("bplist00\xA2\x01\x01\xA2\x00\x00\x08\x0B", 16);
    // The two arrays start at 8 and 11, and the table follows at 14. Each refers back to the
    // other, so the reader reports a cycle before any doubling can grow.
    doubling += std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x02" + std::string(8, '\0') +
                std::string(7, '\0') + "\x0E";
    std::string damaged = cyclic;
    // The file is 43 bytes long and the table is now said to start at 127. The message expected is
    // the trailer's, not the cycle's, so the trailer has to be checked before any object is read.
    damaged[damaged.size() - 1] = '\x7f';  // the offset table lies past the end
    std::string cut = test::FileSandbox::read(std::string(getenv("HARBOUR_FIXTURES")) + "/plist/all.bplist");
    // The trailer is read from the end of the file, so losing five bytes shifts all its fields.
    cut.resize(cut.size() - 5);
    sandbox.write("bundle/cyclic.plist", cyclic);
    sandbox.write("bundle/doubling.plist", doubling);
    // No array here holds itself, so the check for cycles does not stop it; the reader has to
    // count the objects it produces against the file's size.
    sandbox.write("bundle/shared.plist", sharedLevels(40));
    // Each object is referred to once, so neither the cycle check nor the count applies, and only
    // a limit on depth ends the recursion.
    sandbox.write("bundle/deep.plist", nestedArrays(1000));
    sandbox.write("bundle/damaged.plist", damaged);
    sandbox.write("bundle/cut.plist", cut);
    const std::pair<const char*, const char*> cases[] = {
        {"cyclic.plist", "a container holds itself"},
        {"doubling.plist", "a container holds itself"},
        {"shared.plist", "it expands to more objects than it has bytes"},
        {"deep.plist", "it nests too deep"},
        {"damaged.plist", "its trailer is damaged"},
        {"cut.plist", "is damaged"}};
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        TDArray* array = files()->createTDArrayWithContentsOfFile(name);
        // A refused file still gives an array, empty and owned by the caller, so no null check is
        // needed before the release.
        EXPECT_EQ(0u, array->count());
        array->release();
        EXPECT_TRUE(log.contains(message)) << log.text();
        EXPECT_EQ(1, std::count(log.text().begin(), log.text().end(), '\n')) << "a damaged file logs one line";
    }
}

TEST_F(TDFileUtilsPlistTest, ArrayPropertyListsBecomeArrays)
{
    // Neither an XML declaration nor a version attribute is present; the reader accepts the list
    // without them.
    sandbox.write("bundle/list.plist",
                  "<plist><array><string>a</string><real>1.25</real><dict><key>k</key><true/></dict></array></plist>");
    TDArray* array = files()->createTDArrayWithContentsOfFile("list.plist");
    ASSERT_EQ(3u, array->count());
    EXPECT_EQ("1.25", dynamic_cast<TDString*>(array->objectAtIndex(1))->getString());
    EXPECT_EQ("1", dynamic_cast<TDDictionary*>(array->objectAtIndex(2))->valueForKey("k")->getString());
    array->release();
}

TEST_F(TDFileUtilsPlistTest, UnreadablePropertyListsGiveEmptyContainers)
{
    sandbox.write("bundle/broken.plist", "<plist><dict><key>a</key><string>unclosed</dict>");
    // Ten bytes: the binary header is there, but nothing long enough to be a 32-byte trailer. The
    // length is given because the literal holds a NUL.
    sandbox.write("bundle/binary.plist", std::string("bplist00\x00\x01", 10));
    // Well formed, but its top value is an array while the test asks for a dictionary, so the
    // contents are refused by type.
    sandbox.write("bundle/array.plist", "<plist><array/></plist>");
    const std::pair<const char*, const char*> cases[] = {{"missing.plist", "missing.plist cannot be read"},
                                                         {"broken.plist", "not a readable XML property list"},
                                                         {"binary.plist", "binary property list"},
                                                         {"array.plist", "does not hold a <dict>"}};
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        TDDictionary* dict = TDDictionary::createWithContentsOfFileThreadSafe(name);
        ASSERT_NE(nullptr, dict);
        EXPECT_EQ(0u, dict->count());
        // The caller holds the only reference and has to release it, even when the file could not
        // be read.
        EXPECT_EQ(1u, dict->retainCount());
        dict->release();
        EXPECT_TRUE(log.contains(message)) << log.text();
    }
    TDArray* array = files()->createTDArrayWithContentsOfFile("missing.plist");
    EXPECT_EQ(0u, array->count());
    array->release();
}

}  // namespace
}  // namespace tide
