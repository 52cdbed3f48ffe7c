// The news ticker stepped in time on the headless context: its strip and clip window, the
// travel time of a line from its width, the wait between lines, the texts of the news kinds,
// and the record's door that starts it.
#include <gtest/gtest.h>

#include "data/ArenaTables.h"
#include "data/ItemTables.h"
#include "data/TextMap.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/StartupDoors.h"
#include "shell/views/GlobalMessageLayer.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::TDNode;
using tide::test::pointText;

// Builds one queue entry of the arena kind. It has no award list; a test that needs one adds it to
// the entry's data.
JsonCore::Value arenaNews(const char* player, int rank)
{
    JsonCore::Value entry;
    entry["type_id"] = 2;
    entry["data"]["player_name"] = player;
    entry["data"]["arena_key"] = "north";
    entry["data"]["rank"] = rank;
    return entry;
}

// Stands in for the running game's scene flow and reports whatever kind the test sets. It starts
// at 4, the kind under which the record's door opens the ticker.
class CitySceneFlow : public SceneFlowDoor {
public:
    int currentSceneKind() override { return kind; }
    int kind = 4;
};

class GlobalMessageLayerTest : public tide::test::ViewTest {
protected:
    // The rows hold text keys, not names, so the added texts are what a line finally shows. The
    // base class comes first because it prepares the scene, record and files used here.
    void SetUp() override
    {
        ViewTest::SetUp();
        tide::test::loadShippedTexts();
        tide::test::addTexts({{"@north", "North Arena"}, {"@vey", "Vey"}, {"@pearl", "Pearl"}, {"@gold", "Gold"}});
        CardRow& vey = addCardRow("vey");
        vey.name = "@vey";
        vey.quality = 5;
        ItemTable["pearl"]["name"] = "@pearl";
        ItemResourcesTable["gold"]["name"] = "@gold";
        ArenaConfigTable["arenas"]["north"]["name"] = "@north";
        writePicture("res/tdb/tdbResources/fx_par/31_hei_beijing.png", 24, 24);
    }
    // The flow door is a local of a test body and no longer exists at this point, so the
    // registered pointer is cleared before anything else can ask it for the scene kind.
    void TearDown() override
    {
        setNewsTicker(nullptr);
        installDoor<SceneFlowDoor>(nullptr);
        ViewTest::TearDown();
    }

    GlobalMessageLayer* addTicker()
    {
        GlobalMessageLayer* ticker = GlobalMessageLayer::create();
        scene->addChild(ticker, 10000);
        return ticker;
    }
    // Adds up the widths of the line's labels and drops the fraction, since the expected travel
    // time is worked out from a whole number. Call it once a line with labels is up.
    static int lineWidth(GlobalMessageLayer* ticker)
    {
        float width = 0;
        for (tide::TDObject* child : *ticker->getLine()->getChildren()) {
            width += static_cast<TDNode*>(child)->getContentSize().width;
        }
        return static_cast<int>(width);
    }
    // Finds the ticker without going through the shared accessor, which would build one if there
    // were none. A scene without children may have no list at all, hence the null check.
    GlobalMessageLayer* tickerOnScene()
    {
        if (scene->getChildren() != nullptr) {
            for (tide::TDObject* child : *scene->getChildren()) {
                if (auto* ticker = dynamic_cast<GlobalMessageLayer*>(child)) {
                    return ticker;
                }
            }
        }
        return nullptr;
    }
    // Game time in steps of a tenth of a second.
    void advance(float seconds) { frames(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
};

TEST_F(GlobalMessageLayerTest, ArenaNewsNamesThePlayerRankArenaAndEveryAwardOfAKnownKind)
{
    JsonCore::Value entry = arenaNews("Mara", 3);
    JsonCore::Array list;
    list.pushBack(tide::test::fixtureAward("card", "vey", 1));
    list.pushBack(tide::test::fixtureAward("item", "pearl", 2));
    list.pushBack(tide::test::fixtureAward("gold", "gold", 500));
    list.pushBack(tide::test::fixtureAward("trinket", "x", 9));  // an unknown kind adds nothing
    entry["data"]["award_list"] = list;

    // Each award ends in four spaces, the last one included. A card also gets its quality in
    // front: quality 5 reads "5-star".
    EXPECT_EQ("5-star Veyx1    Pearlx2    Goldx500    ", GlobalMessageLayer::awardsText(list));
    EXPECT_EQ("Mara reached rank 3 in the North Arena and won 5-star Veyx1    Pearlx2    Goldx500    ",
              GlobalMessageLayer::arenaNewsText(entry["data"]));
}

TEST_F(GlobalMessageLayerTest, SummonNewsShowsTheCardsNameInItsQualityColourAfterTheText)
{
    // Quality 6 in place of the fixture's 5 is what gives the yellow checked below.
    CardTable.find("vey")->quality = 6;
    JsonCore::Value entry;
    entry["type_id"] = 1;
    entry["data"]["player_name"] = "Ode";
    entry["data"]["card_key"] = "vey";
    record().broadcasts.pushBack(entry);
    GlobalMessageLayer* ticker = addTicker();
    ticker->showNextMessage();

    // A label has a single colour, so the line is made of two: the news text, then the card's name
    // starting exactly where the text ends. The text closes with a no-break space, which keeps the
    // gap between them.
    ASSERT_EQ(2u, ticker->getLine()->getChildrenCount());
    auto* text = static_cast<tide::TDLabelTTF*>(ticker->getLine()->getChildren()->objectAtIndex(0));
    auto* name = static_cast<tide::TDLabelTTF*>(ticker->getLine()->getChildren()->objectAtIndex(1));
    EXPECT_STREQ("Ode summoned\u00a0", text->getString());
    EXPECT_STREQ("Vey", name->getString());
    EXPECT_EQ((tide::tdColor3B{255, 255, 0}), name->getColor());
    EXPECT_EQ(text->getContentSize().width, name->getPosition().x);
    EXPECT_EQ(14, name->getPosition().y);
    EXPECT_TRUE(ticker->getStrip()->isVisible());
}

TEST_F(GlobalMessageLayerTest, LinesScrollOneAfterAnotherWithTheirTravelTimeAndAWaitBetween)
{
    record().broadcasts.pushBack(arenaNews("Mara", 3));
    record().broadcasts.pushBack(arenaNews("Ode", 8));
    GlobalMessageLayer* ticker = addTicker();
    ticker->showNextMessage();
    TDNode* first = ticker->getLine();
    const int width = lineWidth(ticker);
    ASSERT_GT(width, 60);
    const float travel = static_cast<float>(width / 30);
    EXPECT_EQ(pointText(tide::TDPoint(960, 530)), pointText(first->getPosition()));
    EXPECT_TRUE(ticker->getStrip()->isVisible());

    // Halfway the line has covered half of the screen plus its own width.
    advance(travel / 2);
    // The line travels 960 + width in all, from the right edge until its end has left on the left.
    // The tolerance is the way covered in 0.15 seconds, one and a half frames.
    EXPECT_NEAR(960 - (960 + width) / 2.0f, first->getPosition().x, (960 + width) / travel * 0.15f);
    advance(travel / 2 + 0.2f);
    EXPECT_EQ(pointText(tide::TDPoint(-width, 530)), pointText(first->getPosition()));
    EXPECT_FALSE(ticker->getStrip()->isVisible());
    // The entry stays queued while its line scrolls and through the wait after it, so the record
    // still counts both.
    EXPECT_EQ(2u, record().broadcasts.getSize());

    // Five seconds later the entry leaves the queue and the next line starts.
    advance(4.7f);
    // About 4.9 seconds have passed since the line stopped, just short of the five; the next 0.3
    // carry it over.
    EXPECT_EQ(2u, record().broadcasts.getSize());
    advance(0.3f);
    EXPECT_EQ(1u, record().broadcasts.getSize());
    EXPECT_NE(first, ticker->getLine());
    // A few frames of the new line may already have run, so its start is matched loosely.
    EXPECT_NEAR(960, ticker->getLine()->getPosition().x, 30) << "the next line starts at the right edge";
    EXPECT_TRUE(ticker->getStrip()->isVisible());
    // The one taken off is the strip, which shares the ticker with the line.
    EXPECT_EQ(1u, ticker->getChildrenCount() - 1);  // the finished line is gone

    // The last line stays, left of the window, once the queue is empty.
    advance(static_cast<float>(lineWidth(ticker) / 30) + 5.3f);
    EXPECT_TRUE(record().broadcasts.isEmpty());
    // The strip and the last line: without a successor, nothing replaces it.
    EXPECT_EQ(2u, ticker->getChildrenCount());
}

TEST_F(GlobalMessageLayerTest, ANarrowLineJumpsAndAnUnknownKindIsSkippedAfterTheWait)
{
    // An arena news line whose text the files lack is narrower than a second's travel.
    textMap.erase("@arena_news");
    record().broadcasts.pushBack(arenaNews("", 1));
    JsonCore::Value unknown;
    unknown["type_id"] = 9;
    record().broadcasts.pushBack(unknown);
    GlobalMessageLayer* ticker = addTicker();
    ticker->showNextMessage();
    // Below 30 the whole-number division gives a travel time of 0, so the line is at its end
    // within the first frames and not seen scrolling.
    ASSERT_LT(lineWidth(ticker), 30);
    advance(0.2f);
    EXPECT_EQ(pointText(tide::TDPoint(-lineWidth(ticker), 530)), pointText(ticker->getLine()->getPosition()));

    // Together with the 0.2 above this passes the five-second wait, so the unknown entry is now
    // current. It gets an empty line and no strip, but keeps its place in the queue for a wait of
    // its own.
    advance(5.0f);
    ASSERT_EQ(1u, record().broadcasts.getSize());
    EXPECT_EQ(0u, ticker->getLine()->getChildrenCount());
    EXPECT_FALSE(ticker->getStrip()->isVisible());
    advance(5.1f);
    EXPECT_TRUE(record().broadcasts.isEmpty());

    // An empty queue adds an empty line and nothing moves.
    ticker->showNextMessage();
    EXPECT_EQ(0u, ticker->getLine()->numberOfRunningActions());
}

TEST_F(GlobalMessageLayerTest, TheTickerLogsThatItShowsWithItsFirstLineOnly)
{
    // The city adds the ticker on every visit: with nothing queued it shows nothing.
    GlobalMessageLayer* ticker = addTicker();
    {
        tide::test::LogCapture log;
        ticker->showNextMessage();
        EXPECT_FALSE(log.contains("screen shown"));
    }
    record().broadcasts.pushBack(arenaNews("Mara", 3));
    record().broadcasts.pushBack(arenaNews("Ione", 4));
    tide::test::LogCapture log;
    ticker->showNextMessage();
    // Runs past the first line's travel and wait, so that the second line starts while the log is
    // still being captured.
    advance(static_cast<float>(lineWidth(ticker) / 30) + 5.3f);
    ASSERT_EQ(1u, record().broadcasts.getSize()) << "the second line has started";
    const std::string& text = log.text();
    const std::string line = "screen shown: GlobalMessageLayer";
    const std::string::size_type first = text.find(line);
    EXPECT_NE(std::string::npos, first);
    // The search resumes one character after the first match, so any repeat of the message would
    // be found.
    EXPECT_EQ(std::string::npos, text.find(line, first + 1)) << text;
}

TEST_F(GlobalMessageLayerTest, TheStripAndTheClipWindowHoldTheirPlace)
{
    GlobalMessageLayer* ticker = addTicker();
    // The strip's picture is content still to come; the strip is there once it exists.
    if (ticker->getStrip() != nullptr) {
        EXPECT_EQ(pointText(tide::TDPoint(245, 530)), pointText(ticker->getStrip()->getPosition()));
        EXPECT_EQ(50, ticker->getStrip()->getOpacity());
        EXPECT_FALSE(ticker->getStrip()->isVisible());
    }
    // White paint added under the ticker shows just where the clip window lets it through. The
    // samples place the left edge between 250 and 260 and the right edge between 770 and 780.
    tide::TDLayerColor* paint = tide::TDLayerColor::create(tide::tdColor4B{255, 255, 255, 255});
    ticker->addChild(paint);
    frame();
    EXPECT_EQ(0, tide::test::HeadlessGL::readPixel(250, 300).r);
    EXPECT_EQ(255, tide::test::HeadlessGL::readPixel(260, 300).r);
    EXPECT_EQ(255, tide::test::HeadlessGL::readPixel(770, 300).r);
    EXPECT_EQ(0, tide::test::HeadlessGL::readPixel(780, 300).r);
}

// A look-up of the missing news text holds its key with an empty text; the screen's fixture
// still gives it its own.
TEST_F(GlobalMessageLayerTest, TheFixtureShowsItsNewsTextAfterTheTextWasLookedUpMissing)
{
    textMap.erase("@arena_news");
    installTextMapLookup();
    lookUpText("@arena_news");
    // Confirms the state this test is about: the key is present again, though the text behind it
    // is empty. A fixture that merely checked for the key would take the text as given.
    ASSERT_EQ(1u, textMap.count("@arena_news"));
    TDNode* opened = ScreenCatalogue::shared().find("GlobalMessageLayer")->openFixture(scene);
    auto* ticker = dynamic_cast<GlobalMessageLayer*>(opened);
    ASSERT_NE(nullptr, ticker);
    ASSERT_EQ(1u, ticker->getLine()->getChildrenCount());
    EXPECT_STREQ("Ana #1",
                 static_cast<tide::TDLabelTTF*>(ticker->getLine()->getChildren()->objectAtIndex(0))->getString());
}

TEST_F(GlobalMessageLayerTest, TheRecordsDoorStartsTheSharedTickerOnlyInTheMainCity)
{
    CitySceneFlow flow;
    // The ticker asks this door which scene is running, so it has to be in place before the news
    // arrives.
    installDoor<SceneFlowDoor>(&flow);
    installNewsTicker();
    JsonCore::Array replyList;
    replyList.pushBack(arenaNews("Mara", 3));

    flow.kind = 2;
    // The reply goes in through the record, as the game's own would, and not by calling the
    // ticker.
    record().applyBroadcastList(JsonCore::Value(replyList));
    EXPECT_EQ(nullptr, tickerOnScene()) << "nothing scrolls outside the city";
    // Empties the queue so that the second reply starts from the same state as the first.
    record().broadcasts = JsonCore::Array();

    flow.kind = 4;
    record().applyBroadcastList(JsonCore::Value(replyList));
    GlobalMessageLayer* ticker = tickerOnScene();
    ASSERT_NE(nullptr, ticker);
    EXPECT_EQ(ticker, GlobalMessageLayer::sharedGlobalMessageLayer());
    EXPECT_EQ(10000, ticker->getZOrder());
    ASSERT_NE(nullptr, ticker->getLine());
    // The line has content, so the door both added the ticker and started its first message.
    EXPECT_EQ(1u, ticker->getLine()->getChildrenCount());

    // Gone with its scene, the next request builds a new one.
    tide::TDWeakRef watched(ticker);
    ticker->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_TRUE(watched.expired());
    GlobalMessageLayer* next = GlobalMessageLayer::sharedGlobalMessageLayer();
    EXPECT_NE(nullptr, next);
    // The accessor puts the new ticker on the running scene itself; the test does not add it.
    EXPECT_EQ(scene, next->getParent());
}

}  // namespace
