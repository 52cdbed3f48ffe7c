#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "app/ScreenProbe.h"
#include "data/AchievementTables.h"
#include "engine/layouts/HGVList.h"
#include "shell/common/ScreenCatalogue.h"
#include "state/player/ReplyMerge.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/shell/ShippedTextLookup.h"
#include "tests/support/CorpusRows.h"

// The task frame and its two lists over the demo's tables and returning player and the shipped
// texts, with the task and achievement tables and the player's tasks and achievements as each
// test writes them.
namespace tasks_test {

// Takes the player's load as the game does, once the road has checked and merged it.
class PlayerLoadTaker : public tide::TDObject {
public:
    void onPlayerInit(GameServiceResponse* response)
    {
        loadPlayerInitReply(PlayerLoadData::sharedPlayerLoadData()->record, response->getData(), response->getNotice());
    }
};

class TasksTest : public activities_test::ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // The tables the tests write name keys of their own, which read as themselves.
        shell_test::useShippedTexts();
        m_dailyTasks = DailyTaskTable;
        m_dailyOrder = DailyTaskOrderTable;
        m_achievements = AchievementTable;
    }
    void TearDown() override
    {
        ActivitiesTest::TearDown();
        DailyTaskTable = m_dailyTasks;
        DailyTaskOrderTable = m_dailyOrder;
        AchievementTable = m_achievements;
    }

    // A daily task row of the table: ' for " in its link and awards.
    static JsonCore::Value task(const std::string& key, const std::string& goal, const std::string& link,
                                const std::string& awards = "[{'type':'copper','key':'copper','num':'100'}]")
    {
        JsonCore::Value row = json("{" + link + "}");
        row["key"] = key;
        row["name"] = "@task_" + key;
        row["desc"] = "@task_desc_" + key;
        row["maxNum"] = goal;
        row["awardlist"] = json(awards);
        return row;
    }
    // The daily-task table in this order.
    static void setDailyTasks(const std::vector<JsonCore::Value>& rows)
    {
        DailyTaskTable = JsonCore::Object();
        DailyTaskOrderTable = JsonCore::Array();
        for (const JsonCore::Value& row : rows) {
            const std::string key = RecordView(row)["key"].asText();
            DailyTaskTable[key] = row;
            DailyTaskOrderTable.pushBack(JsonCore::Value(key));
        }
    }
    // The achievement table: key -> grade -> {"name", "desc", "max_step", link, "awardlist"}.
    static void setAchievements(const std::string& table) { AchievementTable = json(table).getObject(); }

    // The returning player with these daily tasks and achievements (' for ").
    static void installTasks(const std::string& dailyTasks, const std::string& achievements = "{}", int level = 12)
    {
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .level(level)
            .section("module", json("{'daily_task':" + dailyTasks + "}"))
            .section("achievement", json(achievements))
            .install();
    }

    // The player as a form of his load leaves him: from nothing, or over the returning player.
    static void loadPlayer(const tide::test::CorpusRow& row)
    {
        if (row.startsEmpty()) {
            record() = PlayerRecord();
        } else {
            installTasks("{}");
        }
        auto* taker = new PlayerLoadTaker();
        EXPECT_TRUE(tide::test::deliverReply("rplayer.init", row.data, row.notice, taker,
                                             gameservice_selector(PlayerLoadTaker::onPlayerInit)));
        taker->release();
    }

    // The rows of the first list under node.
    static std::vector<tide::TDNode*> rowsOf(tide::TDNode* screen)
    {
        HGVList* list = listUnder(screen);
        return list != nullptr ? childrenOf(list->getContainer()) : std::vector<tide::TDNode*>();
    }

    // The first child of the node at the path under root: a button whose tag the screen has set.
    static tide::TDNode* firstChildAt(tide::TDNode* root, std::initializer_list<int> path)
    {
        const std::vector<tide::TDNode*> children = childrenOf(nodeAtPath(root, path));
        return children.empty() ? nullptr : children.front();
    }

    // The pages of the frame of a screen class.
    template <typename Screen>
    static std::vector<Screen*> pagesOf(tide::TDNode* frame)
    {
        std::vector<Screen*> pages;
        for (tide::TDNode* child : childrenOf(frame)) {
            if (auto* page = dynamic_cast<Screen*>(child)) {
                pages.push_back(page);
            }
        }
        return pages;
    }

    // The open task frame's page of a screen class, or null.
    template <typename Screen>
    static Screen* pageOfOpenFrame()
    {
        const std::vector<Screen*> pages = pagesOf<Screen>(findOpenScreen("TaskAchievementBGLayer"));
        return pages.empty() ? nullptr : pages.front();
    }

    // A drag of 40 points that starts on the node and ends away from it: a tap a list ignores.
    void dragFrom(tide::TDNode* node)
    {
        const tide::TDPoint start = viewCentreOf(node);
        touchBegin(start.x, start.y);
        touchMove(start.x, start.y + 20);
        touchMove(start.x, start.y + 40);
        touchEnd(start.x, start.y + 40);
    }

private:
    JsonCore::Object m_dailyTasks;
    JsonCore::Array m_dailyOrder;
    JsonCore::Object m_achievements;
};

}  // namespace tasks_test
