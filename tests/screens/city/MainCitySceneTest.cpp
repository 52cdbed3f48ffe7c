// The main city scene on its built city view, against the other areas' screens stood in the
// catalogue: its layers, the battle follow-ups, the start-up notices, the first guide's effect and
// the city's music.
#include "screens/city/MainCityScene.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "data/BattleDisplayTables.h"
#include "data/GuideTables.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/audio/TideAudioEngine.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameSound.h"
#include "screens/city/CityBGLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/audio/SoundFixtures.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/render/HierarchiesTestSupport.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenScreens.h"

using scene_test::SceneFlowTest;

namespace {

constexpr int kEffectZOrder = 100000;

// The city's music plays on OpenAL's silent device; the environment must name it before
// OpenAL's first call.
const bool g_silentAudio = (setenv("ALSOFT_DRIVERS", "null", 0), true);

// Compares whole entries, so "guide 2" does not match a noted "guide 23".
bool contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The other areas' screens the city opens, stood in the catalogue under their names as plain
// nodes; each load is noted by what it is, in order, and a refused one does not load.
class RecordingCityScreens {
public:
    // The load functions stored in the catalogue capture this, so the object must stay where it is
    // and take its entries out again before it dies, which the destructor does.
    RecordingCityScreens()
    {
        standIn("FriendLayer", "friend");
        standIn("DockChooseTargetLayer", "raid target");
        standIn("ActivityNoticeLayer", "notice board");
        standIn("ActivityLogonLayer", "card turn");
    }
    ~RecordingCityScreens()
    {
        for (auto& [name, original] : m_originals) {
            ScreenCatalogue::shared().remove(name);
            if (original.has_value()) {
                ScreenCatalogue::shared().add(std::move(*original));
            }
        }
    }

    std::vector<std::string> calls;
    std::vector<std::string> refused;
    // Plain pointers without a hold on the nodes: they are good only while the scene that took
    // them in is alive, so tests clear the list before each new scene.
    std::vector<tide::TDNode*> nodes;  // borrowed, in order of making
    unsigned noticeCount = 0;

private:
    void standIn(const std::string& name, const std::string& what)
    {
        ScreenEntry entry;
        entry.name = name;
        // what is captured by value because the parameter it comes from is gone by the time the
        // screen is loaded.
        entry.load = [this, what](tide::TDObject*) -> tide::TDNode* {
            // Noted before the refusal is checked, so a refused screen appears in calls but leaves
            // nothing in nodes.
            calls.push_back(what);
            if (std::find(refused.begin(), refused.end(), what) != refused.end()) {
                return nullptr;
            }
            if (what == "notice board") {
                // The arguments can be read while the screen is being made, which is why they are
                // counted here and not after the load. A board opened without at_startup counts as
                // 0 notices.
                ScreenArgs args = screenArgsInCreation();
                noticeCount = args["at_startup"].getBoolean() ? args["notices"].getArray().getSize() : 0;
            }
            tide::TDNode* node = tide::TDNode::create();
            nodes.push_back(node);
            return node;
        };
        entry.isInstance = [](tide::TDNode*) { return false; };
        entry.openFixture = [](tide::TDNode*) -> tide::TDNode* { return nullptr; };
        // replace hands back the entry that stood under the name, or nothing, and that is kept for
        // the destructor. Each name may be stood in once: emplace would drop the entry from a
        // second call.
        m_originals.emplace(name, ScreenCatalogue::shared().replace(std::move(entry)));
    }

    std::map<std::string, std::optional<ScreenEntry>> m_originals;
};

class MainCityTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        // The step at which the first guide is led on from the chapter. The guide test sets
        // progress 4, just below it, and then 5, right on it.
        GuideTable["point_step_03"] = JsonCore::Value(5);
        // The view is built from the real compiled layout, copied into the sandbox so that a test
        // can delete it without touching the built bundle.
        sandbox.write(cityLayoutPath(), tide::test::FileSandbox::read(std::string(HARBOUR_BUNDLE_DIR) + "res/tdb/" +
                                                                       CityBGLayer::kLayout + ".tdbi"));
        // A plain 8 x 8 picture, three bytes per pixel, is enough: the tests check that the
        // background is there and where it stands, not what it shows.
        sandbox.write("bundle/res/tdb/tdbResources/01_xiaodao/00_zjm_jinjing.jpg",
                      tide::test::makeJPEG(8, 8, std::vector<uint8_t>(8 * 8 * 3, 90), false));
        games.guideShown = &screens.guideShown;
    }

    RecordingCityScreens city;

    // Where the city view's layout lies in the sandbox's resource root.
    std::string cityLayoutPath() const { return sandbox.bundlePath() + "res/tdb/" + CityBGLayer::kLayout + ".tdbi"; }

    // The transition effect's files: frames 0 to 29, "run3" over 20 to 29 and "run2" over
    // 0 to 9, each a second long.
    void writeEffect()
    {
        tide::test::PngSpec picture;
        picture.width = 64;
        picture.height = 64;
        picture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        picture.samples.assign(64 * 64 * 4, 200);
        sandbox.write("bundle/res/anim/fx.png", tide::test::makePNG(picture));
        sandbox.write("bundle/res/anim/fx.sprites",
                      tide::test::hierarchiesSheetXml("fx.png", 64, 64, tide::test::twoPartSheetRects()));
        tide::test::HierarchiesDescription effect = tide::test::twoPartSkeleton();
        effect.animations = {{"run3", 20, 29, false}, {"run2", 0, 9, false}};
        for (tide::test::HierarchiesLayer& layer : effect.layers) {
            // One key frame held for 30 frames keeps each layer in place over the whole range from
            // 0 to 29, which both animations cut from.
            layer.keyFrames[0].duration = 30;
        }
        sandbox.write("bundle/res/anim/fx.hanims", tide::test::hierarchiesAnimationXml(effect));
        // The row for fx_hit comes first on purpose of the lookup: code that took the first row
        // instead of searching for fx_transition would be caught by the file name check.
        EffectTable = tide::test::json(
                          "[{'id':'fx_hit','spr':'hit.sprites','ani':'hit.hanims'},"
                          "{'id':'fx_transition','spr':'fx.sprites','ani':'fx.hanims'}]")
                          .getArray();
    }

    // Puts the city on stage as the director would and runs its entry pass.
    void enter(MainCityScene* scene)
    {
        // The steps that follow are all 0 s long, so the delays a test measures after entry are
        // not shortened by it.
        tide::TDDirector::sharedDirector()->replaceScene(scene);
        step(0.0f);  // on stage: the entry is scheduled
        step(0.0f);  // its timer takes its start
        step(0.0f);  // entered
    }

    static bool isChildOf(tide::TDNode* node, tide::TDNode* parent)
    {
        // A null node gives false, so callers can pass on a getter's result without checking it
        // first.
        return node != nullptr && node->getParent() == parent;
    }
};

TEST_F(MainCityTest, TheCityStacksItsViewOverTheBackgroundAndTheInterfaceOnTop)
{
    MainCityScene* scene = MainCityScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(std::vector<std::string>{}, city.calls);
    tide::TDNode* view = scene->getCityLayer();
    tide::TDNode* interface = scene->getMainInterfaceLayer();
    ASSERT_NE(nullptr, dynamic_cast<CityBGLayer*>(view));
    // Exactly one city view may hang under the scene, and it must be the one the getter returns.
    EXPECT_EQ((std::vector<CityBGLayer*>{static_cast<CityBGLayer*>(view)}), tide::test::screensUnder<CityBGLayer>(scene));
    EXPECT_EQ(interface, scene->interfaceLayer());
    ASSERT_TRUE(isChildOf(view, scene));
    ASSERT_TRUE(isChildOf(interface, scene));
    EXPECT_EQ(0, view->getZOrder());
    EXPECT_EQ(0, interface->getZOrder());
    // Both layers have z order 0, so only their order among the children puts the interface on
    // top; adding them the other way round would hide it behind the view.
    EXPECT_LT(scene->getChildren()->indexOfObject(view), scene->getChildren()->indexOfObject(interface));

    tide::TDSprite* background = scene->getBackgroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background, scene->getChildByTag(MainCityScene::kBackgroundTag));
    EXPECT_EQ(-1, background->getZOrder());
    // Anchor and position are both at the origin, so the picture is laid out from the bottom left
    // corner.
    EXPECT_EQ(0.0f, background->getAnchorPoint().x);
    EXPECT_EQ(0.0f, background->getAnchorPoint().y);
    EXPECT_EQ(0.0f, background->getPosition().x);
    EXPECT_TRUE(view->isVisible() && interface->isVisible() && background->isVisible());
    EXPECT_EQ(nullptr, scene->getEffectSprite()) << "no guide, no effect";

    // Without its layout the city has no view, and no background picture is no crash.
    std::remove(cityLayoutPath().c_str());
    std::remove((sandbox.bundlePath() + "res/tdb/tdbResources/01_xiaodao/00_zjm_jinjing.jpg").c_str());
    // A texture cached from the first scene would still be found after its file is gone, so the
    // cache has to be emptied for the picture to be missing.
    tide::TDTextureCache::purgeSharedTextureCache();
    // Capturing starts before the second scene is made, because both messages are written during
    // its creation.
    tide::test::LogCapture log;
    scene = MainCityScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(nullptr, scene->getCityLayer());
    EXPECT_EQ(nullptr, scene->getBackgroundSprite());
    EXPECT_NE(nullptr, scene->getMainInterfaceLayer());
    EXPECT_TRUE(log.contains("main city: no background picture")) << log.text();
    EXPECT_TRUE(log.contains(CityBGLayer::kLayout)) << log.text();
}

TEST_F(MainCityTest, ABattleBringsBackTheScreenThatStartedItOverAHiddenCity)
{
    struct Case {
        int type;
        const char* screen;  // "" for none
        // Whether the battle record is still there after the scene has been made.
        bool recordKept;
    };
    // Only type 1 uses up the record. Types 3 and 7 lead to the same screen, and type 0 opens
    // nothing although the city starts hidden there too.
    const Case cases[] = {
        {1, "raid target", false},
        {3, "friend", true},
        {7, "friend", true},
        {0, "", true},
    };
    // Guide 23 is open in each round, yet it may start only with the raid target screen, type 1.
    games.unfinishedGuides = {23};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        city.calls.clear();
        city.nodes.clear();
        games.calls.clear();
        // A reference into the shared data, so the check after create() sees what the scene did to
        // the record. Each round writes a new one, since type 1 empties it.
        JsonCore::Value& battle = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
        battle = tide::test::json("{'type':" + std::to_string(c.type) + "}");
        MainCityScene* scene = MainCityScene::create();
        EXPECT_FALSE(scene->getCityLayer()->isVisible());
        EXPECT_FALSE(scene->getMainInterfaceLayer()->isVisible());
        EXPECT_FALSE(scene->getBackgroundSprite()->isVisible());
        EXPECT_EQ(c.recordKept, !battle.isNull());

        enter(scene);
        // Two steps of 0.05 s stop on either side of the 0.1 s delay: nothing may be open after
        // the first, the screen has to be there after the second.
        step(0.05f);
        EXPECT_EQ(std::vector<std::string>{}, city.calls) << "opened before 0.1 s";
        step(0.05f);
        // With no screen to bring the city back, the checks on an opened screen do not apply to
        // this round.
        if (*c.screen == '\0') {
            EXPECT_EQ(std::vector<std::string>{}, city.calls);
            continue;
        }
        EXPECT_EQ(std::vector<std::string>{c.screen}, city.calls);
        ASSERT_EQ(1u, city.nodes.size());
        EXPECT_TRUE(isChildOf(city.nodes.back(), scene->getMainInterfaceLayer()));
        EXPECT_EQ(c.type == 1, contains(games.calls, "guide 23"));

        // The screen, once in, shows the city behind it again.
        scene->setBackgroundVisible(true);
        EXPECT_TRUE(scene->getBackgroundSprite()->isVisible());
        // Works on the scene the director is running, which is this one because enter() put it on
        // stage.
        showRunningSceneLayers();
        EXPECT_TRUE(scene->getCityLayer()->isVisible() && scene->getMainInterfaceLayer()->isVisible());
    }
}

TEST_F(MainCityTest, TheStartUpNoticesOpenAtTheFirstEntryOfALoginOnly)
{
    struct Case {
        const char* what;
        const char* board;
        // With no notices to show, the card turn opens if this is above 0.
        int awardCount;
        bool guideShown;
        const char* refused;
        const char* opened;  // "" for nothing
        // What startupNoticesPending holds after the entry; 1 means a later entry may try again.
        unsigned char pendingAfter;
    };
    const char* notices = "{'base':{'base':[{'title':'a'},{'title':'b'}]}}";
    // The flag stays up when the board opens and when the card turn fails to load. It goes down
    // when the card turn opens, when there is nothing to show, and when a guide is on screen,
    // where the notices are skipped though the board has two.
    const Case cases[] = {
        {"notices on the board", notices, 1, false, "", "notice board", 1},
        {"no notices and no card-turn award", "{}", 0, false, "", "", 0},
        {"no notices and a card-turn award", "{'base':{'base':[]}}", 1, false, "", "card turn", 0},
        {"a card turn that will not load", "{}", 2, false, "card turn", "", 1},
        {"a guide on screen", notices, 1, true, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        city.calls.clear();
        city.nodes.clear();
        city.refused = {c.refused};
        screens.guideShown = c.guideShown;
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        record.boardInfo = tide::test::json(c.board);
        record.turnCard = tide::test::json("{'award_count':" + std::to_string(c.awardCount) + "}");
        startupNoticesPending = 1;
        // The counter runs on over the rounds, so each one compares with its own starting value.
        const int tickerStarts = services.tickerStarts;

        MainCityScene* scene = MainCityScene::create();
        enter(scene);
        EXPECT_EQ(c.pendingAfter, startupNoticesPending);
        EXPECT_EQ(tickerStarts + 1, services.tickerStarts) << "the broadcast ticker starts";
        if (*c.opened == '\0') {
            // Nodes are counted here, not calls, because a refused card turn is noted as a call
            // without giving a node.
            EXPECT_EQ(0u, city.nodes.size()) << testing::PrintToString(city.calls);
        } else {
            ASSERT_EQ(1u, city.nodes.size());
            EXPECT_EQ(c.opened, city.calls.back());
            EXPECT_TRUE(isChildOf(city.nodes.back(), scene->getMainInterfaceLayer()));
        }
        if (std::string(c.opened) == "notice board") {
            // Both titles in the board's list have to reach the screen through its arguments.
            EXPECT_EQ(2u, city.noticeCount);
        }
        // Where the flag is still up, the next entry would rightly try to open something, so the
        // second half is left out.
        if (c.pendingAfter != 0) {
            continue;
        }
        // Shown or skipped once: the next entry of the same login opens nothing.
        city.calls.clear();
        city.nodes.clear();
        // With the guide's flag down, the cleared pending flag is the only thing left that can
        // hold the notices back in the last case.
        screens.guideShown = false;
        enter(MainCityScene::create());
        EXPECT_EQ(std::vector<std::string>{}, city.calls);
    }
}

TEST_F(MainCityTest, AnUnfinishedFirstGuidePlaysTheEffectAndLeadsOnInPlaceOfTheNotices)
{
    writeEffect();
    games.unfinishedGuides = {2};
    PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    // One step short of point_step_03, which is 5, so the guide itself leads on from the city.
    record.guideProgress["guide_2"] = JsonCore::Value(4);
    record.boardInfo = tide::test::json("{'base':{'base':[{'title':'a'}]}}");
    startupNoticesPending = 1;

    (void)g_silentAudio;
    MainCityScene* scene = MainCityScene::create();
    tide::extension::TDHierarchiesSprite* effect = scene->getEffectSprite();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(isChildOf(effect, scene));
    EXPECT_EQ(kEffectZOrder, effect->getZOrder());
    // Frame 26 lies inside "run3", which covers 20 to 29, so the effect is already in its first
    // animation before the scene goes on stage.
    EXPECT_EQ(26, effect->getCurrentFrame());
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    EXPECT_EQ(window.width / 2, effect->getPosition().x);
    EXPECT_EQ(window.height / 2, effect->getPosition().y);
    EXPECT_EQ(std::string::npos, effect->getAnimationFileName().find("hit")) << "the row of fx_transition";

    enter(scene);
    EXPECT_TRUE(contains(games.calls, "guide 2"));
    EXPECT_EQ(0, startupNoticesPending) << "a player in the guide sees no notices in this login";
    EXPECT_FALSE(contains(city.calls, "notice board"));

    // "run3", half a second, "run2": then the effect takes itself away.
    for (int n = 0; n < 24; ++n) {
        step(0.1f);
    }
    EXPECT_EQ(effect, scene->getEffectSprite()) << "still running at 2.4 s";
    // "run3" takes 1 s, the pause 0.5 s and "run2" 1 s, 2.5 s together. The effect must still be
    // there after 24 steps, at 2.4 s, and be gone after three more, at 2.7 s.
    for (int n = 0; n < 3; ++n) {
        step(0.1f);
    }
    EXPECT_EQ(nullptr, scene->getEffectSprite());
    // The effect's tag is looked up by the same number as its z order.
    EXPECT_EQ(nullptr, scene->getChildByTag(kEffectZOrder));
    for (tide::TDNode* child : {scene->getCityLayer(), scene->getMainInterfaceLayer()}) {
        EXPECT_TRUE(isChildOf(child, scene));
    }
    // What is left is the background, the city view and the interface: the effect took away itself
    // and nothing else.
    EXPECT_EQ(3u, scene->getChildrenCount());

    // At the guide's chapter step the effect still plays, but the guide leads on from the
    // chapter and the city shows its notices.
    games.calls.clear();
    // A guide flag left up from the first half would suppress the notices and hide what this half
    // checks.
    screens.guideShown = false;
    // Equal to point_step_03: the effect depends on the guide being unfinished, while starting the
    // guide from the city depends on this step as well.
    record.guideProgress["guide_2"] = JsonCore::Value(5);
    startupNoticesPending = 1;
    scene = MainCityScene::create();
    EXPECT_NE(nullptr, scene->getEffectSprite());
    enter(scene);
    EXPECT_FALSE(contains(games.calls, "guide 2"));
    EXPECT_TRUE(contains(city.calls, "notice board"));
}

TEST_F(MainCityTest, AnEffectWhoseFilesDoNotLoadIsLeftOut)
{
    // The table has no fx_transition row, and writeEffect() is not called, so there is nothing to
    // build the effect from. The scene must still be made, with its interface, and log the reason.
    EffectTable = tide::test::json("[{'id':'fx_other','spr':'none.sprites','ani':'none.hanims'}]").getArray();
    games.unfinishedGuides = {2};
    tide::test::LogCapture log;
    MainCityScene* scene = MainCityScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(nullptr, scene->getEffectSprite());
    EXPECT_TRUE(log.contains("main city: the transition effect")) << log.text();
    EXPECT_NE(nullptr, scene->getMainInterfaceLayer());
}

TEST_F(MainCityTest, TheCityComesWithItsMusicAndStopsItWhenLeft)
{
    sandbox.write("bundle/res/sound/bg/gmu_001.mp3", audiotest::mp3Bytes(audiotest::tone(44100, 1), 1));
    // Lets the scene switch build the real city, so that the music is started and stopped by the
    // same path as in a running game.
    factories.cityScene = [] { return MainCityScene::create(); };
    switchTo(kSceneKindMainCity);
    step(0.1f);  // loaded at the first poll
    step(0.0f);
    step(0.0f);  // entered
    // The fade has to be over before the running scene is asked for, as a transition can stand in
    // its place until then.
    throughFade();
    ASSERT_NE(nullptr, dynamic_cast<MainCityScene*>(tide::TDDirector::sharedDirector()->getRunningScene()));
    EXPECT_EQ("bg/gmu_001.mp3", currentMusicName);
    EXPECT_TRUE(TideAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying());

    // The opening cartoon switches no music: what stops it is the city's exit.
    switchTo(kSceneKindOpeningCartoon);
    // Name and engine are checked separately: clearing the name alone would leave the music
    // playing, and stopping the engine alone would leave a stale name.
    EXPECT_EQ("", currentMusicName);
    EXPECT_FALSE(TideAudio::AudioEngine::sharedEngine()->isBackgroundMusicPlaying());
}

}  // namespace
