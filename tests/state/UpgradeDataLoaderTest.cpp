// The hot update end to end against the stand-in server's file server.
#include "state/update/UpgradeDataLoader.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/TDFileUtils.h"
#include "foundation/DownloadedFiles.h"
#include "net/MD5.h"
#include "state/scene/LoginSceneLoadData.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MakeZip.h"

using scene_test::SceneFlowTest;
using tide::test::FileSandbox;

namespace {

// Repeats 23 characters from the seed on: seed 'a' gives 'a' to 'w' and then 'a' again at index
// 23. With the seeds used here, up to 'h', the bytes stay printable, and files of different seed
// and size differ, so a mix-up shows.
std::string bytesOf(int size, char seed)
{
    std::string bytes;
    for (int i = 0; i < size; ++i) {
        bytes += static_cast<char>(seed + i % 23);
    }
    return bytes;
}

// Keeps the server's list in server_list and mirrors it to the file server on each publish. The
// fixture owns one loader, made by run when there is none; a test that wants a fresh check
// releases it and sets it to null first.
class HotUpdateTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        tide::test::loadStartupTexts();
        // The file server serves the folder only when it is there at start.
        sandbox.write(sandbox.root() + "scenario/cdn/.keep", "");
        startServer();
        listName("checksum.json");
        sandbox.write(scenario + "cdn.json", "{}");  // every file call is logged
    }
    void TearDown() override
    {
        // A test may end without a loader. Where there is one, it goes before the base class takes
        // down what it works with.
        if (loader != nullptr) {
            loader->release();
        }
        SceneFlowTest::TearDown();
    }
    // The failed download's dialog as the player reads it.
    static std::string notDownloaded(const std::string& name)
    {
        return "The new content could not be downloaded (" + name + ").\nPlease check your connection and try again.";
    }
    void listName(const std::string& name)
    {
        // The client learns the list's name from this reply, so writing it again changes what the
        // next check asks for. The v7 is what cdnVersion must hold after a check.
        reply("game.load", "{'code':0,'data':{'cdn_url':'${cdn_url}','cdn_version':'v7','checksum':'" + name + "'}}");
    }
    // A file on the file server, listed with its checksum (or the given one).
    void serve(const std::string& name, const std::string& bytes, std::string sum = "")
    {
        sandbox.write(scenario + "cdn/" + name, bytes);
        // An empty sum means the true digest of the bytes; a given one lets a test list a file
        // whose content can never match.
        server_list[name] = JsonCore::Value(sum.empty() ? md5HexDigest(bytes) : sum);
        publishList();
    }
    // Writes the whole list anew. A test that changes server_list directly must call this before
    // the file server shows the change.
    void publishList()
    {
        sandbox.write(scenario + "cdn/checksum.json", tide::test::jsonText(JsonCore::Value(server_list)));
    }
    std::string downloadDir() { return sandbox.dataPath() + "download/"; }
    // Runs a check until it is loaded or a dialog opens; the doneCount values seen.
    std::vector<int> run()
    {
        if (loader == nullptr) {
            loader = new UpgradeDataLoader();
        }
        std::vector<int> seen;
        loader->startLoading();
        // A dialog ends the wait too, as a failed check opens one and never becomes loaded. Counts
        // are looked at between steps, so a value that is replaced within one callback is not
        // seen.
        EXPECT_TRUE(stepUntil([&] {
            if (seen.empty() || seen.back() != loader->doneCount) {
                seen.push_back(loader->doneCount);
            }
            return loader->isLoaded() || !screens.dialogs.empty();
        }));
        return seen;
    }
    // The file calls logged so far: "name range".
    std::vector<std::string> fileCalls()
    {
        std::vector<std::string> found;
        for (const std::string& line : server.logLines()) {
            JsonCore::Value call;
            call.loadFromString(line);
            // The server logs other requests as well. A file asked for without a range leaves the
            // second part empty, which is why expected entries end in a space.
            if (call["kind"].getString() == "file") {
                found.push_back(call["name"].getString() + " " + call["range"].getString());
            }
        }
        return found;
    }

    JsonCore::Object server_list;
    UpgradeDataLoader* loader = nullptr;
};

TEST_F(HotUpdateTest, ChangedFilesAreFetchedCheckedStoredAndRecorded)
{
    const std::string same = bytesOf(50, 'a');
    serve("same.txt", same);
    serve("a.txt", bytesOf(100, 'b'));
    serve("sub/dir/b.txt", bytesOf(200, 'c'));
    serve("c.txt", bytesOf(300, 'd'));
    serve("d.txt", bytesOf(400, 'e'));
    // The application's own list knows same.txt as it is, and a file the server no longer lists.
    sandbox.write("bundle/download/checksum_and.json",
                  "{\"same.txt\":\"" + md5HexDigest(same) + "\",\"gone.txt\":\"00\"}");

    // The list is asked for at 1 and the files start at 2. The values fit 90 shared over the files
    // and rounded down: with four files 2 + 22.5 gives 24, then 47, 69 and 92.
    const std::vector<int> seen = run();
    // 92 after the fourth file turns into 100 in the same callback, the queue being empty.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 24, 47, 69, 100}), seen);
    // Files are fetched in order of name, not in the order served. same.txt is not asked for
    // because its listed checksum already matches the application's own.
    EXPECT_EQ((std::vector<std::string>{"checksum.json ", "a.txt ", "c.txt ", "d.txt ", "sub/dir/b.txt "}),
              fileCalls());
    EXPECT_EQ(bytesOf(200, 'c'), FileSandbox::read(downloadDir() + "sub/dir/b.txt"));
    EXPECT_FALSE(FileSandbox::exists(downloadDir() + "same.txt"));
    EXPECT_FALSE(FileSandbox::exists(downloadDir() + "ServerChecksum/checksum.json"));
    EXPECT_EQ((std::set<std::string>{"a.txt", "c.txt", "d.txt", "sub/dir/b.txt"}),
              std::set<std::string>(downloadedFiles.begin(), downloadedFiles.end()));
    JsonCore::Value recorded;
    recorded.loadFromString(FileSandbox::read(downloadDir() + "checksum.json"));
    EXPECT_EQ(md5HexDigest(bytesOf(400, 'e')), recorded["d.txt"].getString());
    // Only the four fetched files are recorded; same.txt and gone.txt stay out although the
    // application's list names them.
    EXPECT_EQ(4u, recorded.getObject().getSize());
    EXPECT_EQ("v7", LoginSceneLoadData::sharedLoginSceneLoadData()->cdnVersion);

    // Within the hour the next check is loaded at once and asks the file server nothing.
    loader->release();
    loader = nullptr;
    const std::size_t calls = fileCalls().size();
    // No 1 appears between 0 and 100 because the list is not even asked for.
    EXPECT_EQ((std::vector<int>{0, 100}), run());
    EXPECT_EQ(calls, fileCalls().size());
    // A skipped check must still know the files stored earlier.
    EXPECT_EQ(4u, downloadedFiles.size());

    // A later check finds everything stored: the lists are read and nothing is fetched.
    lastHotUpdateCheckTime -= 3600;
    loader->release();
    loader = nullptr;
    // The 1 is back because the list is read again; the 2 is missing because no file needs
    // fetching. The one extra call below is the list.
    EXPECT_EQ((std::vector<int>{0, 1, 100}), run());
    EXPECT_EQ(calls + 1, fileCalls().size());
}

TEST_F(HotUpdateTest, ABrokenTransferResumesFromItsPartFileAndStartsOverWhenTheServerWillNotResume)
{
    const std::string whole = bytesOf(1000, 'f');
    serve("f.bin", whole);
    serve("g.bin", bytesOf(600, 'g'));
    // Replies in an array are used up in turn. f.bin is cut after 500 bytes and then served
    // normally; g.bin first ignores the range it is asked for and is then served normally.
    sandbox.write(scenario + "cdn.json",
                  "{\"f.bin\": [{\"$fail\": \"cut\", \"bytes\": 500}, {}],"
                  " \"g.bin\": [{\"$ignore_range\": true}, {}]}");
    // Bytes of g.bin kept from an earlier check.
    sandbox.write(sandbox.dataPath() + "part/g.bin.part", bytesOf(600, 'g').substr(0, 300));

    run();
    ASSERT_TRUE(loader->isLoaded());
    // f.bin goes on at byte 500, where it was cut. g.bin asks from byte 300 because of the kept
    // part, and when the range is not honoured it is asked for again from the start.
    EXPECT_EQ((std::vector<std::string>{"checksum.json ", "f.bin ", "f.bin bytes=500-", "g.bin bytes=300-", "g.bin "}),
              fileCalls());
    EXPECT_EQ(whole, FileSandbox::read(downloadDir() + "f.bin"));
    EXPECT_EQ(bytesOf(600, 'g'), FileSandbox::read(downloadDir() + "g.bin"));
    EXPECT_FALSE(FileSandbox::exists(sandbox.dataPath() + "part/f.bin.part"));
    EXPECT_FALSE(FileSandbox::exists(sandbox.dataPath() + "part/g.bin.part"));
}

TEST_F(HotUpdateTest, EveryFailureEndsInTheDialogNamingWhatFailed)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string dialog;
        std::size_t fileCalls;  // including the list
    };
    // Counts include the list: 1 + 4 tries of a failing transfer make 5, 1 + 10 mismatches make
    // 11, and a file that arrives but cannot be stored or unpacked makes 1 + 1. An unusable list
    // is asked for 3 times before the dialog, and an unsafe list name is never asked for.
    const Case cases[] = {
        {"a transfer failing four times",
         [this] {
             serve("x.bin", "xx");
             // A single object in place of an array answers every call for the file, so no retry
             // can succeed.
             sandbox.write(scenario + "cdn.json",
                           "{\"x.bin\": {\"$fail\": \"status\", \"status\": 503, \"body\": \"busy\"}}");
         },
         notDownloaded("x.bin"), 5},
        {"ten checksum mismatches", [this] { serve("y.bin", "yy", std::string(32, '0')); }, notDownloaded("y.bin"), 11},
        {"a verified file that cannot be written",
         [this] {
             serve("z.bin", "zz");
             // Writing a file below z.bin makes z.bin a folder, so the download passes its
             // checksum and then fails at the last step.
             sandbox.write(downloadDir() + "z.bin/inside", "a folder where the file goes");
         },
         notDownloaded("z.bin"), 2},
        {"an unsafe list name", [this] { listName("../checksum.json"); }, tide::test::shippedText("@connect_error_2"),
         0},
        {"a stored archive that does not unpack", [this] { serve("bad.zip", "not an archive"); },
         notDownloaded("bad.zip"), 2},
        {"a list archive that does not unpack",
         [this] {
             listName("checksum.json.zip");
             sandbox.write(scenario + "cdn/checksum.json.zip", "not an archive");
         },
         tide::test::shippedText("@connect_error_2"), 3},
        {"a list name without a plain list",
         [this] {
             listName("other.json");
             serve("other.json", "{}");
         },
         tide::test::shippedText("@connect_error_2"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Entries of earlier cases would be fetched again and fail first. The resets come before
        // arrange, which may replace the list name or the server's behaviour.
        server_list.clear();
        sandbox.write(scenario + "cdn.json", "{}");
        listName("checksum.json");
        publishList();
        c.arrange();
        const std::size_t before = fileCalls().size();
        // Makes the last check lie far back; within the hour the loader would count as loaded
        // without asking the server anything.
        lastHotUpdateCheckTime = 0;
        if (loader != nullptr) {
            loader->release();
        }
        loader = nullptr;
        // run stops as soon as a dialog is open, so one left from the case before would end this
        // check before it began.
        screens.closeAll();
        screens.dialogTexts.clear();
        run();
        EXPECT_FALSE(loader->isLoaded());
        ASSERT_EQ(1u, screens.dialogTexts.size());
        EXPECT_EQ(c.dialog, screens.dialogTexts[0]);
        EXPECT_EQ(c.fileCalls, fileCalls().size() - before);
    }
    // Neither the file that could not be written nor the archive that did not unpack is recorded.
    const std::string recorded = FileSandbox::read(downloadDir() + "checksum.json");
    EXPECT_EQ(std::string::npos, recorded.find("z.bin"));
    EXPECT_EQ(std::string::npos, recorded.find("bad.zip"));
}

TEST_F(HotUpdateTest, TheListAndZippedFilesAreUnpackedIntoTheDownloadFolder)
{
    const std::string data = bytesOf(700, 'h');
    const std::string pack = sandbox.root() + "pack.zip";
    // The entry has no folder of its own; it is unpacked beside its archive, which is why the data
    // is later read from pack/data.bin.
    ASSERT_TRUE(tide::test::makeZip(pack, {{"data.bin", data}}));
    serve("pack/data.bin.zip", FileSandbox::read(pack));
    serve("plain.txt", "plain");
    // The list itself comes as an archive whose entry is the plain list.
    listName("checksum.json.zip");
    // Packs server_list as it stands now, so it has to come after the last serve; a file added
    // later would be missing from the archive.
    ASSERT_TRUE(tide::test::makeZip(scenario + "cdn/checksum.json.zip",
                                    {{"checksum.json", tide::test::jsonText(JsonCore::Value(server_list))}}));

    // Two files share the 90, so the first one brings 2 + 45 = 47.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 47, 100}), run());
    ASSERT_TRUE(loader->isLoaded());
    EXPECT_EQ((std::vector<std::string>{"checksum.json.zip ", "pack/data.bin.zip ", "plain.txt "}), fileCalls());
    EXPECT_EQ(data, FileSandbox::read(downloadDir() + "pack/data.bin"));
    EXPECT_FALSE(FileSandbox::exists(downloadDir() + "pack/data.bin.zip"));
    EXPECT_FALSE(FileSandbox::exists(downloadDir() + "ServerChecksum/checksum.json.zip"));
    EXPECT_FALSE(FileSandbox::exists(downloadDir() + "ServerChecksum/checksum.json"));
    // The archive's name is what the lists know.
    JsonCore::Value recorded;
    recorded.loadFromString(FileSandbox::read(downloadDir() + "checksum.json"));
    // The digest is that of the archive, not of its content. The next check can then compare it
    // with the server's list although the archive itself has been deleted.
    EXPECT_EQ(md5HexDigest(FileSandbox::read(pack)), recorded["pack/data.bin.zip"].getString());
    EXPECT_EQ((std::set<std::string>{"pack/data.bin.zip", "plain.txt"}),
              std::set<std::string>(downloadedFiles.begin(), downloadedFiles.end()));
}

TEST_F(HotUpdateTest, TheListIsAskedForTwelveTimesAtMostAndThePlayerAfterEveryThirdFailure)
{
    sandbox.write(scenario + "cdn.json", "{\"checksum.json\": {\"$fail\": \"status\", \"status\": 503}}");
    // Returns at the first dialog, after three failed calls.
    run();
    for (std::size_t asked : {3u, 6u, 9u}) {
        SCOPED_TRACE(asked);
        EXPECT_EQ(asked, fileCalls().size());
        ASSERT_EQ(1u, screens.dialogTexts.size());
        EXPECT_EQ(tide::test::shippedText("@connect_error_2"), screens.dialogTexts[0]);
        screens.dialogTexts.clear();
        // Each press starts another round of three calls. The wait ends with the next dialog,
        // which after the third press is the final one.
        screens.press();
        ASSERT_TRUE(stepUntil([&] { return !screens.dialogs.empty(); }));
    }
    EXPECT_EQ(12u, fileCalls().size());
    ASSERT_EQ(1u, screens.dialogTexts.size());
    // After 4 rounds of 3 the text changes from the connection question to the failed download,
    // and the count is still 1, where the list is asked for.
    EXPECT_EQ(notDownloaded("checksum.json"), screens.dialogTexts[0]);
    EXPECT_EQ(1, loader->doneCount);
    // Its button goes back to the login.
    screens.press();
    EXPECT_EQ(1, screens.reloads);
    // The button of this last dialog starts no further round, so the number of calls stays at 12.
    EXPECT_EQ(12u, fileCalls().size());
}

TEST_F(HotUpdateTest, AnUnsafeNameInTheServerListIsSkippedWithALogLine)
{
    serve("ok.txt", "fine");
    // Put into the list directly because serve would also write a file under this name, outside
    // the file server's folder.
    server_list["../escape.txt"] = JsonCore::Value("0123");
    server_list["/abs.txt"] = JsonCore::Value("0123");
    publishList();
    tide::test::LogCapture log;
    run();
    // A bad name costs only its own entry and the rest of the update goes through, unlike a bad
    // name for the list itself, which ends in a dialog.
    EXPECT_TRUE(loader->isLoaded());
    EXPECT_EQ((std::vector<std::string>{"checksum.json ", "ok.txt "}), fileCalls());
    EXPECT_TRUE(log.contains("skipping the unsafe name \"../escape.txt\"")) << log.text();
    EXPECT_TRUE(log.contains("skipping the unsafe name \"/abs.txt\""));
}

}  // namespace
