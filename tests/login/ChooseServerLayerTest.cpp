/*
 * Opens the server list in two ways, under a small layer that records the answer and from the
 * login screen's server button, and checks its header, the order of its cells and what it hands
 * back. The servers come from the shared LoginSceneLoadData and the last one entered from the user
 * defaults, so both must be set before the list is opened. Closing hands back a server id, or -1
 * when there is no choice. Nodes are reached by their place in the layout, so a change to the
 * layout's order has to be followed in the helpers here.
 */
#include "shell/login/ChooseServerLayer.h"

#include "engine/core/TDLayer.h"
#include "engine/core/TDUserDefault.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/login/LoginLayer.h"
#include "state/scene/LoginSceneLoadData.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/support/CorpusRows.h"

namespace {

using tide::test::HeadlessGL;

// Hears the list close as the login screen does.
class ClosedTaker : public tide::TDLayer {
public:
    // The taker is returned autoreleased, so it needs a parent before the pool is next drained.
    // open() adds it to the scene straight away.
    static ClosedTaker* create()
    {
        auto* taker = new ClosedTaker();
        taker->init();
        taker->autorelease();
        return taker;
    }
    void onClosed(const ServerListClosed& closed) { heard.push_back(closed.serverId); }
    // Answers are appended, not overwritten, so a list that reported twice would leave two
    // entries. Tests compare the whole vector for that reason.
    std::vector<int> heard;
};

class ChooseServerLayerTest : public login_test::LoginRoadTest {
protected:
    LoginSceneLoadData* login() { return LoginSceneLoadData::sharedLoginSceneLoadData(); }
    ClosedTaker* taker = nullptr;  // a child of the scene once a list is opened
    // The account's servers: id, name and status each.
    void useServers(const std::vector<std::tuple<int, std::string, int>>& list)
    {
        // The table is replaced as a whole, so the servers set up before do not mix with the ones
        // given here. Entries are keyed by the id written as text.
        login()->allServers = JsonCore::Object();
        for (const auto& [id, name, status] : list) {
            JsonCore::Value entry{JsonCore::Object()};
            entry["server_id"] = JsonCore::Value(id);
            entry["name"] = JsonCore::Value(name);
            entry["status"] = JsonCore::Value(status);
            login()->allServers[std::to_string(id)] = entry;
        }
    }
    // Opened by a taker on the scene, which hears what the list hands back.
    ChooseServerLayer* open()
    {
        // Each open() makes a new taker, so heard() tells only about the latest list, even when a
        // test opens several in turn.
        taker = ClosedTaker::create();
        scene->addChild(taker);
        ChooseServerLayer* layer = openForResult<ChooseServerLayer>(taker, resultTo(taker, &ClosedTaker::onClosed));
        frame();
        return layer;
    }
    // What the list handed back so far: the server chosen, -1 for none.
    std::vector<int> heard() const { return taker != nullptr ? taker->heard : std::vector<int>(); }
    // The list as the login screen opens it from its server button, once its intro has ended.
    ChooseServerLayer* openFromLogin(LoginLayer* loginLayer)
    {
        // Ends the intro by hand instead of running the frames it would take.
        loginLayer->onIntroFinished();
        press(nodeAtPath(loginLayer, {5, 2}));
        frame();
        std::vector<ChooseServerLayer*> opened = nodesUnder<ChooseServerLayer>(loginLayer);
        // Anything but exactly one list gives null, so a press that opened none or two fails at
        // the caller's ASSERT_NE.
        return opened.size() == 1 ? opened.front() : nullptr;
    }
    // The layout's children: the dimmed frame, the two titles, the header, Back.
    static tide::TDNode* recommendTitle(ChooseServerLayer* layer) { return childAt(layer, 1); }
    static tide::TDNode* lastTitle(ChooseServerLayer* layer) { return childAt(layer, 2); }
    static tide::TDNode* header(ChooseServerLayer* layer) { return childAt(layer, 3); }
    static std::string headerName(ChooseServerLayer* layer)
    {
        // The name sits at {3} of the header's server node, and at {0, 3} of a cell, one level
        // deeper. "(none)" means the label was not found, which keeps it apart from a server whose
        // name is empty.
        auto* label = nodeAtPath<tide::TDLabelTTF>(header(layer), {3});
        return label != nullptr ? label->getString() : "(none)";
    }
    static HGVList* serverList(ChooseServerLayer* layer)
    {
        std::vector<HGVList*> lists = nodesUnder<HGVList>(layer);
        return lists.empty() ? nullptr : lists.front();
    }
    // The cells of the list, row by row, left to right.
    static std::vector<tide::TDNode*> cells(ChooseServerLayer* layer)
    {
        std::vector<tide::TDNode*> found;
        tide::TDArray* rows = serverList(layer)->getContainer()->getChildren();
        // The container's child array may be null when it has no rows, and the loop then ends at
        // once. A row is taken to hold at least one cell, so its own array is not tested.
        for (unsigned i = 0; rows != nullptr && i < rows->count(); ++i) {
            tide::TDObject* row = rows->objectAtIndex(i);
            for (tide::TDObject* cell : *static_cast<tide::TDNode*>(row)->getChildren()) {
                found.push_back(static_cast<tide::TDNode*>(cell));
            }
        }
        return found;
    }
    // The menu item of the cell showing the server at that display index.
    static tide::TDNode* cellItem(ChooseServerLayer* layer, int index)
    {
        // The last step of the path is the display index, so it leads to a node only in the cell
        // that shows that server. With two servers, index 1 finds nothing in the first cell and
        // the item in the second. The result is null when no cell matches.
        for (tide::TDNode* cell : cells(layer)) {
            if (tide::TDNode* item = nodeAtPath(cell, {0, 0, index})) {
                return item;
            }
        }
        return nullptr;
    }
    static std::vector<std::string> shownOrder(ChooseServerLayer* layer)
    {
        std::vector<std::string> names;
        for (tide::TDNode* cell : cells(layer)) {
            auto* label = nodeAtPath<tide::TDLabelTTF>(cell, {0, 3});
            names.push_back(label != nullptr ? label->getString() : "(none)");
        }
        return names;
    }
};

TEST_F(ChooseServerLayerTest, TheRecommendedServerHeadsTheListWhenNoneWasEntered)
{
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->unboundNames().empty());
    EXPECT_TRUE(recommendTitle(layer)->isVisible());
    EXPECT_FALSE(lastTitle(layer)->isVisible());
    EXPECT_EQ("Saltmarsh Quay", headerName(layer));
    // The status marks lie at {1, status}. The recommended server has status 1, so that mark is
    // the visible one.
    EXPECT_TRUE(nodeAtPath(header(layer), {1, 1})->isVisible());
    EXPECT_FALSE(nodeAtPath(header(layer), {2})->isVisible());
    EXPECT_FALSE(nodeAtPath(header(layer), {4})->isVisible());
    // The header's button chooses it.
    press(nodeAtPath(header(layer), {0, 0}));
    EXPECT_EQ(std::vector<int>{1}, heard());
}

// Server 2 is in the list and heads it under the "last" title. Server 9 is not, so the header
// falls back to the recommended server and the titles change places.
TEST_F(ChooseServerLayerTest, TheLastServerEnteredHeadsTheListWhileItIsListed)
{
    const struct {
        int stored;
        const char* shown;
        bool last;
    } cases[] = {{2, "Lantern Reach", true}, {9, "Saltmarsh Quay", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The id must be stored before open(), as the header is chosen while the list opens.
        tide::TDUserDefault::sharedUserDefault()->setIntegerForKey("player_TopServerID", c.stored);
        ChooseServerLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(c.shown, headerName(layer));
        EXPECT_EQ(c.last, lastTitle(layer)->isVisible());
        EXPECT_EQ(!c.last, recommendTitle(layer)->isVisible());
        layer->closeNow();
    }
}

TEST_F(ChooseServerLayerTest, ServersAreSortedByStatusTwoToARow)
{
    useServers({{1, "a", 2}, {2, "b", 0}, {3, "c", 1}, {4, "d", 0}, {5, "e", 2}});
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Status 0 comes first with b and d, then c with 1, then a and e with 2. Servers of equal
    // status keep the order of their ids.
    EXPECT_EQ((std::vector<std::string>{"b", "d", "c", "a", "e"}), shownOrder(layer));
    tide::TDArray* rows = serverList(layer)->getContainer()->getChildren();
    ASSERT_EQ(3u, rows->count());
    std::vector<unsigned> cells;
    for (tide::TDObject* row : *rows) {
        cells.push_back(static_cast<tide::TDNode*>(row)->getChildrenCount());
    }
    // Five servers fill two rows of two, and the odd one stands alone in the third.
    EXPECT_EQ((std::vector<unsigned>{2, 2, 1}), cells);
}

TEST_F(ChooseServerLayerTest, ACellChoosesItsServerAndTheLoginScreenShowsIt)
{
    LoginLayer* loginLayer = openScreen<LoginLayer>(scene);
    ASSERT_NE(loginLayer, nullptr);
    ChooseServerLayer* layer = openFromLogin(loginLayer);
    ASSERT_NE(layer, nullptr);
    // The weak reference watches the list without keeping it alive. After the press the plain
    // pointer may dangle, so only this reference is asked.
    tide::TDWeakRef alive(layer);
    press(cellItem(layer, 1));  // statuses 1, 2: the second cell is server 2
    EXPECT_EQ(2, login()->selectedServerId);
    EXPECT_NE(nullptr, labelShowing(loginLayer, "Lantern Reach"));
    frames(20);
    // Autoreleased references are given up only when the pool is drained, so the list's end can be
    // judged only after this.
    drainPool();
    EXPECT_TRUE(alive.expired());
}

TEST_F(ChooseServerLayerTest, ATapEndingADragOfTheListChoosesNothing)
{
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Inside the list (110, 95) to (810, 355) in GL points; view points start at the top.
    touchBegin(300, 640 - 300);
    // The finger travels 50 points, from view y 340 to 390, which makes the touch a drag. The cell
    // is pressed while the finger is still down, because the item's tap and the end of the drag
    // belong to the same lift.
    touchMove(300, 640 - 250);
    press(cellItem(layer, 1));
    touchEnd(300, 640 - 250);
    // Not even -1 was handed back, so the tap neither chose a server nor closed the list.
    EXPECT_TRUE(heard().empty());
}

TEST_F(ChooseServerLayerTest, BackClosesWithoutAChoice)
{
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    tide::TDWeakRef alive(layer);
    press(findButton(layer, "Back"));
    frames(20);
    drainPool();
    EXPECT_TRUE(alive.expired());
    // Leaving without a choice is still reported, as -1. The answer can be read after the list is
    // gone because the taker holds it.
    EXPECT_EQ(std::vector<int>{-1}, heard());
}

TEST_F(ChooseServerLayerTest, AnEmptyListStoresNothingAndAnUnknownStatusShowsNoMark)
{
    useServers({});
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(recommendTitle(layer)->isVisible());
    EXPECT_FALSE(lastTitle(layer)->isVisible());
    EXPECT_EQ(0u, serverList(layer)->getContainer()->getChildrenCount());
    // With no server to choose, the header's button answers -1, as Back does, and not an id.
    press(nodeAtPath(header(layer), {0, 0}));
    EXPECT_EQ(std::vector<int>{-1}, heard());
    layer->closeNow();

    useServers({{3, "odd", 7}});
    layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ("odd", headerName(layer));
    // Marks exist for statuses 0 to 2 only. Status 7 must light none of them and must not lead
    // past the last one.
    for (int mark = 0; mark < 3; ++mark) {
        EXPECT_FALSE(nodeAtPath(header(layer), {1, mark})->isVisible());
    }
}

TEST_F(ChooseServerLayerTest, ALongServerNameIsFittedToItsCellAndItsBar)
{
    const std::string longName = "The Outer Breakwater of Saltmarsh Quay North";
    // Gull Point has the lower status and takes the first cell, so cells(layer)[1] below is the
    // long name and cells(layer)[0] the short one.
    useServers({{1, longName, 1}, {2, "Gull Point", 0}});
    LoginLayer* loginLayer = openScreen<LoginLayer>(scene);
    ASSERT_NE(loginLayer, nullptr);
    ChooseServerLayer* layer = openFromLogin(loginLayer);
    ASSERT_NE(layer, nullptr);
    // On the button (x 70 to 230 of the server node), right of the status mark (up to x 72).
    for (tide::TDNode* node : {nodeAtPath(header(layer), {3}), nodeAtPath(cells(layer)[1], {0, 3})}) {
        ASSERT_NE(nullptr, node);
        // The bounding box has the node's scale applied and is given in its parent's space. A name
        // shrunk to fit is therefore measured as drawn, and its edges compare directly with the
        // button's.
        const tide::TDRect box = node->boundingBox();
        EXPECT_LE(box.size.width, 140.5f);
        EXPECT_GE(box.getMinX(), 72.0f);
        EXPECT_LE(box.getMaxX(), 230.0f);
    }
    // A short name keeps its size.
    EXPECT_FLOAT_EQ(1.0f, nodeAtPath(cells(layer)[0], {0, 3})->getScale());
    tide::TDLabelTTF* onBar = labelShowing(loginLayer, longName);
    ASSERT_NE(nullptr, onBar);
    EXPECT_LE(onBar->boundingBox().size.width, 280.5f);
    layer->closeNow();

    // Names alike in their first sixteen characters read apart.
    useServers({{1, "Saltmarsh Quay Northgate", 0}, {2, "Saltmarsh Quay Northwall", 0}});
    // The two names differ only in their last four letters, so cutting them short would make the
    // cells read the same. Their equal status leaves them in id order.
    layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Saltmarsh Quay Northgate", "Saltmarsh Quay Northwall"}), shownOrder(layer));
}

TEST_F(ChooseServerLayerTest, EveryFormOfTheAccountsServersShowsItsHeaderAndList)
{
    struct Shows {
        const char* header;  // the server named there, "(none)" when no server fills it
        const char* title;   // "recommended", "last" or "none"
        int mark;            // the header's status mark shown, -1 for none
        std::vector<std::string> list;
    };
    // In the first row Tide fills the header although Reef comes before it in the cells: the
    // header follows the recommendation, the cells their own order.
    const tide::test::ScreenRow<Shows> table[] = {
        {"two servers, the recommended one played on before", {"Tide", "recommended", 1, {"Reef", "Tide"}}},
        {"no server at all, none played on", {"", "none", -1, {}}},
        {"a status no mark is drawn for, which an integer allows", {"Tide", "recommended", -1, {"Tide"}}},
        // The first listed stands in for a recommended server the list lacks.
        {"a server without a status or a name, the recommended one not listed", {"", "recommended", 0, {""}}},
    };
    tide::test::forEachRowShown("account.load", table, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        // Emptied before each reply, so that no server of the row before can pass for one of this
        // row's.
        login()->allServers = JsonCore::Object();
        // The reply goes through the real onAccountLoad handler, so the reading of the data is
        // tested together with what the screen shows.
        ASSERT_TRUE(tide::test::deliverReply("account.load", row.data, row.notice, login(),
                                             gameservice_selector(LoginSceneLoadData::onAccountLoad)));
        ChooseServerLayer* layer = open();
        ASSERT_NE(layer, nullptr);
        // The header keeps the layout's text where no server fills it.
        const std::string named = headerName(layer);
        // For a "none" row this compares two empty strings, which leaves the header's text out of
        // the check.
        EXPECT_EQ(shows.header, std::string(shows.title) == "none" ? "" : named);
        EXPECT_EQ(shows.title, recommendTitle(layer)->isVisible() ? std::string("recommended")
                               : lastTitle(layer)->isVisible()    ? "last"
                                                                  : "none");
        int mark = -1;
        for (int status = 0; status < 3; ++status) {
            // Keeps the highest status whose mark is visible, and -1 if none is.
            mark = nodeAtPath(header(layer), {1, status})->isVisible() ? status : mark;
        }
        EXPECT_EQ(shows.mark, mark);
        EXPECT_EQ(shows.list, shownOrder(layer));
        layer->closeNow();
    });
}

TEST_F(ChooseServerLayerTest, TheListDimsTheScreenBelowIt)
{
    // The white layer is added before the list opens, so the list's dimming is drawn over it.
    tide::TDLayerColor* white = tide::TDLayerColor::create(tide::tdColor4B{255, 255, 255, 255});
    scene->addChild(white);
    frame();
    const HeadlessGL::Pixel before = HeadlessGL::readPixel(20, 20);
    ChooseServerLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // With the pictures hidden, the pixels read below depend on the dimming and not on artwork.
    hidePictures(layer);
    frames(10);
    // Away from the board, the list and the buttons: only the dimming lies over the white.
    for (auto [x, y] : {std::pair<int, int>{20, 20}, {940, 20}, {20, 620}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const HeadlessGL::Pixel pixel = HeadlessGL::readPixel(x, y);
        EXPECT_EQ(255, before.r);
        // White is 255, so a black cover that leaves 61 to 127 is between about half and three
        // quarters opaque: clearly dark, yet not hiding what lies below.
        EXPECT_LT(pixel.r, 128);
        EXPECT_GT(pixel.r, 60);
    }
}

}  // namespace
