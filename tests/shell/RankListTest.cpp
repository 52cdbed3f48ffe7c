// A ranking from a written row layout on a screen of the headless scene: the place marks of
// ranks at and around the medals, only the rows in view made for rankings of none to 100,000
// entries, in the ranking's order, an empty ranking, and rows that do not load.
#include "shell/kit/RankList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/render/TDLabelProtocol.h"
#include "shell/kit/OnDemandList.h"
#include "tests/shell/KitTestSupport.h"
#include "tests/support/LogCapture.h"

using tide::TDNode;

namespace {

// The medals 0/0 to 0/2, the plate 0/3 with its label 0/3/1, the name 10.
const char kRankRow[] = R"({"root": {"class": "TDNode", "properties": {"contentSize": [700, 60]}, "children": [
    {"class": "TDNode", "properties": {"tag": 0}, "children": [
      {"class": "TDNode", "properties": {"tag": 0, "visible": false}},
      {"class": "TDNode", "properties": {"tag": 1, "visible": false}},
      {"class": "TDNode", "properties": {"tag": 2, "visible": false}},
      {"class": "TDNode", "properties": {"tag": 3, "visible": false}, "children": [
        {"class": "TDLabelTTF", "properties": {"tag": 1, "string": ""}}]}]},
    {"class": "TDLabelTTF", "properties": {"tag": 10, "string": ""}}]}})";

// Entry i holds rank i + 1 and the name "captain i+1", so a test can work out a row's texts from
// its index. A count of 0 gives an empty array.
JsonCore::Array ranking(int count)
{
    JsonCore::Array entries;
    for (int rank = 1; rank <= count; ++rank) {
        JsonCore::Value entry;
        entry["rank"] = rank;
        entry["name"] = "captain " + std::to_string(rank);
        entries.pushBack(entry);
    }
    return entries;
}

class RankListTest : public tide::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeLayout("rank_row", kRankRow);
    }

    RankList* makeList(const char* layout = "rank_row")
    {
        RankList* list = RankList::create(layout, screen, true, [this](TDNode* row, const JsonCore::Value& entry) {
            // Counts the rows handed to the fill, which lets a test tell how many were made
            // without looking into the list.
            ++filled;
            // The label is reached through its text interface, so the row's name may be any node
            // class that implements it.
            if (auto* name = dynamic_cast<tide::TDLabelProtocol*>(row->getChildByTag(10))) {
                name->setString(entry.getObject().find("name")->second.getString().c_str());
            }
        });
        if (list != nullptr) {
            // The height is set before a ranking is shown, as it decides how many rows are in
            // view: 280 / 60 is 4.67, so five rows are at least partly visible.
            list->setContentSize(tide::TDSize(700, 280));
            screen->addChild(list);
        }
        return list;
    }
    // The rows made, by their tags.
    static std::vector<TDNode*> rows(RankList* list)
    {
        std::vector<TDNode*> found;
        // A container that never had a child may have no array at all; the result is then empty.
        if (tide::TDArray* children = list->getContainer()->getChildren()) {
            for (tide::TDObject* child : *children) {
                found.push_back(static_cast<TDNode*>(child));
            }
        }
        // Children need not stand in the ranking's order once scrolling has made and dropped rows.
        // The tag is the row's index from 0, so sorting by it restores that order.
        std::sort(found.begin(), found.end(), [](TDNode* a, TDNode* b) { return a->getTag() < b->getTag(); });
        return found;
    }

    int filled = 0;
};

TEST_F(RankListTest, TheFirstThreePlacesShowTheirMedalAndOthersThePlateWithTheNumber)
{
    struct Case {
        int rank;
        int medal;  // the medal shown, -1 for the plate
        const char* plate;
    };
    // Ranks 3 and 4 are the edge between medal and plate. Ranks 0 and -2 lie below the first
    // medal; they must show the plate with their number as it is and not be taken for a medal
    // index.
    const Case cases[] = {{1, 0, ""},       {2, 1, ""},   {3, 2, ""},    {4, -1, "4"},
                          {500, -1, "500"}, {0, -1, "0"}, {-2, -1, "-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // A new row for every rank starts with its marks hidden, so a mark shown for the rank
        // before cannot make this one pass.
        TDNode* row = load("rank_row", screen);
        ASSERT_NE(nullptr, row);
        showRankMedal(row, c.rank);
        TDNode* marks = row->getChildByTag(0);
        for (int medal = 0; medal < 3; ++medal) {
            EXPECT_EQ(medal == c.medal, marks->getChildByTag(medal)->isVisible()) << "medal " << medal;
        }
        EXPECT_EQ(c.medal < 0, marks->getChildByTag(3)->isVisible());
        // For a medal the plate's label keeps the layout's empty string; for rank 4 it reads "4".
        EXPECT_EQ(c.plate, textAt(marks, {3, 1}));
    }
    tide::test::LogCapture log;
    // A node without the marks' parent and a null row must both be survived.
    showRankMedal(TDNode::create(), 1);
    showRankMedal(nullptr, 1);
    EXPECT_TRUE(log.contains("rank list: the row has no place marks")) << log.text();
}

TEST_F(RankListTest, OnlyTheRowsInViewAreMadeInTheRankingsOrder)
{
    struct Case {
        int entries;
        int rows;  // made: the rows in view (280 / 60 points) and the one below
    };
    // Rankings of 10,000 and 100,000 make the same six rows, five in view and one below, so the
    // work follows the view and not the length. With 1 or 5 entries the ranking itself is the
    // limit.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 5}, Case{10000, 6}, Case{100000, 6}}) {
        SCOPED_TRACE(c.entries);
        RankList* list = makeList();
        ASSERT_NE(nullptr, list);
        // The counter belongs to the fixture and would otherwise add up over the cases.
        filled = 0;
        list->show(ranking(c.entries));
        frame();
        const std::vector<TDNode*> made = rows(list);
        ASSERT_EQ(static_cast<std::size_t>(c.rows), made.size());
        // Equal counts mean that no row was filled twice.
        EXPECT_EQ(c.rows, filled);
        EXPECT_EQ(static_cast<unsigned>(c.entries), list->getEntries().getSize());
        for (int index = 0; index < c.rows; ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(index, made[index]->getTag());
            EXPECT_EQ("captain " + std::to_string(index + 1), textAt(made[index], {10}));
            // Index 3 is rank 4, the first without a medal.
            EXPECT_EQ(index >= 3, visibleAt(made[index], {0, 3})) << "the plate";
        }
        if (c.entries > 0) {
            // The container is as tall as the whole ranking although few rows exist: 100,000
            // entries give 6,000,000 points, which a float still holds exactly.
            EXPECT_FLOAT_EQ(60.0f * c.entries, list->getContainer()->getContentSize().height);
        }
        list->removeFromParentAndCleanup(true);
    }

    // Far down, the rows there are made, with their own places, and the first ones go.
    RankList* list = makeList();
    list->show(ranking(10000));
    list->rows()->scrollTo(5000);
    const std::vector<TDNode*> made = rows(list);
    ASSERT_FALSE(made.empty());
    // Scrolling to index 5000 also makes the row just above it, hence 4999 as the lowest tag.
    // Indexes count from 0 and places from 1, so the row at 5000 shows place 5001.
    EXPECT_EQ(4999, made.front()->getTag());
    EXPECT_EQ("captain 5001", textAt(list->rows()->itemAt(5000), {10}));
    EXPECT_EQ("5001", textAt(list->rows()->itemAt(5000), {0, 3, 1}));

    // An empty ranking leaves the rows as they are; a new ranking shows from the top.
    list->show(JsonCore::Array());
    frame();
    EXPECT_EQ(10000u, list->getEntries().getSize());
    EXPECT_EQ(made.size(), rows(list).size());
    list->show(ranking(2));
    frame();
    // The rows made around index 5000 have to go, or more than two would be found.
    ASSERT_EQ(2u, rows(list).size());
    EXPECT_EQ("captain 1", textAt(rows(list)[0], {10}));
}

TEST_F(RankListTest, RowsThatDoNotLoadLeaveTheListEmptyWithALine)
{
    RankList* list = makeList("missing_row");
    // Creating the list succeeds although its row layout does not exist; the failure shows when a
    // ranking is given to it.
    ASSERT_NE(nullptr, list);
    tide::test::LogCapture log;
    list->show(ranking(3));
    frames(2);
    EXPECT_TRUE(rows(list).empty());
    EXPECT_EQ(0, filled);
    // An empty layout name and a null fill are refused at creation, each with its own log line
    // checked below.
    EXPECT_EQ(nullptr, RankList::create("", nullptr, true, [](TDNode*, const JsonCore::Value&) {}));
    EXPECT_EQ(nullptr, RankList::create("rank_row", nullptr, true, nullptr));
    EXPECT_TRUE(log.contains("on-demand list: none of the first items could be made; the list of 3 stays empty"))
        << log.text();
    EXPECT_TRUE(log.contains("rank list: no row layout; no list")) << log.text();
    EXPECT_TRUE(log.contains("rank list: no row fill; no list")) << log.text();
}

}  // namespace
