// The mission information pop-up, its attack and sweeps against the stand-in server, the story
// dialogue before a first attack, and the chapter's clear result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleResultLayer.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "screens/chapters/CustomsPassLayer.h"
#include "screens/chapters/MissionDialogLayer.h"
#include "screens/chapters/MissionInfoLayer.h"
#include "screens/chapters/OverPassLayer.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenScreens.h"
#include "tests/support/StandinServer.h"
#include "tests/support/StandinSession.h"

namespace {

using chapters_test::Mission;
using Names = std::vector<std::string>;
using tide::test::findScreen;
using tide::test::screensUnder;
using tide::test::shippedText;

// Tests install a mission, open one of the chapter screens on it and read the labels, dialogs and
// tips. Those that need requests call startServer() first, write replies with reply(), and read
// back what was sent with calls(). Battles pass between screens through shared data, which
// TearDown resets.
class MissionAttackTest : public chapters_test::ChapterScreenTest {
protected:
    void TearDown() override
    {
        // The battle data is shared between tests; left filled, it would make the next chapter
        // interface handle a battle that was not its own.
        BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
        if (serverStarted) {
            server.stop();
        }
        ChapterScreenTest::TearDown();
    }

    // Chapter "ch_t" with mission "m1" (its row completed as a test says) chosen on the map.
    JsonCore::Value& installMission(const Mission& m, const std::string& dialog = "0")
    {
        // The chapter must exist before its row is filled in. The returned reference points into
        // the mission table itself, so a test can still change the row, as long as it does so
        // before opening a screen.
        installChapter("ch_t", {m});
        JsonCore::Value& row = ChapterMissionTable["ch_t"][m.key];
        row["name"] = "@mt_name";
        row["desc"] = "@mt_desc";
        row["head"] = "card_1001";
        row["level"] = "7";
        row["dialog"] = dialog;
        row["mustaward"] = json(R"({"type": "exp", "key": "exp", "num": 45})");
        row["show_reward"] = json(R"([{"type": "copper", "key": "", "num": 10}])");
        tide::test::addTexts({{"@mt_name", "Smugglers' Cove"}, {"@mt_desc", "Drive them out"}});
        // Kept for openInfo(), which opens whichever mission was installed last.
        missionKey = m.key;
        return row;
    }
    // The mission's information, as the map opens it.
    MissionInfoLayer* openInfo()
    {
        return openScreen<MissionInfoLayer>(scene, MissionInfoLayer::Args{chapterKey, missionKey});
    }
    ChapterInterfaceLayer* openInterface()
    {
        return openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{chapterKey});
    }

    PlayerRecord& record() { return PlayerLoadData::sharedPlayerLoadData()->record; }

    // The mission installed last, as the map chose it.
    std::string missionKey;

    // The hello reply is written before the server starts, because the login talks to it. The flag
    // is set last: if the start fails, the assertion returns early and TearDown does not stop a
    // server that never ran.
    void startServer()
    {
        scenario = sandbox.root() + "scenario/";
        sandbox.write(scenario + "game.hello.json", R"({"code": 0, "data": {}})");
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        useResourceRoot(HARBOUR_BUNDLE_DIR);
        shell_test::logInTo(server);
        serverStarted = true;
    }
    // The reply file is named after the request. It can be rewritten while the server runs, as the
    // tables of cases do; a JSON array is played one entry per request.
    void reply(const std::string& request, const std::string& text)
    {
        sandbox.write(scenario + request + ".json", text);
    }
    bool settle()
    {
        return tide::test::StandinSession::settle([this] { frame(0); });
    }
    // Gives the parameters of the logged requests of this name, in the order sent, as compact JSON
    // such as ["m1",1]. The log covers the whole test, so a second call also returns the requests
    // seen by the first.
    Names calls(const std::string& request) const
    {
        Names found;
        for (const std::string& line : server.logLines()) {
            JsonCore::Value entry;
            entry.loadFromString(line);
            if (entry["name"].getString() == request) {
                std::ostringstream text;
                entry["params"].writeToStream(text, false, false);
                found.push_back(text.str());
            }
        }
        return found;
    }
    // Refers to the shared record itself. It is an object once a battle has been kept, and null
    // after a reset.
    static JsonCore::Value& battle() { return BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord; }

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    std::string scenario;
    bool serverStarted = false;
};

TEST_F(MissionAttackTest, ThePopupShowsTheMissionRewardsAndAttacksLeft)
{
    struct Case {
        const char* name;
        const char* rewards;
        int attackTimes;
        int limit;
        bool firstShown, secondShown;
        const char* left;
        const char* sweeps;
        bool sweepsEnabled;
    };
    // Attacks left are the limit minus those used: 3 - 3 = 0 in the first case, 12 - 0 = 12 in the
    // last. The ten-sweep count is the same number capped at 10, so 12 left shows "10". With none
    // left both sweep buttons are disabled.
    const Case cases[] = {
        {"no reward, none left", "[]", 3, 3, false, false, "0", "0", false},
        {"one reward", R"([{"type": "copper", "key": "", "num": 10}])", 0, 3, true, false, "3", "3", true},
        {"three rewards, twelve left",
         R"([{"type": "copper", "key": "", "num": 1}, {"type": "item", "key": "item_part_1", "num": 1},
             {"type": "card", "key": "card_1001", "num": 1}])",
         0, 12, true, true, "12", "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission m{"m1"};
        m.attackTimes = c.attackTimes;
        m.limit = c.limit;
        // The stars are the same in all cases, so they cannot explain a difference in the sweep
        // buttons.
        m.star = 3;
        JsonCore::Value& row = installMission(m);
        // Replaces the default reward before the pop-up opens and reads it.
        row["show_reward"] = json(c.rewards);
        auto* layer = openInfo();
        ASSERT_NE(nullptr, layer);
        frame();
        EXPECT_EQ(c.firstShown, named("FirstRewardSlot")->isVisible());
        EXPECT_EQ(c.secondShown, named("SecondRewardSlot")->isVisible());
        EXPECT_EQ("Smugglers' Cove", shownText("MissionNameLabel"));
        EXPECT_EQ("Drive them out", shownText("MissionDescLabel"));
        EXPECT_EQ("7", shownText("MissionLevelLabel"));
        // Despite its name, this label shows the amount of the row's "mustaward", here 45
        // experience.
        EXPECT_EQ("45", shownText("MissionCopperCountLabel"));
        EXPECT_EQ(shippedText("@res_exp"), amountMarkOf(named("MissionCopperCountLabel")))
            << "experience has no emblem: its name";
        EXPECT_EQ(c.left, shownText("MissionRemainCountLabel"));
        EXPECT_EQ(c.sweeps, shownText("SweepNumLabel"));
        auto* sweep = dynamic_cast<tide::extension::TDControlButton*>(named("SweepBattlesButton"));
        auto* sweepTen = dynamic_cast<tide::extension::TDControlButton*>(named("SweepTenBattlesButton"));
        ASSERT_TRUE(sweep != nullptr && sweepTen != nullptr);
        EXPECT_EQ(c.sweepsEnabled, sweep->isEnabled());
        EXPECT_EQ(c.sweepsEnabled, sweepTen->isEnabled());
        // A pop-up left open would hold nodes with the same names as those of the next case.
        layer->removeFromParentAndCleanup(true);
    }

    // "desc" "0" is no description.
    installMission(Mission{"m1"})["desc"] = "0";
    ASSERT_NE(nullptr, openInfo());
    EXPECT_EQ("", shownText("MissionDescLabel"));
}

TEST_F(MissionAttackTest, ATapOutsideThePanelClosesAndForgetsThePendingClear)
{
    installMission(Mission{"m1"});
    // Choosing the mission makes it the pending clear, which the tap outside must then empty.
    chapter_session::chooseMission("m1", false);
    auto* layer = openInfo();
    ASSERT_NE(nullptr, layer);
    // The layer closes itself during the test, so it is retained to keep getParent() valid until
    // the release at the end.
    layer->retain();
    tap(480, 320);  // the panel
    frame();
    EXPECT_NE(nullptr, layer->getParent());
    EXPECT_EQ("m1", chapter_session::pendingClear());
    tap(20, 20);
    frame();
    EXPECT_EQ(nullptr, layer->getParent());
    EXPECT_EQ("", chapter_session::pendingClear());
    layer->release();
}

TEST_F(MissionAttackTest, TheAttackChecksRefuseInOrderAndSendNothing)
{
    // The server runs although nothing should be sent: its log is what proves that at the end.
    startServer();
    struct Case {
        const char* name;
        int compass;
        int attackTimes;
        bool itemsFull;
        bool cardsFull;
        const char* text;  // its key
    };
    // A case leaves the later obstacles in place, so its text also proves the order: compass
    // first, then attacks left, then items, then cards. The first case, for example, has full
    // items and cards too, yet only the compass text appears.
    const Case cases[] = {
        {"no compass, attacks left", 0, 0, true, true, "@pop_mission_1"},
        {"no attacks left", 5, 3, true, true, "@pop_mission_2"},
        {"items full", 5, 0, true, true, "@pop_mission_6"},
        {"cards full", 5, 0, false, true, "@pop_mission_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission m{"m1"};
        m.attackTimes = c.attackTimes;
        installMission(m);
        record().compass = c.compass;
        // A bag is full when its maximum equals what the record already holds; 1000 leaves plenty
        // of room.
        record().maxItemCount = c.itemsFull ? static_cast<int>(record().items.getSize()) : 1000;
        record().maxCardCount = c.cardsFull ? static_cast<int>(record().cards.getSize()) : 1000;
        auto* layer = openInfo();
        ASSERT_NE(nullptr, layer);
        frame();
        press("OpenBattleBtn");
        frame();
        EXPECT_EQ(Names{shippedText(c.text)}, overlay_test::dialogTexts());
        if (c.compass == 0) {
            // Ok opens the shop inside the pop-up.
            overlay_test::pressDialog();
            frame();
            EXPECT_NE(nullptr, findScreen<tide::test::StandInScreen>(layer));
        } else {
            overlay_test::pressDialog();
        }
        frame();
        // Neither the refusal nor closing its dialog closes the pop-up.
        EXPECT_NE(nullptr, layer->getParent());
        layer->removeFromParentAndCleanup(true);
    }
    // Waits first, so that a request still on its way would be in the log by the time it is read.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, calls("rmission.attack"));
}

TEST_F(MissionAttackTest, AFirstAttackOfAStoryMissionPlaysTheStoryThatSendsTheAttackOnce)
{
    startServer();
    // The first attack is refused and the second brings a battle, so one dialogue goes through
    // both outcomes.
    reply("rmission.attack", R"([{"code": 0, "data": {"error": 1}},
        {"code": 0, "data": {"error": 0, "x": 0, "event_type": 3, "event_id": "enc_9", "battle_data": {"base": {}}}}])");
    Mission m{"m1"};
    installMission(m, "dialog_1001");
    auto* layer = openInfo();
    ASSERT_NE(nullptr, layer);
    frame();
    press("OpenBattleBtn");
    frame();
    // The pop-up has given way to the dialogue before any attack is sent; sending it is now up to
    // the dialogue, which is why it opens in attack mode.
    EXPECT_EQ(nullptr, findScreen<MissionInfoLayer>(scene));
    auto* dialogue = findScreen<MissionDialogLayer>(scene);
    ASSERT_NE(nullptr, dialogue);
    EXPECT_EQ(MissionDialogLayer::kAttackMode, dialogue->args().mode);
    EXPECT_EQ("dialog_1001", dialogue->args().scriptKey);

    // Two lines; the tap past the last sends the attack, and taps meanwhile send nothing more.
    tap(480, 320);
    frame();
    // This tap passes the last line and sends the attack. The next one comes with no frame
    // between, while the request is still open, and must be ignored.
    tap(480, 320);
    tap(480, 320);
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"(["m1"])"}, calls("rmission.attack"));
    EXPECT_NE("", tip());  // the refused first reply

    // The error gave the dialogue back: the next tap attacks again, and the battle is kept.
    tap(480, 320);
    ASSERT_TRUE(settle());
    // The log keeps the refused attack, so a single new one makes two entries.
    EXPECT_EQ((Names{R"(["m1"])", R"(["m1"])"}), calls("rmission.attack"));
    // A kept attack reads type 0, where a sweep reads 5; the chapter interface treats the two
    // differently when it shows the outcome.
    EXPECT_EQ(0, battle()["type"].getInt());
    const JsonCore::Value& result = BattleSceneLoadData::sharedBattleSceneLoadData()->battleResult;
    // The encounter fields of the reply are kept in battleResult, apart from the battle itself,
    // for the chapter interface to read on return.
    EXPECT_EQ(3, const_cast<JsonCore::Value&>(result)["event_type"].getInt());
    EXPECT_EQ("enc_9", const_cast<JsonCore::Value&>(result)["event_id"].getString());
}

TEST_F(MissionAttackTest, AttackRepliesStartTheBattleOrKeepThePopup)
{
    startServer();
    struct Case {
        const char* name;
        const char* reply;
        int iconType;
        bool cleared;
        bool battle;
        int bossMusic;
        const char* dialog;  // its key, or none
    };
    // Only error 0 with x 0 and a battle_data starts a battle. An x of 4 fails even though its
    // battle_data is there, and x 1 fails because the recorded battle is not shipped. Error 2 has
    // its own dialog; the other failures show a tip.
    const Case cases[] = {
        {"no attacks left", R"({"code": 0, "data": {"error": 2}})", 1, false, false, 0, "@pop_mission_2"},
        {"another error", R"({"code": 0, "data": {"error": 7}})", 1, false, false, 0, nullptr},
        {"a computed reply without its battle", R"({"code": 0, "data": {"error": 0, "x": 0}})", 1, false, false, 0,
         nullptr},
        {"a recorded battle that is not shipped", R"({"code": 0, "data": {"error": 0, "x": 1}})", 1, false, false, 0,
         nullptr},
        {"an unknown x", R"({"code": 0, "data": {"error": 0, "x": 4, "battle_data": {"base": {}}}})", 1, false, false,
         0, nullptr},
        {"a computed battle", R"({"code": 0, "data": {"error": 0, "x": 0, "battle_data": {"base": {}}}})", 1, true,
         true, 0, nullptr},
        {"a boss", R"({"code": 0, "data": {"error": 0, "x": 0, "battle_data": {"base": {}}}})", 77, false, true, 1,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reply("rmission.attack", c.reply);
        Mission m{"m1"};
        m.iconType = c.iconType;
        m.status = c.cleared ? 1 : 0;
        // A story mission: the cleared one attacks at once; the others are tested without story.
        installMission(m, c.cleared ? "dialog_1001" : "0");
        // The table lists icon type 77 alone, so the boss case reads boss_music 1 and the ordinary
        // battle with icon type 1 reads 0.
        JsonCore::Value bossMusic{JsonCore::Object()};
        bossMusic["77"] = "77";
        ConfigTable["boss_music"] = bossMusic;
        // Emptied for each case, so an object found afterwards was put there by this attack.
        BattleSceneLoadData::sharedBattleSceneLoadData()->reset();
        auto* layer = openInfo();
        ASSERT_NE(nullptr, layer);
        // Starting a battle switches scenes and may take the pop-up along, so it is retained for
        // the checks and the removal below.
        layer->retain();
        frame();
        press("OpenBattleBtn");
        ASSERT_TRUE(settle());
        // Holds for two reasons: the cleared mission has a story but skips it, and the others have
        // "0" for their dialog.
        EXPECT_EQ(nullptr, findScreen<MissionDialogLayer>(scene));
        EXPECT_EQ(c.battle, battle().getType() == JsonCore::kObject);
        if (c.battle) {
            EXPECT_EQ(0, battle()["type"].getInt());
            EXPECT_EQ(c.bossMusic, battle()["boss_music"].getInt());
            // Back from the switch the battle asked for.
            frames(3);
            // The frames before let the requested switch happen; then the test's own scene is put
            // back, or the next case would open its pop-up in a scene that is not showing.
            director->replaceScene(scene);
            frames(3);
        } else {
            EXPECT_NE(nullptr, layer->getParent());
            if (c.dialog != nullptr) {
                EXPECT_EQ(Names{shippedText(c.dialog)}, overlay_test::dialogTexts());
                overlay_test::pressDialog();
            } else {
                EXPECT_NE("", tip());
            }
        }
        // After a battle the pop-up may already have left its parent, so it is removed only if it
        // still has one.
        if (layer->getParent() != nullptr) {
            layer->removeFromParentAndCleanup(true);
        }
        layer->release();
        seconds(3.0f);  // the tips go
    }
}

TEST_F(MissionAttackTest, SweepsCheckStarsVipAndRoomForEverySweep)
{
    startServer();
    // One reply serves all cases, as a refused sweep never reaches the server.
    reply("rmission.sweep", R"({"code": 0, "data": {"error": 0, "battle_data": {"base": {}}}})");
    struct Case {
        const char* name;
        const char* button;
        int star;
        int compass;
        int attackTimes;
        int freeItems;
        const char* tip;  // the keys of the tip and the dialog, or none
        const char* dialog;
        const char* sent;
        int debugMode = 0;
    };
    // With a limit of 5 and no attack used, the ten button means 5 sweeps. So 4 compass or 4 free
    // places are one short, while exactly 5 of both go through. In test mode 3 compass are still
    // too few for 5. The second parameter sent is 0 for a single sweep and 1 for the ten button.
    const Case cases[] = {
        {"two stars", "SweepBattlesBtn", 2, 10, 0, 50, "@pop_pve_2", nullptr, nullptr},
        // The skip-all test mode passes the star rule, never the compass or room checks.
        {"two stars, test mode", "SweepBattlesBtn", 2, 1, 0, 1, nullptr, nullptr, R"(["m1",0])", 111},
        {"two stars, ten, test mode", "SweepTenBattlesBtn", 2, 3, 0, 50, nullptr, "@pop_mission_1", nullptr, 111},
        {"two stars, ten", "SweepTenBattlesBtn", 2, 10, 0, 50, "@pop_pve_2", nullptr, nullptr},
        {"compass for fewer sweeps", "SweepTenBattlesBtn", 3, 4, 0, 50, nullptr, "@pop_mission_1", nullptr},
        {"room for fewer sweeps", "SweepTenBattlesBtn", 3, 10, 0, 4, nullptr, "@pop_mission_6", nullptr},
        {"ten", "SweepTenBattlesBtn", 3, 5, 0, 5, nullptr, nullptr, R"(["m1",1])"},
        {"once", "SweepBattlesBtn", 3, 1, 2, 1, nullptr, nullptr, R"(["m1",0])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission m{"m1"};
        m.star = c.star;
        m.limit = 5;
        m.attackTimes = c.attackTimes;
        installMission(m);
        record().compass = c.compass;
        // The same VIP level in all cases, so that only the stars, compass, room and test mode
        // decide.
        record().vip = 10;
        // Counted from what the record already holds, so freeItems is the exact number of places
        // left.
        record().maxItemCount = static_cast<int>(record().items.getSize()) + c.freeItems;
        record().maxCardCount = 1000;
        // Set again in all cases, including back to 0, so test mode does not carry over to the
        // next row.
        chapter_session::setDebugMode(c.debugMode);
        // The log grows across the cases, so a sweep is recognised by one entry more than before.
        const std::size_t before = calls("rmission.sweep").size();
        auto* layer = openInfo();
        ASSERT_NE(nullptr, layer);
        layer->retain();
        frame();
        press(c.button);
        ASSERT_TRUE(settle());
        if (c.tip != nullptr) {
            EXPECT_EQ(shippedText(c.tip), tip());
        }
        if (c.dialog != nullptr) {
            EXPECT_EQ(Names{shippedText(c.dialog)}, overlay_test::dialogTexts());
            // Cancel rather than Ok, since Ok on the compass dialog opens the shop inside the
            // pop-up.
            overlay_test::pressDialog(overlay_test::DialogButton::Cancel);
        }
        const Names sent = calls("rmission.sweep");
        if (c.sent == nullptr) {
            EXPECT_EQ(before, sent.size());
            EXPECT_NE(nullptr, layer->getParent());
            layer->removeFromParentAndCleanup(true);
        } else {
            ASSERT_EQ(before + 1, sent.size());
            EXPECT_EQ(c.sent, sent.back());
            // The result stands over the chapter in the pop-up's place.
            EXPECT_EQ(nullptr, layer->getParent());
            EXPECT_EQ(5, battle()["type"].getInt());
            // The result screen now stands in the scene and would still be there for the next
            // case.
            scene->removeAllChildrenWithCleanup(true);  // the result
        }
        layer->release();
        seconds(3.0f);
    }
}

TEST_F(MissionAttackTest, ASweepsDropOfATypeTheAwardTableLacksIsShownNotLost)
{
    startServer();
    // The reply mixes a known award, copper without a key, with the type "pearl", so the test can
    // tell a dropped award from a kept one.
    reply("rmission.sweep", R"({"code": 0, "data": {"error": 0, "event_type": 0, "event_id": "",
        "battle_data": {"base": {"result": {"result": 1}, "awards": [{"type": "copper", "num": 500},
        {"type": "pearl", "key": "pearl_black", "num": 2}]}}}})");
    Mission m{"m1"};
    m.star = 3;
    m.limit = 5;
    installMission(m);
    record().compass = 5;
    record().vip = 10;
    record().maxItemCount = static_cast<int>(record().items.getSize()) + 10;
    record().maxCardCount = 1000;
    auto* layer = openInfo();
    ASSERT_NE(nullptr, layer);
    frame();
    // Capturing starts after the pop-up is open, so the lines from installing and opening it are
    // not among those checked.
    tide::test::LogCapture log;
    press("SweepBattlesBtn");
    ASSERT_TRUE(settle());
    log.text();
    // Kept as it came, with one line; the result draws it with the fallback picture.
    EXPECT_TRUE(log.contains("\"type\" is \"pearl\", an award type the award table lacks; kept as sent")) << log.text();
    auto* result = findScreen<BattleResultLayer>(scene);
    ASSERT_NE(nullptr, result);
    const JsonCore::Array& drops = result->getShownDrops();
    // Both awards must be there in the order sent: the pearl is neither dropped nor allowed to
    // push out the copper before it.
    ASSERT_EQ(2u, drops.getSize());
    EXPECT_EQ("pearl", drops[1].getObject().find("type")->second.getString());
    // A second line, separate from the one about keeping the award: this one reports the type as
    // unknown.
    EXPECT_TRUE(log.contains("award of unknown type 'pearl'")) << log.text();
}

TEST_F(MissionAttackTest, TheDialogueShowsALinePerTapAndEndsByItsMode)
{
    // "pos" picks the side, 0 left and 1 right; "type" picks the kind, 0 for a card speaker and 1
    // for a drawn picture. The third line has a side that does not exist and the fourth a kind
    // that does not exist.
    ScriptDialogTable["mt_script"] = json(R"([
        {"pos": "0", "type": "0", "headicon": "card_1001", "name": "@mt_a", "talk": "@mt_words"},
        {"pos": "1", "type": "1", "headicon": "head_captain.png", "name": "@mt_b", "talk": "@mt_b"},
        {"pos": "7", "type": "0", "headicon": "card_1001", "name": "@mt_a", "talk": "@mt_a"},
        {"pos": "1", "type": "left", "headicon": "card_1001", "name": "@mt_a", "talk": "@mt_a"}])");
    tide::test::addTexts({{"@mt_a", "Maren{n}"}, {"@mt_b", "Hask"}, {"@mt_words", "Sail{n}now"}});
    int ended = 0;
    auto* dialogue = openScreen<MissionDialogLayer>(
        scene, MissionDialogLayer::Args{"mt_script", MissionDialogLayer::kEncounterMode, "", ""});
    ASSERT_NE(nullptr, dialogue);
    // The callback counts endings through a reference to a local, so it must not run after the
    // test has returned.
    dialogue->setDialogEndCallback([&ended] { ++ended; });
    dialogue->retain();
    frame();
    // A node that is missing counts as not shown, the same as a hidden one.
    auto shown = [](const char* name) {
        tide::TDNode* node = named(name);
        return node != nullptr && node->isVisible();
    };

    // Card speaker on the left: the words break at "{n}", the name keeps it.
    EXPECT_TRUE(shown("LeftPanel"));
    EXPECT_FALSE(shown("RightPanel"));
    EXPECT_EQ("Maren{n}", shownText("LeftNameLabel"));
    // Only the words have "{n}" turned into a line break; the name above shows it literally.
    EXPECT_EQ("Sail\nnow", shownText("LeftMessLabel"));

    tap(480, 320);
    frame();
    // A drawn speaker on the right.
    EXPECT_FALSE(shown("LeftPanel"));
    // Both sides share one picture panel; the side only decides which of its two heads is visible.
    EXPECT_TRUE(shown("PicturePanel"));
    EXPECT_FALSE(shown("PictureLeftHead"));
    EXPECT_TRUE(shown("PictureRightHead"));
    EXPECT_EQ("Hask", shownText("PictureNameLabel"));

    // An unknown side and an unknown kind show nothing.
    for (int line = 2; line < 4; ++line) {
        tap(480, 320);
        frame();
        EXPECT_FALSE(shown("LeftPanel") || shown("RightPanel") || shown("PicturePanel")) << line;
    }
    // Three taps have reached the fourth and last line, blank though it is, and the story has not
    // ended. The fourth tap ends it, calls back once and removes the dialogue.
    EXPECT_EQ(0, ended);
    tap(480, 320);
    frame();
    EXPECT_EQ(1, ended);
    EXPECT_EQ(nullptr, dialogue->getParent());
    dialogue->release();

    // A missing script: nothing shown, the first tap ends it.
    dialogue = openScreen<MissionDialogLayer>(
        scene, MissionDialogLayer::Args{"no_such_script", MissionDialogLayer::kGuideMode, "", ""});
    ASSERT_NE(nullptr, dialogue);
    // A new dialogue needs its own callback. It adds to the same counter, hence the 2 expected
    // below.
    dialogue->setDialogEndCallback([&ended] { ++ended; });
    frame();
    tap(480, 320);
    frame();
    EXPECT_EQ(2, ended);
    EXPECT_EQ(nullptr, findScreen<MissionDialogLayer>(scene));
}

TEST_F(MissionAttackTest, TheChapterShowsEachBattleOutcomeOnce)
{
    standIns.standIn("PromoteHeroLayer");
    struct Case {
        const char* name;
        int type;            // -1: no battle
        const char* result;  // JSON
        int status, perfect, passAward, perfectAward;
        int eventType;
        Names opened;
        bool story;
    };
    // In the battle result 1 is a win and 2 a loss. A lost attack opens the hero promotion, a lost
    // sweep nothing. After a win, event types 1 and 3 start a story and 4 does not. Type 2 is
    // neither attack nor sweep, so it opens nothing even with the chapter's pass award still
    // waiting.
    const Case cases[] = {
        {"no battle, award taken", -1, "0", 1, 0, 1, 0, 0, {}, false},
        {"no battle, perfect award waiting", -1, "0", 1, 1, 1, 0, 0, {"OverPassLayer"}, false},
        {"lost attack", 0, "2", 0, 0, 0, 0, 3, {"PromoteHeroLayer"}, false},
        {"lost sweep", 5, "2", 0, 0, 0, 0, 3, {}, false},
        {"won attack passing the chapter", 0, "1", 1, 0, 0, 0, 0, {"OverPassLayer"}, false},
        {"won perfectly", 0, "1", 1, 1, 1, 0, 0, {"OverPassLayer"}, false},
        {"won, encounter story", 0, "1", 0, 0, 0, 0, 3, {}, true},
        {"won sweep, encounter story", 5, "1", 1, 0, 1, 0, 1, {}, true},
        {"won, encounter without a story", 0, "1", 0, 0, 0, 0, 4, {}, false},
        {"another battle type", 2, "1", 1, 0, 0, 0, 1, {}, false},
        // The result screen reads a result sent as a text as a loss: so does the chapter.
        {"won attack whose result is a text", 0, "\"1\"", 1, 0, 0, 0, 3, {"PromoteHeroLayer"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installMission(Mission{"m1"});
        // Stays a reference into the player's record, so changing the status later in the case is
        // seen by the second opening.
        JsonCore::Value& chapter = record().chapters["ch_t"];
        chapter["status"] = c.status;
        chapter["perfect"] = c.perfect;
        chapter["pass_is_award"] = c.passAward;
        chapter["perfect_is_award"] = c.perfectAward;
        BattleSceneLoadData* data = BattleSceneLoadData::sharedBattleSceneLoadData();
        data->reset();
        // Type -1 leaves the data as the reset made it, which is how an entry without a battle
        // looks.
        if (c.type >= 0) {
            data->battleRecord = json(R"({"base": {"result": {"result": 0}}})");
            data->battleRecord["type"] = c.type;
            // The text is wrapped in an object and read back, so a bare 1 arrives as a number and
            // a quoted "1" as a string. The last case depends on that difference.
            data->battleRecord["base"]["result"]["result"] = json(std::string("{\"r\":") + c.result + "}")["r"];
            data->battleResult = json(R"({"error": 0, "event_id": "e1"})");
            data->battleResult["event_type"] = c.eventType;
        }
        standIns.loaded.clear();
        auto* layer = openInterface();
        ASSERT_NE(nullptr, layer);
        frame();
        Names opened = standIns.loaded;
        if (findScreen<OverPassLayer>(layer) != nullptr) {
            opened.push_back("OverPassLayer");
        }
        EXPECT_EQ(c.opened, opened);
        auto* story = findScreen<MissionDialogLayer>(layer);
        EXPECT_EQ(c.story, story != nullptr);
        if (story != nullptr) {
            EXPECT_EQ(MissionDialogLayer::kEncounterMode, story->args().mode);
        }
        if (c.type >= 0) {
            // Handled once: the next entry is a plain one.
            EXPECT_TRUE(data->battleRecord.isNull());
            // The first interface has to go before a second is opened, or the lookups could find
            // what the first one showed.
            layer->removeFromParentAndCleanup(true);
            standIns.loaded.clear();
            // With the status at 0 the chapter itself gives no reason for a clear result, so
            // anything opened now could only come from the battle being handled twice.
            chapter["status"] = 0;
            layer = openInterface();
            frame();
            EXPECT_EQ(Names{}, standIns.loaded);
            EXPECT_EQ(nullptr, findScreen<OverPassLayer>(layer));
        }
        layer->removeFromParentAndCleanup(true);
    }
}

// The shown labels of a label's line (its parent's children at its height), left to right.
std::string lineOf(tide::TDNode* label)
{
    // A missing label gives an empty line, so the caller's comparison fails instead of the test
    // crashing.
    if (label == nullptr || label->getParent() == nullptr || label->getParent()->getChildren() == nullptr) {
        return "";
    }
    std::vector<std::pair<float, std::string>> words;
    const float height = label->boundingBox().getMidY();
    for (tide::TDObject* object : *label->getParent()->getChildren()) {
        auto* node = static_cast<tide::TDNode*>(object);
        std::string text;
        // Labels whose middles differ by less than 1 unit count as one line, which allows for
        // fonts of different sizes.
        if (node->isVisible() && labelText(node, text) && std::abs(node->boundingBox().getMidY() - height) < 1) {
            words.emplace_back(node->boundingBox().getMinX(), text);
        }
    }
    // Pairs sort by left edge first. "Chapter" and "1" as separate labels therefore read "Chapter
    // 1" whatever their order among the children.
    std::sort(words.begin(), words.end());
    std::string line;
    for (const auto& word : words) {
        line += (line.empty() ? "" : " ") + word.second;
    }
    return line;
}

TEST_F(MissionAttackTest, TheClearResultShowsItsChapterAndMarkAndClosesAfterTheClaimWhateverTheReply)
{
    startServer();
    struct Case {
        const char* name;
        int perfect;
        bool afterBattle;
        const char* timeline;
        bool silver, gold;
    };
    // A cleared chapter shows silver only. A perfect one shows both marks when it follows the
    // battle, since the animation goes from one to the other, and gold alone on a plain entry.
    const Case cases[] = {
        {"cleared", 0, true, "yin", true, false},
        {"perfect after the battle", 1, true, "yintojin", true, true},
        {"perfect on entry", 1, false, "jin", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installMission(Mission{"m1"});
        // This is "chapter_1", which the result is opened for, not the "ch_t" that installMission
        // sets up.
        JsonCore::Value& chapter = record().chapters["chapter_1"];
        chapter["status"] = 1;
        chapter["perfect"] = c.perfect;
        // The switch is turned on together with the perfect grade, so the share group is checked
        // both shown and hidden.
        ConfigTable["shares_switch"] = c.perfect == 1 ? "1" : "0";
        auto* popup = openScreen<OverPassLayer>(scene, OverPassLayer::Args{"chapter_1"});
        ASSERT_NE(nullptr, popup);
        popup->playClearAnimation(popup->getAnimationManager(), c.afterBattle);
        frame();
        // The running timeline's name tells which of the three was chosen, without waiting for it
        // to finish.
        tide::extension::TDBSequence* running = popup->getAnimationManager()->getRunningSequence();
        ASSERT_NE(nullptr, running);
        EXPECT_EQ(c.timeline, running->getName());
        auto shown = [](const char* name) {
            tide::TDNode* node = named(name);
            return node != nullptr && node->isVisible();
        };
        EXPECT_EQ("Chapter 1", lineOf(named("ChapterNumberLabel")));  // the number with its word
        EXPECT_EQ(c.silver, shown("SilverMark"));
        EXPECT_EQ(c.gold, shown("GoldMark"));
        EXPECT_EQ(c.perfect == 1, shown("ShareGroup"));  // sharing as configured
        popup->removeFromParentAndCleanup(true);
    }

    // A perfect chapter's award holds a card: a full card bag refuses the claim and keeps it.
    ChapterTable.find("chapter_1")->clearing_all =
        json(R"([{"type": "card", "key": "card_1001", "num": "1"}])").getArray();
    // The maximum equals the cards already held, so even one more card does not fit.
    record().maxCardCount = static_cast<int>(record().cards.getSize());
    reply("rchapter.get_award", R"({"code": 0, "data": {"error": 5}})");
    auto* popup = openScreen<OverPassLayer>(scene, OverPassLayer::Args{"chapter_1"});
    ASSERT_NE(nullptr, popup);
    // The claim closes the result by itself, and its parent is checked after that.
    popup->retain();
    frame();
    press("ClearingAwardBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(shippedText("@pop_common_cardBar_full"), tip());
    // The card bag is checked before sending: the server hears nothing and the result stays open
    // for another try.
    EXPECT_EQ(Names{}, calls("rchapter.get_award"));
    EXPECT_NE(nullptr, popup->getParent());

    // With room, the claim goes with the grade, and a refused reply still closes the result.
    record().maxCardCount = 1000;
    // Gives the tip about the full bag time to go before the second claim.
    seconds(3.0f);
    press("ClearingAwardBtn");
    ASSERT_TRUE(settle());
    // The 2 is the perfect grade. The chapter's record still has perfect 1 from the last case
    // above.
    EXPECT_EQ(Names{R"(["chapter_1",2])"}, calls("rchapter.get_award"));
    // The server answered error 5, yet the result closes just as it would after a granted award.
    EXPECT_EQ(nullptr, popup->getParent());
    popup->release();
}

TEST_F(MissionAttackTest, ClosingTheClearResultOpensTheChapterPagesOnceWhenTheWinOpenedAChapter)
{
    struct Case {
        const char* name;
        bool newChapter;
        bool guideShown;
        bool pages;
    };
    // Closing opens the pages only when a new chapter was opened and no guide is on screen; the
    // third case has the new chapter, but the guide holds the pages back.
    const Case cases[] = {
        {"a chapter opened", true, false, true},
        {"no chapter opened", false, false, false},
        {"a guide on screen", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installMission(Mission{"m1"});
        record().newChapterOpened = c.newChapter;
        guides.shown = c.guideShown;
        auto* popup = openScreen<OverPassLayer>(scene, OverPassLayer::Args{"chapter_1"});
        ASSERT_NE(nullptr, popup);
        frame();
        EXPECT_TRUE(press("CloseBtn"));
        frame();
        EXPECT_EQ(nullptr, findScreen<OverPassLayer>(scene));
        // Collects all such screens under the scene rather than the first, so pages opened twice
        // would fail the count.
        const std::vector<CustomsPassLayer*> pages = screensUnder<CustomsPassLayer>(scene);
        ASSERT_EQ(c.pages ? 1u : 0u, pages.size());
        if (!pages.empty()) {
            // On the scene's interface (the test scene is its own), above the chapter's screens.
            EXPECT_EQ(scene, pages[0]->getParent());
            EXPECT_EQ(9999, pages[0]->getZOrder());
            // Closing the clear result did not remove the pages, and they would be counted again
            // in the next case.
            pages[0]->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(MissionAttackTest, TheEncounterStoryAsksForTheEncounterDetailAtItsEnd)
{
    startServer();
    reply("rencounter.encounter_detail", R"({"code": 0, "data": {"error": 1}})");
    // Two lines under the key this story is opened with, so the number of taps to its end is
    // known: the first line shows at once, one tap brings the second, another ends it.
    ScriptDialogTable["script_1_403"] = json(R"([
        {"pos": "0", "type": "1", "headicon": "head_captain.png", "name": "@mt_a", "talk": "@mt_a"},
        {"pos": "1", "type": "1", "headicon": "head_captain.png", "name": "@mt_a", "talk": "@mt_a"}])");
    tide::test::addTexts({{"@mt_a", "Maren"}});
    installMission(Mission{"m1"});
    BattleSceneLoadData* data = BattleSceneLoadData::sharedBattleSceneLoadData();
    // A won attack with event type 3 is what makes the interface open the story. The event id "e7"
    // is what the request must carry.
    data->battleRecord = json(R"({"type": 0, "base": {"result": {"result": 1}}})");
    data->battleResult = json(R"({"error": 0, "event_type": 3, "event_id": "e7"})");
    auto* layer = openInterface();
    ASSERT_NE(nullptr, layer);
    frame();
    ASSERT_NE(nullptr, findScreen<MissionDialogLayer>(layer));
    tap(480, 320);  // the second line
    frame();
    // Nothing is asked while lines are left, so a player still reading does not set off the
    // request.
    EXPECT_EQ(Names{}, calls("rencounter.encounter_detail"));
    tap(480, 320);  // past the last: the dialogue goes and asks
    ASSERT_TRUE(settle());
    EXPECT_EQ(nullptr, findScreen<MissionDialogLayer>(layer));
    // The id has travelled from the battle result through the dialogue to the request, and it was
    // sent once.
    EXPECT_EQ(Names{R"(["e7"])"}, calls("rencounter.encounter_detail"));
    layer->removeFromParentAndCleanup(true);
}

}  // namespace
