#pragma once

#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/common/GuideDoor.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace chapters_test {

using Names = std::vector<std::string>;

// The newbie guides: unfinished, armed and shown as a test says; what the chapter screens ask
// of them is noted in order ("arm 3", "show 3", "continue 5").
class RecordingGuides : public GuideDoor {
public:
    bool isShown() override { return shown; }
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    std::string name(int kind) override { return "guide_" + std::to_string(kind); }
    void arm(int kind) override
    {
        armed.insert(kind);
        calls.push_back("arm " + std::to_string(kind));
    }
    void armAndShow(int kind) override
    {
        arm(kind);
        showStep(kind);
    }
    void showStep(int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void continueGuide(int kind, bool playVoice) override { calls.push_back("continue " + std::to_string(kind)); }

    bool shown = false;
    std::set<int> unfinished;
    std::set<int> armed;
    Names calls;
};

// A mission of a test chapter: its table row and, when the player has reached it, its record.
struct Mission {
    std::string key;
    int index = 1;
    int iconType = 1;
    int x = 0;
    int y = 0;
    std::string requires = "0";
    // The player's record; not reached when status is below 0.
    int status = 0;
    int star = 0;
    int attackTimes = 0;
    int limit = 3;
};

// The chapter screens over the built bundle: the demo's tables and texts, the guides as a test
// sets them, the screens the chapter opens stood in the catalogue.
class ChapterScreenTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A chapter of the chapter table ("map_1.png", the demo's map 1920 x 770) with its missions;
    // the player holds it with the missions reached, perfect or not, and the sections given.
    void installChapter(const std::string& key, const std::vector<Mission>& missions, bool perfect = false,
                        const std::string& moreSectionsJson = "{}", int level = 12);
    static JsonCore::Value json(const std::string& text);
    // The floating tip shown now ("" between tips).
    static std::string tip();

    RecordingGuides guides;
    tide::test::CatalogueStandIns standIns;
};

// The chapter screens talking to the stand-in server: its scenario written by the test, the
// game service logged in to it.
class ChapterServerTest : public ChapterScreenTest {
protected:
    void TearDown() override;

    // Answers each request (name → the scenario file's JSON) and logs in to the server.
    void startServer(const std::vector<std::pair<std::string, std::string>>& replies);
    // Lets frames pass until the stand-in has answered every request sent (bounded).
    void settleRequests();
    // How many calls of the request the stand-in has logged.
    int calls(const std::string& name) const;

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
};

}  // namespace chapters_test
