#include "shell/login/ChooseServerLayer.h"

#include "engine/core/TDUserDefault.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/login/LoginLayer.h"
#include "state/player/RecordReading.h"
#include "state/scene/LoginSceneLoadData.h"
#include "tests/login/LoginTestSupport.h"

namespace {

class ChooseServerLayerTest : public login_test::LoginRoadTest {
protected:
    LoginSceneLoadData* login() { return LoginSceneLoadData::sharedLoginSceneLoadData(); }
    // The account's servers: id, name and status each.
    void useServers(const std::vector<std::tuple<int, std::string, int>>& list)
    {
        login()->allServers = JsonCore::Object();
        for (const auto& [id, name, status] : list) {
            JsonCore::Value entry{JsonCore::Object()};
            entry["server_id"] = JsonCore::Value(id);
            entry["name"] = JsonCore::Value(name);
            entry["status"] = JsonCore::Value(status);
            login()->allServers[std::to_string(id)] = entry;
        }
    }
    ChooseServerLayer* open(tide::TDNode* parent = nullptr)
    {
        ChooseServerLayer* layer = openScreen<ChooseServerLayer>(parent != nullptr ? parent : scene);
        frame();
        return layer;
    }
    static std::string headerName(ChooseServerLayer* layer)
    {
        auto* label = dynamic_cast<tide::TDLabelTTF*>(nodeAt(layer->getCurServerNode(), {3}));
        return label != nullptr ? label->getString() : "(none)";
    }
    // The menu item of the cell showing the server at that display index.
    static tide::TDNode* cellItem(ChooseServerLayer* layer, int index)
    {
        for (tide::TDObject* row : *layer->getServerList()->getContainer()->getChildren()) {
            for (tide::TDObject* cell : *static_cast<tide::TDNode*>(row)->getChildren()) {
                tide::TDNode* item = nodeAt(static_cast<tide::TDNode*>(cell), {0, 0});
                item = item != nullptr ? item->getChildByTag(index) : nullptr;
                if (item != nullptr) {
                    return item;
                }
            }
        }
        return nullptr;
    }
    static std::vector<std::string> shownOrder(ChooseServerLayer* layer)
    {
        std::vector<std::string> names;
        const JsonCore::Array& servers = layer->getServers();
        for (auto it = servers.getBegin(); it != servers.getEnd(); ++it) {
            names.push_back(record_reading::stringOf(*it, "name"));
        }
        return names;
    }
};

TEST_F(ChooseServerLayerTest, TheRecommendedServerHeadsTheListWhenNoneWasEntered)
{
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_EQ(1, layer->getDefaultServerId());
    EXPECT_TRUE(layer->getRecommendTitle()->isVisible());
    EXPECT_FALSE(layer->getLastTitle()->isVisible());
    EXPECT_EQ("Saltmarsh Quay", headerName(layer));
    EXPECT_TRUE(nodeAt(layer->getCurServerNode(), {1, 1})->isVisible());
    EXPECT_FALSE(nodeAt(layer->getCurServerNode(), {2})->isVisible());
    EXPECT_FALSE(nodeAt(layer->getCurServerNode(), {4})->isVisible());
}

TEST_F(ChooseServerLayerTest, TheLastServerEnteredHeadsTheListWhileItIsListed)
{
    const struct {
        int stored;
        int shown;
        bool last;
    } cases[] = {{2, 2, true}, {9, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("player_TopServerID", c.stored);
        ChooseServerLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(c.shown, layer->getDefaultServerId());
        EXPECT_EQ(c.last, layer->getLastTitle()->isVisible());
        EXPECT_EQ(!c.last, layer->getRecommendTitle()->isVisible());
        layer->closeNow();
    }
}

TEST_F(ChooseServerLayerTest, ServersAreSortedByStatusTwoToARow)
{
    useServers({{1, "a", 2}, {2, "b", 0}, {3, "c", 1}, {4, "d", 0}, {5, "e", 2}});
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ((std::vector<std::string>{"b", "d", "c", "a", "e"}), shownOrder(layer));
    tide::TDArray* rows = layer->getServerList()->getContainer()->getChildren();
    ASSERT_EQ(3u, rows->count());
    std::vector<unsigned> cells;
    for (tide::TDObject* row : *rows) {
        cells.push_back(static_cast<tide::TDNode*>(row)->getChildrenCount());
    }
    EXPECT_EQ((std::vector<unsigned>{2, 2, 1}), cells);
}

TEST_F(ChooseServerLayerTest, ACellChoosesItsServerAndTheLoginScreenShowsIt)
{
    LoginLayer* loginLayer = openScreen<LoginLayer>(scene);
    ASSERT_NE(loginLayer, nullptr);
    ChooseServerLayer* layer = open(loginLayer);
    ASSERT_NE(layer, nullptr);
    tide::TDWeakRef alive(layer);
    press(cellItem(layer, 1));  // statuses 1, 2: the second cell is server 2
    EXPECT_EQ(2, login()->selectedServerId);
    EXPECT_STREQ("Lantern Reach", loginLayer->getServerNameLabel()->getString());
    frames(20);
    drainPool();
    EXPECT_TRUE(alive.expired());
}

TEST_F(ChooseServerLayerTest, ATapEndingADragOfTheListChoosesNothing)
{
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Inside the list (110, 95) to (810, 355) in GL points; view points start at the top.
    touchBegin(300, 640 - 300);
    touchMove(300, 640 - 250);
    press(cellItem(layer, 1));
    touchEnd(300, 640 - 250);
    EXPECT_EQ(1, login()->selectedServerId);
}

TEST_F(ChooseServerLayerTest, BackClosesWithoutChangingTheChoice)
{
    login()->selectedServerId = 2;
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    tide::TDWeakRef alive(layer);
    press(findButton(layer, "Back"));
    frames(20);
    drainPool();
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(2, login()->selectedServerId);
}

TEST_F(ChooseServerLayerTest, AnEmptyListStoresNothingAndAnUnknownStatusShowsNoMark)
{
    useServers({});
    login()->selectedServerId = 4;
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getRecommendTitle()->isVisible());
    EXPECT_FALSE(layer->getLastTitle()->isVisible());
    EXPECT_EQ(0u, layer->getServerList()->getContainer()->getChildrenCount());
    press(nodeAt(layer->getCurServerNode(), {0, 0}));
    EXPECT_EQ(4, login()->selectedServerId);
    layer->closeNow();

    useServers({{3, "odd", 7}});
    layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ("odd", headerName(layer));
    for (int mark = 0; mark < 3; ++mark) {
        EXPECT_FALSE(nodeAt(layer->getCurServerNode(), {1, mark})->isVisible());
    }
}

}  // namespace
