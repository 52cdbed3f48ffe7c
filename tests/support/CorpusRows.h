#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "json/JsonWriter.h"
#include "net/GameServiceRequest.h"
#include "net/ReleaseService.h"
#include "state/scene/PlayerLoadData.h"

// The corpus of sound replies (tests/fixtures/replies/corpus/<request>.json) as a screen's test
// reads it: each row a form of the reply, sent to the screen as the game sends it (the stand-in
// serving it, or the road handing it on), beside what the screen then shows. The test keeps what
// each form shows in a table keyed by the row's "form"; a row the table lacks, or a form of the
// table no row has, fails the test, so a form added to the corpus asks for its screen row. The
// same files the record's corpus test reads, never copies. Header-only; main thread.

namespace tide::test {

// One form of a request's reply.
struct CorpusRow {
    unsigned index = 0;
    std::string form;
    JsonCore::Value data;
    // Null where the row gives none.
    JsonCore::Value notice;
    // Null, "empty", or the earlier reply the row starts after ({"data", "notice"}).
    JsonCore::Value start;

    bool startsEmpty() const { return start.isString() && start.getString() == "empty"; }

    // The reply as the stand-in server gives it, " as written.
    std::string served() const
    {
        JsonCore::Object reply;
        reply["code"] = JsonCore::Value(0);
        reply["data"] = data;
        if (!notice.isNull()) {
            reply["notice"] = notice;
        }
        std::ostringstream text;
        text << JsonCore::Value(reply);
        return text.str();
    }
};

inline std::string corpusFile(const std::string& request)
{
    const char* fixtures = std::getenv("HARBOUR_FIXTURES");
    return std::string(fixtures != nullptr ? fixtures : "tests/fixtures") + "/replies/corpus/" + request + ".json";
}

// The rows of the request's file, in order; a failure naming the file when it does not read.
inline std::vector<CorpusRow> corpusRows(const std::string& request)
{
    std::ifstream file(corpusFile(request), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    JsonCore::Value read;
    read.loadFromString(text.str());
    std::vector<CorpusRow> rows;
    if (read.getType() != JsonCore::kObject || read["rows"].getType() != JsonCore::kArray) {
        ADD_FAILURE() << corpusFile(request) << " holds no \"rows\" array";
        return rows;
    }
    const JsonCore::Array& found = read["rows"].getArray();
    for (unsigned i = 0; i < found.getSize(); ++i) {
        const JsonCore::Value& row = found[i];
        if (row.getType() != JsonCore::kObject) {
            ADD_FAILURE() << request << " row " << i << " is not an object";
            continue;
        }
        const auto member = [&row](const char* key) {
            const auto at = row.getObject().find(key);
            return at != row.getObject().getEnd() ? at->second : JsonCore::Value();
        };
        CorpusRow made;
        made.index = i;
        made.form = member("form").isString() ? member("form").getString() : std::string();
        made.data = member("data");
        made.notice = member("notice");
        made.start = member("start");
        rows.push_back(made);
    }
    return rows;
}

// Hands a reply of the request through the game's road, as one that came from the server: the
// check, the merge into the live record, then target's handler (none without a target). False
// when the road could not read it.
inline bool deliverReply(const std::string& request, const JsonCore::Value& data, const JsonCore::Value& notice,
                         tide::TDObject* target = nullptr, GameServiceResponseHandler handler = nullptr)
{
    connectRepliesToPlayerRecord();
    auto* asked = new GameServiceRequest();
    asked->setName(request);
    if (target != nullptr) {
        asked->setCallback(target, handler, false);
    }
    auto* response = new GameServiceResponse();
    response->setRequest(asked);
    response->setData(data.isNull() ? JsonCore::Value(JsonCore::Object()) : data);
    response->setNotice(notice.isNull() ? JsonCore::Value(JsonCore::Object()) : notice);
    const bool read = ReleaseService::dispatchResponse(response);
    response->release();
    asked->release();
    return read;
}

// The earlier reply a row starts after, through the road into the live record; nothing for a
// row that starts after none.
inline void deliverStart(const std::string& request, const CorpusRow& row)
{
    if (row.start.getType() != JsonCore::kObject) {
        return;
    }
    const auto part = [&row](const char* key) {
        const auto found = row.start.getObject().find(key);
        return found != row.start.getObject().getEnd() ? found->second : JsonCore::Value();
    };
    EXPECT_TRUE(deliverReply(request, part("data"), part("notice"))) << request << " row " << row.index << "'s start";
}

// What a screen shows after one form of a reply, as a test's table names it.
template <typename Shows>
struct ScreenRow {
    const char* form;
    Shows shows;
};

// Runs check(row, shows) on every row of the request's file with what the table says the screen shows after
// it, traced with the request, the row and its form. A row whose form the table lacks, a form the
// table names twice and one no row has each fail.
template <typename Shows, std::size_t N, typename Check>
void forEachRowShown(const std::string& request, const ScreenRow<Shows> (&table)[N], Check check)
{
    std::set<std::string> named;
    for (const ScreenRow<Shows>& entry : table) {
        EXPECT_TRUE(named.insert(entry.form).second) << request << ": the table names \"" << entry.form << "\" twice";
    }
    std::set<std::string> met;
    for (const CorpusRow& row : corpusRows(request)) {
        met.insert(row.form);
        const ScreenRow<Shows>* shown = nullptr;
        for (const ScreenRow<Shows>& entry : table) {
            if (row.form == entry.form) {
                shown = &entry;
            }
        }
        if (shown == nullptr) {
            ADD_FAILURE() << request << " row " << row.index << " (" << row.form << ") has no screen row";
            continue;
        }
        SCOPED_TRACE(request + " row " + std::to_string(row.index) + " (" + row.form + ")");
        check(row, shown->shows);
    }
    for (const std::string& form : named) {
        EXPECT_TRUE(met.count(form) == 1) << request << " has no row \"" << form << "\"";
    }
}

}  // namespace tide::test
