// Each reply as the game's design gives it, in every form the design allows, goes through the
// real road (check, merge, handler) without a line and without a change, and leaves the record
// holding what the design says. The mirror of the generated hostile test: the two walk one table
// of requests. A row starts from the fixture player, from an empty record ("start": "empty") or
// from the fixture player after an earlier sound reply ("start": {"data": ..., "notice": ...}); a
// row that holds nothing says why ("reason").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "net/GameServiceRequest.h"
#include "net/ReleaseService.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/state/RecordView.h"
#include "tests/state/ReplyCorpus.h"
#include "tests/support/LogCapture.h"

namespace {

using JsonCore::Value;
using tide::test::LogCapture;

// The screen that asked: the player load's step fills the record, as the load does.
class CorpusScreen : public tide::TDObject {
public:
    void onReply(GameServiceResponse* response)
    {
        if (response->getRequest()->getName() == "rplayer.init") {
            loadPlayerInitReply(PlayerLoadData::sharedPlayerLoadData()->record, response->getData(),
                                response->getNotice());
        }
    }
};

class ReplyCorpusTest : public tide::test::DeclaredRecordTest {
protected:
    void SetUp() override
    {
        DeclaredRecordTest::SetUp();
        connectRepliesToPlayerRecord();
    }

    // A request that declares nothing of its own: what its reply carries is what every reply may.
    static std::string plainRequest()
    {
        for (const auto& [name, declaration] : ReplyDeclarations::shared().all()) {
            if (declaration.data == nullptr && declaration.notice == nullptr) {
                return name;
            }
        }
        return std::string();
    }

    // A row says what the record then holds, or why it holds nothing the reply changed.
    static std::string holdsSaid(const Value& holds, const Value& reason)
    {
        if (holds.getType() != JsonCore::kObject) {
            return "the row has no \"holds\" object; ";
        }
        if (holds.getObject().getSize() == 0 && (reason.getType() != JsonCore::kString || reason.getString().empty())) {
            return "the row holds nothing and gives no \"reason\"; ";
        }
        return std::string();
    }

    // Sends one row through the road; "" when it passed as it should, else what went wrong.
    std::string sendRow(const std::string& requestName, const Value& row)
    {
        PlayerRecord& live = record();
        live = PlayerRecord();
        if (row.getType() != JsonCore::kObject) {
            return "the row is not an object";
        }
        const auto start = row.getObject().find("start");
        if (start == row.getObject().getEnd() || start->second != Value("empty")) {
            loadFixturePlayer();
        }
        std::string wrong;
        if (start != row.getObject().getEnd() && start->second.getType() == JsonCore::kObject) {
            // A start of its own: the fixture player after an earlier sound reply, so that a row
            // can show what it leaves of a record a success would change.
            Value earlier = start->second;
            const Value earlierData = earlier["data"].isNull() ? Value(JsonCore::Object()) : earlier["data"];
            const std::string logged = sendReply(plainRequest(), earlierData, earlier["notice"]);
            if (!logged.empty()) {
                wrong += "its start logged: " + logged + "; ";
            }
        } else if (start != row.getObject().getEnd() && start->second != Value("empty")) {
            wrong += "its \"start\" is neither \"empty\" nor an earlier reply; ";
        }
        forgetReplyFaults();

        const auto member = [&row](const char* key) {
            const auto found = row.getObject().find(key);
            return found == row.getObject().getEnd() ? Value() : found->second;
        };
        const Value data = member("data");
        Value notice = member("notice");
        if (notice.isNull()) {
            notice.setObject(JsonCore::Object());
        }

        auto* screen = new CorpusScreen();
        auto* request = new GameServiceRequest();
        request->setName(requestName == tide::test::kEveryReply ? plainRequest() : requestName);
        request->setCallback(screen, gameservice_selector(CorpusScreen::onReply), false);
        auto* response = new GameServiceResponse();
        response->setRequest(request);
        response->setData(data);
        response->setNotice(notice);

        LogCapture log;
        const bool read = ReleaseService::dispatchResponse(response);
        const std::vector<std::string> lines = log.linesFrom("replies: ");
        if (!read) {
            wrong += "the road could not read it; ";
        }
        for (const std::string& line : lines) {
            wrong += "line: " + line + "; ";
        }
        if (response->getData() != data) {
            wrong += "the check changed its data to " + tide::test::jsonText(response->getData()) + "; ";
        }
        if (response->getNotice() != notice) {
            wrong += "the check changed its notice to " + tide::test::jsonText(response->getNotice()) + "; ";
        }
        wrong += holdsSaid(member("holds"), member("reason"));
        wrong += tide::test::viewMismatch(tide::test::recordView(live), member("holds"));
        response->release();
        request->release();
        screen->release();
        return wrong;
    }
};

TEST_F(ReplyCorpusTest, EveryReplyTheGameReadsHasItsFileAndEveryFileARequest)
{
    const std::vector<std::string> names = tide::test::repliesRead();
    for (const std::string& name : names) {
        std::string error;
        EXPECT_FALSE(tide::test::readCorpusFile(name, &error).isNull()) << error;
    }
    for (const auto& file : std::filesystem::directory_iterator(tide::test::corpusPath("x").substr(
             0, tide::test::corpusPath("x").size() - std::string("x.json").size()))) {
        const std::string stem = file.path().stem().string();
        if (file.path().extension() == ".json") {
            EXPECT_NE(std::find(names.begin(), names.end(), stem), names.end())
                << stem << " is no request the game reads";
        }
    }
}

TEST_F(ReplyCorpusTest, ANullHoldsOnlyBelowAParentTheRecordHasAndEveryRowSaysWhatItHolds)
{
    const Value view = tide::test::recordView(loadFixturePlayer());
    const struct {
        const char* holds;
        const char* wrong;  // "" where the row passes
    } cases[] = {
        {"{'cards.17': null, 'newCardIds.0': null, 'castle.gone': null}", ""},
        {"{'card.17': null}", "card.17 has no parent"},
        {"{'cards.17.level': null}", "cards.17.level has no parent"},
        {"{'copper.x': null}", "copper.x has no parent"},
        {"{'newCardIds.first': null}", "newCardIds.first has no parent"},
        {"{'coper': null}", "coper has no parent"},
        {"{'cards.3.key': 'card_1001'}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds);
        const std::string wrong = tide::test::viewMismatch(view, tide::test::json(c.holds));
        if (*c.wrong == '\0') {
            EXPECT_EQ("", wrong);
        } else {
            EXPECT_NE(std::string::npos, wrong.find(c.wrong)) << wrong;
        }
    }

    const struct {
        const char* row;
        const char* wrong;
    } rows[] = {
        {"{'data': {'error': 2}}", "no \"holds\" object"},
        {"{'data': {'error': 2}, 'holds': []}", "no \"holds\" object"},
        {"{'data': {'error': 2}, 'holds': {}}", "gives no \"reason\""},
        {"{'data': {'error': 2}, 'holds': {}, 'reason': ''}", "gives no \"reason\""},
        {"{'data': {'error': 2}, 'holds': {}, 'reason': 'a refusal changes nothing'}", ""},
        {"{'start': {'notice': {'cards': {'9': {'lock': 1}}}}, 'data': {'error': 2}, 'holds': {'cards.9.lock': 1}}",
         ""},
        {"{'start': {'notice': {'cards': {'9': {'lock': 'x'}}}}, 'data': {'error': 2}, 'holds': {'cards.9.key': "
         "'card_2001'}}",
         "its start logged"},
        {"{'start': 'fixture', 'data': {'error': 2}, 'holds': {'copper': 125500}}", "neither"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const std::string wrong = sendRow(plainRequest(), tide::test::json(r.row));
        if (*r.wrong == '\0') {
            EXPECT_EQ("", wrong);
        } else {
            EXPECT_NE(std::string::npos, wrong.find(r.wrong)) << wrong;
        }
    }
}

TEST_F(ReplyCorpusTest, EverySoundReplyPassesTheRoadSilentlyAndUnchangedAndHoldsWhatItSays)
{
    for (const std::string& name : tide::test::repliesRead()) {
        std::string error;
        Value corpus = tide::test::readCorpusFile(name, &error);
        if (corpus.isNull()) {
            continue;
        }
        const JsonCore::Array& rows = corpus["rows"].getArray();
        for (unsigned i = 0; i < rows.getSize(); ++i) {
            const std::string form = rows[i].getType() == JsonCore::kObject &&
                                             rows[i].getObject().find("form") != rows[i].getObject().getEnd()
                                         ? rows[i].getObject().find("form")->second.getString()
                                         : std::string();
            EXPECT_EQ("", sendRow(name, rows[i])) << name << " row " << i << " (" << form << ")";
        }
    }
}

}  // namespace
