// A ranking from a written row layout on a screen of the headless scene: the place marks of
// ranks at and around the medals, one row a frame in the ranking's order, an empty ranking,
// rows that do not load, and a screen closed while rows are still to come.
#include "shell/kit/RankList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/render/TDLabelProtocol.h"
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
            ++filled;
            if (auto* name = dynamic_cast<tide::TDLabelProtocol*>(row->getChildByTag(10))) {
                name->setString(entry.getObject().find("name")->second.getString().c_str());
            }
        });
        if (list != nullptr) {
            list->setContentSize(tide::TDSize(700, 280));
            screen->addChild(list);
        }
        return list;
    }
    static std::vector<TDNode*> rows(RankList* list)
    {
        std::vector<TDNode*> found;
        if (tide::TDArray* children = list->getContainer()->getChildren()) {
            for (tide::TDObject* child : *children) {
                found.push_back(static_cast<TDNode*>(child));
            }
        }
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
    const Case cases[] = {{1, 0, ""},       {2, 1, ""},   {3, 2, ""},    {4, -1, "4"},
                          {500, -1, "500"}, {0, -1, "0"}, {-2, -1, "-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        TDNode* row = load("rank_row", screen);
        ASSERT_NE(nullptr, row);
        showRankMedal(row, c.rank);
        TDNode* marks = row->getChildByTag(0);
        for (int medal = 0; medal < 3; ++medal) {
            EXPECT_EQ(medal == c.medal, marks->getChildByTag(medal)->isVisible()) << "medal " << medal;
        }
        EXPECT_EQ(c.medal < 0, marks->getChildByTag(3)->isVisible());
        EXPECT_EQ(c.plate, textAt(marks, {3, 1}));
    }
    tide::test::LogCapture log;
    showRankMedal(TDNode::create(), 1);
    showRankMedal(nullptr, 1);
    EXPECT_TRUE(log.contains("rank list: the row has no place marks")) << log.text();
}

TEST_F(RankListTest, RowsComeOneAFrameInTheRankingsOrder)
{
    RankList* list = makeList();
    ASSERT_NE(nullptr, list);
    list->show(ranking(5));
    EXPECT_TRUE(list->isFilling());
    frame();
    frame();
    EXPECT_EQ(1u, rows(list).size());
    frames(4);
    const std::vector<TDNode*> built = rows(list);
    ASSERT_EQ(5u, built.size());
    EXPECT_FALSE(list->isFilling());
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(index, built[index]->getTag());
        EXPECT_EQ("captain " + std::to_string(index + 1), textAt(built[index], {10}));
        EXPECT_EQ(index >= 3, visibleAt(built[index], {0, 3})) << "the plate";
    }
    EXPECT_EQ(5, filled);

    // An empty ranking leaves the rows as they are.
    list->show(JsonCore::Array());
    frames(2);
    EXPECT_EQ(5u, rows(list).size());
    EXPECT_FALSE(list->isFilling());

    // A new ranking replaces them.
    list->show(ranking(2));
    frames(3);
    EXPECT_EQ(2u, rows(list).size());
}

TEST_F(RankListTest, RowsThatDoNotLoadAreSkippedAndTheFillingStillEnds)
{
    RankList* list = makeList("missing_row");
    ASSERT_NE(nullptr, list);
    tide::test::LogCapture log;
    list->show(ranking(3));
    frames(5);
    EXPECT_FALSE(list->isFilling());
    EXPECT_TRUE(rows(list).empty());
    EXPECT_EQ(0, filled);
    EXPECT_TRUE(log.contains("list builder: cell 2 was not made; skipped")) << log.text();
}

TEST_F(RankListTest, ClosingTheScreenStopsTheFilling)
{
    RankList* list = makeList();
    list->show(ranking(50));
    frames(4);
    const int before = filled;
    EXPECT_GT(before, 0);
    tide::TDWeakRef watched(screen);
    screen->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_TRUE(watched.expired());
    frames(5);
    EXPECT_EQ(before, filled);

    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, RankList::create("", nullptr, true, [](TDNode*, const JsonCore::Value&) {}));
    EXPECT_EQ(nullptr, RankList::create("rank_row", nullptr, true, nullptr));
    EXPECT_TRUE(log.contains("rank list: no row layout; no list")) << log.text();
    EXPECT_TRUE(log.contains("rank list: no row fill; no list")) << log.text();
}

}  // namespace
