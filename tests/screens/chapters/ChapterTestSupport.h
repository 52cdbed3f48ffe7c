#pragma once

#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RecordingGuide.h"
#include "tests/support/StandinSession.h"
#include "tests/support/StandinServer.h"

namespace chapters_test {

using Names = std::vector<std::string>;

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
// sets them, the screens the chapter opens by name stood in the catalogue.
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
    // What the one open box pop-up was handed, as a line ("mode 0, box 1, status 1, chapter
    // c_test, mission m2"), or how many are open when that is not one.
    static std::string shownBoxPopup();

    // The chapter installed last: the chapter screens are handed it.
    std::string chapterKey;
    tide::test::RecordingGuide guides;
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
    tide::test::StandinSession standin;
    tide::test::StandinServer& server = standin.server;
};

}  // namespace chapters_test
