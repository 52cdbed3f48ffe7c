/*
 * Checks reading JSON through views that never change what they look at: a missing or mistyped
 * value reads as a neutral one such as 0 or "". How strictly depends on the moment. While a
 * ReplyInHand lives, a view of its data takes no text for an integer and logs a fault once per
 * field; without one, the same data reads leniently and almost silently. Logged faults are
 * remembered beyond a single view, so the tests that compare whole logs of a reply first call
 * forgetReplyFaults().
 */
#include "shell/kit/RecordView.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/support/LogCapture.h"

namespace {

JsonCore::Value parsed(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

// Writes the whole value as one text, so comparing two such texts finds a change at any depth,
// including a key added with a null value.
std::string written(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

class RecordViewTest : public testing::Test {
protected:
    // The record hangs on a shared instance that outlives the test, so it is put back to an empty
    // one for whichever test comes next.
    void TearDown() override { PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord(); }
};

TEST_F(RecordViewTest, ReadingWhatIsNotThereNeverChangesTheRecord)
{
    PlayerRecord& player = PlayerLoadData::sharedPlayerLoadData()->record;
    player.items["12"] = parsed(R"({"key":"sword","num":2})");
    player.castle = parsed(R"({"lv":3})");
    // Taken before the first read. Indexing a JSON object directly adds a missing key, as the line
    // filling "12" above shows, so a view that looked up "13" that way would leave a trace in this
    // text.
    const std::string itemsBefore = written(JsonCore::Value(player.items));
    const std::string castleBefore = written(player.castle);

    const RecordView items(playerRecord().items);
    EXPECT_EQ(2, items["12"]["num"].asInt());
    EXPECT_EQ(0, items["13"]["num"].asInt());
    EXPECT_TRUE(items["13"].isNull());
    // Going deeper into a number, or by index into an object, gives a null view, so a chain of
    // lookups needs no check at its steps.
    EXPECT_TRUE(items["12"]["num"]["deeper"].isNull());
    EXPECT_TRUE(items["12"].at(0).isNull());
    const RecordView castle(playerRecord().castle);
    EXPECT_EQ(3, castle["lv"].asInt());
    // A missing member reads as 0 and, below, as an empty text.
    EXPECT_EQ(0, castle["lv_cd_endtime"].asInt());
    EXPECT_EQ("", castle["name"].asText());

    EXPECT_EQ(itemsBefore, written(JsonCore::Value(player.items)));
    EXPECT_EQ(castleBefore, written(player.castle));
}

TEST_F(RecordViewTest, ValuesReadAsNumbersAndTextsTheWayTheTablesWriteThem)
{
    const JsonCore::Value row = parsed(
        R"({"int":30,"text":"30","word":"copper","lead":"12abc","frac":2.9,"neg":-2.9,"huge":1e12,"real":"1.25",)"
        R"("flag":true,"none":null,"list":[4,5,6],"object":{"a":1}})");
    // A text gives the number it starts with, so "12abc" is 12 and "copper" is 0. Fractions are
    // cut toward zero: -2.9 becomes -2, not -3. A number too big for an int stops at the largest
    // one, 1e12 giving 2147483647. As text an integer gives its digits but a fraction gives "".
    // The size is 0 for anything but a list or an object.
    const struct {
        const char* key;
        int number;
        const char* text;
        unsigned size;
        double real;
    } cases[] = {
        {"int", 30, "30", 0, 30.0},        {"text", 30, "30", 0, 30.0}, {"word", 0, "copper", 0, 0.0},
        {"lead", 12, "12abc", 0, 12.0},    {"frac", 2, "", 0, 2.9},     {"neg", -2, "", 0, -2.9},
        {"huge", 2147483647, "", 0, 1e12}, {"flag", 0, "", 0, 0.0},     {"none", 0, "", 0, 0.0},
        {"missing", 0, "", 0, 0.0},        {"list", 0, "", 3, 0.0},     {"object", 0, "", 1, 0.0},
        {"real", 1, "1.25", 0, 1.25},
    };
    const RecordView view(row);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.number, view[c.key].asInt());
        EXPECT_EQ(c.real, view[c.key].asDouble());
        EXPECT_EQ(c.text, view[c.key].asText());
        EXPECT_EQ(c.size, view[c.key].size());
    }
    EXPECT_EQ(5, view["list"].at(1).asInt());
    // The list has three entries, so index 3 is the first one past its end.
    EXPECT_TRUE(view["list"].at(3).isNull());
    EXPECT_EQ(1, view["object"]["a"].asInt());
    EXPECT_EQ(0u, view["word"].asArray().getSize());
    // A view of nothing and a null key both lead to a null view instead of a crash.
    EXPECT_TRUE(RecordView()["x"].isNull());
    EXPECT_TRUE(view[nullptr].isNull());
}

TEST_F(RecordViewTest, SectionsKeptAsObjectsAndArraysAreViewedInPlace)
{
    // Here the views are built over an Object and an Array directly, without a Value around them
    // as in the tests above.
    JsonCore::Object cards;
    cards["7"] = parsed(R"({"key":"c_7","level":3})");
    JsonCore::Array lineup;
    lineup.pushBack(JsonCore::Value(7));
    lineup.pushBack(JsonCore::Value(0));
    EXPECT_EQ(1u, RecordView(cards).size());
    EXPECT_EQ("c_7", RecordView(cards)["7"]["key"].asText());
    EXPECT_FALSE(RecordView(cards).isNull());
    EXPECT_EQ(2u, RecordView(lineup).size());
    EXPECT_EQ(7, RecordView(lineup).at(0).asInt());
    // A list has no names to look up, even though it holds the number 7.
    EXPECT_TRUE(RecordView(lineup)["7"].isNull());
    // The lookups above must not have added a card.
    EXPECT_EQ(1u, cards.getSize());
}

TEST_F(RecordViewTest, APlayerEntryIsACopyWithItsKeyAndAMissingOneIsLogged)
{
    JsonCore::Object items;
    items["12"] = parsed(R"({"key":"sword","num":2})");
    // Set beforehand so that the test can tell a key written by the call from one left alone.
    std::string key = "kept";
    JsonCore::Value entry = playerEntryOf("Bag", items, "item", 12, key);
    EXPECT_EQ("sword", key);
    // Changing the returned entry must not reach the player's items, where the count stays 2.
    entry["num"] = JsonCore::Value(9);
    EXPECT_EQ(2, RecordView(items)["12"]["num"].asInt());

    tide::test::LogCapture log;
    key = "kept";
    // For a missing entry the result is null and the key argument keeps what the caller had in it.
    EXPECT_TRUE(playerEntryOf("Bag", items, "item", 13, key).isNull());
    EXPECT_EQ("kept", key);
    EXPECT_TRUE(log.contains("Bag: the player has no item 13"));
}

TEST_F(RecordViewTest, AViewOfTheReplyInHandLogsWhatItReadsPastOncePerField)
{
    // A fault logged earlier in the process would stay silent here, and the exact comparison of
    // the log would fail.
    forgetReplyFaults();
    // In "rooms" the null and the 5 are unlike the first entry, an object, which makes the 2 of 4
    // in the expected line. "prices" is uniform and gives no line.
    const JsonCore::Value data = parsed(
        R"({"opp_list":"none","rooms":[{"id":1},null,{"id":2},5],"prices":[1,2],"award":[],"score":-4,"rank":3})");
    tide::test::LogCapture log;
    {
        // Strict reading lasts as long as this object, hence the block around it. The third
        // argument is the notice, which this reply does not have.
        const ReplyInHand inHand("rmatch.init", &data, nullptr);
        const RecordView reply(data);
        // A screen reads the same list again and again; each fault is one line.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE(reply["opp_list"].asArray().isEmpty());
            // Entries that do not fit still count and keep their index, so the list has four
            // entries and the one at index 1 reads as null.
            EXPECT_EQ(4u, reply["rooms"].asArray().getSize());
            EXPECT_TRUE(reply["rooms"].at(1)["id"].isNull());
            EXPECT_EQ(2u, reply["prices"].size());
            EXPECT_EQ(0u, reply["award"].asObject().getSize());
            EXPECT_EQ(0, reply["score"].asCount());
            EXPECT_EQ(3, reply["rank"].asCount());
            EXPECT_TRUE(reply["missing"].asArray().isEmpty());
        }
    }
    // Four faults read in two passes give four lines, in the order of the first pass. The missing
    // member gives none, since a field left out is not a fault here.
    EXPECT_EQ(
        "Tide: replies: rmatch.init data \"opp_list\" is a text, not a list; read as empty\n"
        "Tide: replies: rmatch.init data \"rooms\" has 2 of 4 entries null or unlike the first; they read as empty\n"
        "Tide: replies: rmatch.init data \"award\" is an array, not an object; read as empty\n"
        "Tide: replies: rmatch.init data \"score\" is -4, read as 0\n",
        log.text());

    // Past its reply a view of the same value is quiet but for a count; one given a source names it.
    tide::test::LogCapture later;
    EXPECT_TRUE(RecordView(data)["opp_list"].asArray().isEmpty());
    EXPECT_EQ(0, RecordView(data)["score"].asCount());
    // A view with a source name reports the list's wrong type even without a reply in hand. The
    // same fields were logged before under rmatch.init, so a fault counts anew under another name.
    const RecordView kept(data, "HighLadderLayer");
    EXPECT_TRUE(kept["opp_list"].asArray().isEmpty());
    EXPECT_EQ(0, kept["score"].asCount());
    EXPECT_EQ(
        "Tide: replies: a reply \"score\" is -4, read as 0\n"
        "Tide: replies: HighLadderLayer \"opp_list\" is a text, not a list; read as empty\n"
        "Tide: replies: HighLadderLayer \"score\" is -4, read as 0\n",
        later.text());
}

TEST_F(RecordViewTest, AReplysValuesReadAsAnotherTypeAreLoggedOnceEachAndReadAsTheNeutralValue)
{
    forgetReplyFaults();
    // "gold" is 2^63, one more than a signed 64-bit integer can hold, and "lv" is the smallest
    // 32-bit integer, which must still read as itself.
    const JsonCore::Value data =
        parsed(R"({"level":"seven","id":"30","rate":"0.5","hp":"lots","flag":true,"none":null,"name":{"a":1},)"
               R"("count":7,"frac":2.5,"part":2.7,"gold":9223372036854775808,"cash":1e300,"lv":-2147483648,)"
               R"("opp_list":[{"rank":"x","name":"A"},{"rank":"y","name":"B"}],)"
               R"("battle_data":{"base":{}},"friend_list":null})");
    const JsonCore::Value notice = parsed(R"({"cards":null,"items":{"9":{"num":"many"}}})");
    tide::test::LogCapture log;
    {
        const ReplyInHand inHand("island.do_fight", &data, &notice);
        const RecordView reply(data);
        const RecordView changes(notice);
        // Results are kept as texts so that integers, doubles, flags and strings fit in one table.
        struct Read {
            std::string got;
            std::string expected;
        };
        // The reads happen while this table is built, from top to bottom, so the order of its rows
        // is the order of the expected log lines. It has to be built while inHand is alive.
        const Read reads[] = {
            {std::to_string(reply["level"].asInt()), "0"},
            {std::to_string(reply["id"].asInt()), "0"},  // a number's text is no integer
            {std::to_string(reply["rate"].asDouble()), "0.500000"},
            {std::to_string(reply["hp"].asCount()), "0"},
            {std::to_string(reply["flag"].asInt()), "0"},
            {std::to_string(reply["none"].asInt()), "0"},  // a null is a member not given: silent
            {reply["name"].asText(), ""},
            {reply["count"].asText(), "7"},                  // an integer is its digits
            {reply["id"].asText(), "30"},                    // ... but a text, read as one on purpose
            {std::to_string(reply["part"].asInt()), "0"},    // nor is a fraction
            {std::to_string(reply["gold"].asCount()), "0"},  // nor a number past the int range
            {std::to_string(reply["cash"].asInt()), "0"},
            {std::to_string(reply["lv"].asInt()), "-2147483648"},
            {reply["count"].asTextOnly(), ""},  // nor digits where a text alone is
            {reply["frac"].asText(), ""},
            {std::to_string(reply["missing"].asInt()), "0"},  // left out: silent
            {std::to_string(reply["opp_list"].at(1)["rank"].asInt()), "0"},
            {std::to_string(reply["opp_list"].at(0)["rank"].asInt()), "0"},
            {std::to_string(reply.required("battle_data").required("base").required("result")["result"].asInt()), "0"},
            {std::to_string(reply.required("error").asInt()), "0"},
            {std::to_string(reply["friend_list"].isAbsent()), "1"},
            {std::to_string(reply["gone"].isAbsent()), "1"},  // left out: silent
            {std::to_string(changes.required("cards").size()), "0"},
            {std::to_string(changes["items"]["9"]["num"].asCount()), "0"},
            {std::to_string(reply["level"]["deeper"].isNull()), "1"},
        };
        // Nothing is read from the reply any more; the loop just compares the texts.
        for (const Read& read : reads) {
            EXPECT_EQ(read.expected, read.got);
        }
    }
    // "rate" has no line, as a text holding a number is accepted for a double. The two bad ranks
    // in "opp_list" share one line, because the path writes [] in place of the index. A missing
    // required member is named with its whole path, and the lookup made on it afterwards adds no
    // second line. The null "cards" was required too, yet stays silent: it is there, only null.
    EXPECT_EQ(
        "Tide: replies: island.do_fight data \"level\" is a text, not an integer; read as 0\n"
        "Tide: replies: island.do_fight data \"id\" is a text, not an integer; read as 0\n"
        "Tide: replies: island.do_fight data \"hp\" is a text, not an integer; read as 0\n"
        "Tide: replies: island.do_fight data \"flag\" is a true or false, not an integer; read as 0\n"
        "Tide: replies: island.do_fight data \"name\" is an object, not a text; read as \"\"\n"
        "Tide: replies: island.do_fight data \"part\" is a fraction, not an integer; read as 0\n"
        "Tide: replies: island.do_fight data \"gold\" is a number past the integer range; read as 0\n"
        "Tide: replies: island.do_fight data \"cash\" is a number past the integer range; read as 0\n"
        "Tide: replies: island.do_fight data \"count\" is an integer, not a text; read as \"\"\n"
        "Tide: replies: island.do_fight data \"frac\" is a fraction, not a text; read as \"\"\n"
        "Tide: replies: island.do_fight data \"opp_list\"[] \"rank\" is a text, not an integer; read as 0\n"
        "Tide: replies: island.do_fight data \"battle_data\" \"base\" \"result\" is missing; read as 0\n"
        "Tide: replies: island.do_fight data \"error\" is missing; read as 0\n"
        "Tide: replies: island.do_fight notice \"items\" \"9\" \"num\" is a text, not an integer; read as 0\n",
        log.text());

    // The record's merge reads copies of the reply's sections, naming the part they are.
    tide::test::LogCapture merged;
    {
        const ReplyInHand inHand("rmarket.buy_rum", &data, &notice);
        const JsonCore::Value base = parsed(R"({"rum":-100})");
        // This value is not reached through the notice, so inReply() is told which part it stands
        // for, and the line names it as such.
        EXPECT_EQ(0, RecordView::inReply(base, "notice \"base\"")["rum"].asCount());
    }
    EXPECT_EQ("Tide: replies: rmarket.buy_rum notice \"base\" \"rum\" is -100, read as 0\n", merged.text());

    // The record and the tables read as ever: silently, the number a text starts with and a
    // fraction truncated.
    tide::test::LogCapture quiet;
    // The same data as above but with no reply in hand: "30" now reads as 30 and 2.7 as 2, where
    // both gave 0 before, and a missing required member is not logged.
    EXPECT_EQ(0, RecordView(data)["level"].asInt());
    EXPECT_EQ(30, RecordView(data)["id"].asInt());
    EXPECT_EQ(2, RecordView(data)["part"].asInt());
    EXPECT_EQ(0, RecordView(data).required("error").asInt());
    EXPECT_EQ(12, RecordView(parsed(R"({"n":"12abc"})"))["n"].asInt());
    EXPECT_EQ("", quiet.text());
}

}  // namespace
