// The chapter's rules without a screen: the map's plan (where each mission stands, which wait
// for the clear, the paths, the arrow, where the map opens, the reveal order) and the
// interface's (stars, task boxes, the arrows to the neighbouring chapters, encounters, the sea
// monster's buttons).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/ChapterTables.h"
#include "screens/chapters/ChapterInterfaceRules.h"
#include "screens/chapters/ChapterMapRules.h"

namespace {

using Keys = std::vector<std::string>;
using tide::TDPoint;
using tide::TDSize;

// A JSON value of text written with ' for ".
JsonCore::Value rulesJson(std::string text)
{
    // Every ' becomes ", so the short texts in these tests can't carry an apostrophe inside a key
    // or a value.
    std::replace(text.begin(), text.end(), '\'', '"');
    JsonCore::Value value;
    value.loadFromString(text);
    // A null value counts as a failed parse unless the text was literally null, which some cases
    // pass on purpose to stand for a missing record.
    EXPECT_TRUE(text == "null" || !value.isNull()) << "not JSON: " << text;
    return value;
}

// Rows: m1 starts the chapter, m2 and the box b3 follow it, m4 follows m2; m5 has no row.
const char kRows[] =
    "{'m1':{'index':'1','icon_type':1,'x':100,'y':300,'require_mission':'0','limit':'3'},"
    "'m2':{'index':'2','icon_type':5,'x':400,'y':300,'require_mission':'m1','limit':'3'},"
    "'b3':{'index':'3','icon_type':100,'x':250,'y':100,'require_mission':'m1','limit':'2'},"
    "'m4':{'index':'4','icon_type':2,'x':700,'y':300,'require_mission':'m2','limit':'3'}}";

TEST(ChapterMapRules, ThePlanPlacesEachHeldMissionAndHidesWhatThePendingClearUnlocks)
{
    const JsonCore::Value rows = rulesJson(kRows);
    // The plan is built from the held missions, not from the rows: m4 has a row but isn't held, so
    // it is left out, while m5 is held without a row and still takes a place.
    const JsonCore::Value held =
        rulesJson("{'m1':{'status':1},'m2':{'status':0},'b3':{'status':0,'attack_times':2},'m5':{'status':0}}");

    // With m1 pending, b3 and m2, which both require it, are revealed and so lose their paths,
    // leaving the one to m5. With m4 pending nothing held requires it, so the plan equals the one
    // with nothing pending.
    struct Case {
        const char* name;
        const char* pendingClear;
        Keys reveals;
        Keys pathsTo;
    } cases[] = {
        {"nothing pending", "", {}, {"m2", "m5"}},
        {"m1 just won", "m1", {"b3", "m2"}, {"m5"}},
        {"a mission nothing requires", "m4", {}, {"m2", "m5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const chapter_map::MapPlan plan = chapter_map::planMap(rows, held.getObject(), c.pendingClear);
        ASSERT_EQ(4u, plan.missions.size());
        EXPECT_EQ(c.reveals, plan.reveals);
        Keys pathsTo;
        for (const auto& [key, path] : plan.paths) {
            pathsTo.push_back(key);
            // A path is a pair of keys, from and to, and the map files it under its second key.
            // The drawing side can thus look a path up by the mission it leads to.
            EXPECT_EQ(key, path[1]);
        }
        EXPECT_EQ(c.pathsTo, pathsTo) << "the first missions and the hidden ones have no path";
        // Hidden missions stay in the mission list but get no entry in positions: with m1 pending
        // that is 4 - 2 = 2 entries.
        EXPECT_EQ(4u - c.reveals.size(), plan.positions.size());
        // b3 has the higher index, 3 against 2, but is a box. m2 stays the newest even in the case
        // where it is itself hidden.
        EXPECT_EQ("m2", plan.newest) << "the regular mission of the highest number; a box never";
        for (const chapter_map::MissionPlace& place : plan.missions) {
            const bool hidden = std::find(c.reveals.begin(), c.reveals.end(), place.key) != c.reveals.end();
            EXPECT_EQ(hidden, place.hidden) << place.key;
        }
    }

    // In the player's (key) order, each with its ordinal, look and spot; a mission without a row
    // is a small regular one at the origin whose path leads from "".
    const chapter_map::MapPlan plan = chapter_map::planMap(rows, held.getObject(), "");
    Keys order;
    for (const chapter_map::MissionPlace& place : plan.missions) {
        // Key and ordinal are joined into one text so that a single comparison checks both.
        // Ordinals count from 0 in key order, which puts b3 before m1 although its index is 3.
        order.push_back(place.key + "#" + std::to_string(place.ordinal));
    }
    EXPECT_EQ((Keys{"b3#0", "m1#1", "m2#2", "m5#3"}), order);
    EXPECT_TRUE(plan.missions[0].box);
    EXPECT_TRUE(plan.missions[0].usedUp) << "two attacks of a limit of two";
    EXPECT_TRUE(plan.missions[1].small);
    EXPECT_FALSE(plan.missions[2].small) << "type 5 is drawn at full size";
    EXPECT_TRUE(plan.missions[3].small);
    EXPECT_EQ(400.0f, plan.missions[2].position.x);
    EXPECT_EQ(0.0f, plan.missions[3].position.y);
    EXPECT_EQ((Keys{"", "m5"}), plan.paths.at("m5"));
    // b3 requires the held m1 and would otherwise have a path; being first in key order is what
    // takes it away.
    EXPECT_EQ(0u, plan.paths.count("b3")) << "the first in order starts the chapter";
    EXPECT_EQ(0u, plan.paths.count("m1")) << "m1 requires \"0\"";
}

TEST(ChapterMapRules, BoxesOpenUntilTheirLimitAndTheBoxesComeFirstInTheReveal)
{
    const JsonCore::Value rows = rulesJson(kRows);
    const RecordView box = RecordView(rows)["b3"];
    // The limit of 2 comes from the box's row and the count from the held record. One attack
    // leaves the box usable, and a count of 3, past the limit, is still used up, so the test isn't
    // one for equality.
    EXPECT_FALSE(chapter_map::isUsedUp(box, rulesJson("{'attack_times':1}")));
    EXPECT_TRUE(chapter_map::isUsedUp(box, rulesJson("{'attack_times':3}")));
    // isSpent takes a single record that carries both the count and its own maximum, where
    // isUsedUp needs the row as well. Reaching the maximum is enough: 2 of 2 is spent.
    EXPECT_FALSE(chapter_map::isSpent(rulesJson("{'attack_times':1,'max_attack_times':2}")));
    EXPECT_TRUE(chapter_map::isSpent(rulesJson("{'attack_times':2,'max_attack_times':2}")));

    Keys reveals = {"m2", "b3", "m4", "bx"};
    JsonCore::Value more = rulesJson(kRows);
    more["bx"] = rulesJson("{'icon_type':101}");
    // Sorts the list in place. The boxes b3 (type 100) and bx (type 101) move to the front, and
    // within the boxes and within the missions the order they came in is kept here.
    chapter_map::boxesFirst(reveals, more);
    EXPECT_EQ((Keys{"b3", "bx", "m2", "m4"}), reveals);

    using chapter_map::ClearEffect;
    EXPECT_EQ(ClearEffect::Reveals, chapter_map::clearEffectOf(box));
    EXPECT_EQ(ClearEffect::Stars, chapter_map::clearEffectOf(RecordView(rows)["m1"]));
    // A key without a row reads as an empty record and has no clear effect, so callers need not
    // look for the row first.
    EXPECT_EQ(ClearEffect::None, chapter_map::clearEffectOf(RecordView(rows)["nothing"]));
}

TEST(ChapterMapRules, TheArrowPointsAtTheFirstRegularMissionStillToClear)
{
    const JsonCore::Value rows = rulesJson(kRows);
    // shown and at are separate answers. A shown arrow without a point means there is no new
    // target, as when all the missions are cleared, and the caller has to cope with the empty
    // value.
    struct Case {
        const char* name;
        const char* chapter;
        bool shown;
        std::optional<TDPoint> at;
    } cases[] = {
        {"the first uncleared regular one, a box passed over",
         "{'missions':{'b3':{'status':0},'m1':{'status':1},'m2':{'status':0}}}", true, TDPoint(425, 350)},
        {"everything cleared: where it stood", "{'missions':{'m1':{'status':1}}}", true, std::nullopt},
        {"perfect", "{'perfect':1,'missions':{'m2':{'status':0}}}", false, std::nullopt},
        {"a chapter not held", "null", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonCore::Value chapter = rulesJson(c.chapter);
        // In the first case b3 comes first and is uncleared but is a box, and m1 is cleared, so m2
        // at (400, 300) is chosen; the arrow stands 25 to the right of it and 50 above. A perfect
        // chapter hides the arrow even though m2 is uncleared.
        const chapter_map::ArrowPlan plan = chapter_map::arrowPlan(rows, chapter, 2.0f);
        EXPECT_EQ(c.shown, plan.shown);
        // This has to stop the test on a mismatch, because the lines below read plan.at whenever a
        // point is expected, and reading an empty optional is undefined.
        ASSERT_EQ(c.at.has_value(), plan.at.has_value());
        if (c.at) {
            EXPECT_EQ(c.at->x, plan.at->x);
            EXPECT_EQ(c.at->y, plan.at->y);
        }
    }
}

TEST(ChapterMapRules, TheMapCentresOnAMissionWithinItsEdgesOnlyBeforeItIsScrolled)
{
    // A window 960 wide over a map 1920 wide.
    struct Case {
        // The map's x that centres a mission is 480 - x, held at -960 or above so the right edge
        // stays covered. 1000 gives -520; 1600 gives -1120, which becomes -960; 480 gives 0 and
        // 300 gives 180, neither of which calls for a move to the left, so there is no result.
        float currentX;
        float x;
        std::optional<float> expected;
    } cases[] = {{0, 1600, -960.0f}, {0, 300, std::nullopt}, {0, 480, std::nullopt},
                 {0, 1000, -520.0f}, {-0.5f, 1000, -520.0f}, {-100, 1000, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.currentX) + " " + std::to_string(c.x));
        // A map at -0.5 still counts as not scrolled, so a small drift doesn't stop the centring,
        // while one at -100 is left where it is.
        EXPECT_EQ(c.expected, chapter_map::centredPositionX(c.currentX, c.x, 960, 1920));
    }
}

TEST(ChapterMapRules, PathDotsLieHalfADotApartAndNeverDivideByAMissingPicture)
{
    struct Case {
        const char* name;
        TDPoint from;
        TDPoint to;
        TDSize dot;
        std::vector<TDPoint> expected;
    };
    // The step along x is half the dot's width, 10, so a length of 100 takes ten dots. Each is
    // shifted from the path by the dot's full width and half its height, which puts the first at
    // (20, 5) and the last at (110, 5).
    std::vector<TDPoint> horizontal;
    for (int i = 0; i < 10; ++i) {
        horizontal.emplace_back(20 + 10 * i, 5);
    }
    // Going up, the step is half the dot's height, 5, so the same length takes twenty dots, from y
    // 5 to y 100, with the same shift of (20, 5).
    std::vector<TDPoint> vertical;
    for (int i = 0; i < 20; ++i) {
        vertical.emplace_back(20, 5 + 5 * i);
    }
    // A path of no length still gets one dot, at its start plus the shift. Going backwards from
    // 100 to 70 the steps are -10, giving three dots. A picture of size 0, or one only 0.5 wide,
    // gives no dots instead of a division by nothing or a flood of them.
    const Case cases[] = {
        {"horizontal", TDPoint(0, 0), TDPoint(100, 0), TDSize(20, 10), horizontal},
        {"vertical", TDPoint(0, 0), TDPoint(0, 100), TDSize(20, 10), vertical},
        {"zero length", TDPoint(40, 40), TDPoint(40, 40), TDSize(20, 10), {TDPoint(60, 45)}},
        {"backwards",
         TDPoint(100, 0),
         TDPoint(70, 0),
         TDSize(20, 10),
         {TDPoint(120, 5), TDPoint(110, 5), TDPoint(100, 5)}},
        {"no picture", TDPoint(0, 0), TDPoint(100, 0), TDSize(0, 0), {}},
        {"picture below a point", TDPoint(0, 0), TDPoint(100, 0), TDSize(0.5f, 10), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TDPoint> dots = chapter_map::pathDotsBetween(c.from, c.to, c.dot);
        // The sizes must agree before the loop, which indexes the expected points by the number of
        // dots returned.
        ASSERT_EQ(c.expected.size(), dots.size());
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_EQ(c.expected[i].x, dots[i].x) << i;
            EXPECT_EQ(c.expected[i].y, dots[i].y) << i;
        }
    }
}

TEST(ChapterMapRules, EveryPathOfThePlanIsDottedOnceThereAreTwoMissions)
{
    const JsonCore::Value rows = rulesJson(kRows);
    const TDSize dot(20, 10);
    const chapter_map::MapPlan two = chapter_map::planMap(
        rows, rulesJson("{'m1':{'status':1},'m2':{'status':1},'m4':{'status':0}}").getObject(), "");
    // m1 has no path of its own, so the two paths are m1 to m2 and m2 to m4. Each is 300 long,
    // which at a step of 10 makes 30 dots, 60 in all.
    const std::size_t expected = chapter_map::pathDotsBetween(TDPoint(100, 300), TDPoint(400, 300), dot).size() +
                                 chapter_map::pathDotsBetween(TDPoint(400, 300), TDPoint(700, 300), dot).size();
    EXPECT_EQ(expected, chapter_map::pathDotsOf(two, dot).size());
    const chapter_map::MapPlan one = chapter_map::planMap(rows, rulesJson("{'m2':{'status':1}}").getObject(), "");
    EXPECT_TRUE(chapter_map::pathDotsOf(one, dot).empty());
}

TEST(ChapterInterfaceRules, StarsCountRegularMissionsAndTheTaskBoxesFollowTheRecords)
{
    const JsonCore::Value rows = rulesJson(kRows);
    // m1 gives 3, m2 gives 2 and the rowless m9 gives 1; b3's 3 are left out because its row makes
    // it a box.
    EXPECT_EQ(6, chapter_interface::starsWon(
                     rows, rulesJson("{'m1':{'star':3},'b3':{'star':3},'m2':{'star':2},'m9':{'star':1}}").getObject()))
        << "the box's stars do not count; a mission without a row does";

    // There is one row more than there are boxes, to show that the labels stop at the third, "15".
    const JsonCore::Value taskRows =
        rulesJson("{'1':{'var3':'5'},'2':{'var3':'10'},'3':{'var3':'15'},'4':{'var3':'20'}}");
    // shown is what the boxes display and kept is what was really recorded. They differ for an
    // entry without records, which displays three zeros but keeps nothing. Five records are cut to
    // four in both lists.
    struct Case {
        const char* name;
        bool taskRows;
        const char* entry;
        bool boxes, button;
        std::vector<int> shown, kept;
    } cases[] = {
        {"no rows, no entry", false, "null", false, false, {}, {}},
        {"rows without an entry", true, "null", true, false, {}, {}},
        {"an entry without records: three closed", true, "{}", true, true, {0, 0, 0}, {}},
        {"records, four at most",
         true,
         "{'k':[{'status':2},{'status':1},{'status':0},{'status':1},{'status':1}]}",
         true,
         true,
         {2, 1, 0, 1},
         {2, 1, 0, 1}},
        {"an entry but no rows", false, "{'k':[{'status':1}]}", false, false, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonCore::Value entry = rulesJson(c.entry);
        // The boxes depend on the rows, while the statuses depend on the entry alone: with an
        // entry and no rows, nothing is displayed as a box, yet the status 1 is still returned.
        const chapter_interface::TaskBoxes boxes =
            chapter_interface::taskBoxesOf(c.taskRows ? RecordView(taskRows) : RecordView(), entry);
        EXPECT_EQ(c.boxes, boxes.boxesShown);
        EXPECT_EQ(c.button, boxes.buttonShown);
        EXPECT_EQ(c.taskRows ? (Keys{"5", "10", "15"}) : Keys{}, boxes.labels);
        EXPECT_EQ(c.shown, boxes.shownStatuses);
        EXPECT_EQ(c.kept, boxes.statuses);
    }

    const std::vector<int> kept = {2, 1, 0, 1};
    EXPECT_EQ(1, chapter_interface::boxStatusAt(kept, 1));
    // Index 3 holds a 1 in the list, so the 0 shows that the bound is the number of boxes and not
    // the length of the list. The next two lines cover a list that is too short and a negative
    // index.
    EXPECT_EQ(0, chapter_interface::boxStatusAt(kept, 3)) << "only boxes 0 to 2 carry a status";
    EXPECT_EQ(0, chapter_interface::boxStatusAt({2}, 1));
    EXPECT_EQ(0, chapter_interface::boxStatusAt(kept, -1));
}

TEST(ChapterInterfaceRules, TheArrowsLeadToHeldNeighboursOrSayWhyNot)
{
    using Kind = chapter_interface::ChapterStep::Kind;
    // Held as a value of its own, since the parsed JSON it is taken from is a temporary that ends
    // with this statement.
    const JsonCore::Object held = rulesJson("{'c1':{},'c2':{}}").getObject();
    ChapterRow middle;
    middle.require_chapter = "c1";
    middle.next_chapter = "c3";
    ChapterRow first;
    first.require_chapter = "0";
    first.next_chapter = "c2";
    ChapterRow last;
    // c9 is a real requirement that isn't held, so going back does nothing. The "0" of the first
    // chapter and a missing row get a tip instead.
    last.require_chapter = "c9";
    last.next_chapter = "";
    struct Case {
        const char* name;
        chapter_interface::ChapterStep step;
        Kind kind;
        const char* key;
    } cases[] = {
        {"back to a held chapter", chapter_interface::previousChapterStep(&middle, held), Kind::Switch, "c1"},
        {"back from the first", chapter_interface::previousChapterStep(&first, held), Kind::Tip, "@chapter_1p"},
        {"back to one not held", chapter_interface::previousChapterStep(&last, held), Kind::Nothing, ""},
        {"back without a row", chapter_interface::previousChapterStep(nullptr, held), Kind::Tip, "@chapter_1p"},
        {"on to a held chapter", chapter_interface::nextChapterStep(&first, held), Kind::Switch, "c2"},
        {"on to one not reached", chapter_interface::nextChapterStep(&middle, held), Kind::Tip, "@linkinfo_2"},
        {"on from the last", chapter_interface::nextChapterStep(&last, held), Kind::Tip, "@chapter_end"},
    };
    // Going on, an empty next_chapter means the end of the story's chapters, while a named one
    // that isn't held, such as c3, gets a different tip. For a Switch the key is the chapter to
    // open; for a Tip it is the text's key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, c.step.kind);
        EXPECT_EQ(c.key, c.step.key);
    }
}

TEST(ChapterInterfaceRules, EncountersAndTheSeaMonsterButtons)
{
    using Tick = chapter_interface::EncounterTick;
    // Type 3 ends as soon as its time reaches 0. Type 1 still waits at -1 and asks again at -2,
    // and type 2 asks again too. Type 4 does nothing however late it is.
    struct TickCase {
        int type;
        int left;
        Tick tick;
    } ticks[] = {{3, 1, Tick::Nothing},   {3, 0, Tick::MarkEnded}, {1, -1, Tick::Nothing},  {1, -2, Tick::AskAgain},
                 {2, -5, Tick::AskAgain}, {4, -5, Tick::Nothing},  {3, -5, Tick::MarkEnded}};
    for (const TickCase& c : ticks) {
        EXPECT_EQ(c.tick, chapter_interface::encounterTickOf(c.type, c.left)) << c.type << " " << c.left;
    }
    EXPECT_STREQ("EncounterBoxLayer", chapter_interface::encounterScreenOf(2));
    EXPECT_STREQ("@encounter_superior_2", chapter_interface::encounterOverTextKey(3));
    // Types without a screen or a text give a null pointer, so callers must check the result
    // before using it as a string.
    EXPECT_EQ(nullptr, chapter_interface::encounterScreenOf(4));
    EXPECT_EQ(nullptr, chapter_interface::encounterOverTextKey(0));

    // An empty optional is a third answer beside true and false: the state says nothing about that
    // button. Comparing the optionals whole keeps empty apart from false.
    const std::optional<bool> same;
    struct Case {
        const char* state;
        std::optional<bool> fight, award;
    } cases[] = {
        {"{'error':1}", false, false},
        {"{'error':7,'alive':1}", same, same},
        {"{'error':0,'alive':1}", true, same},
        {"{'error':0,'alive':0,'is_kill':0}", false, false},
        {"{'error':0,'is_kill':1,'is_award':0}", same, true},
        {"{'error':0,'is_kill':1,'is_award':1}", false, false},
        {"{'error':0,'is_kill':2}", same, same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const JsonCore::Value state = rulesJson(c.state);
        // The error is looked at first: 1 turns both buttons off, and 7 decides nothing even with
        // alive at 1. A live monster can be fought, a killed one offers its award until is_award
        // is 1, and an is_kill of 2 decides nothing.
        const chapter_interface::SeaMonsterButtons buttons = chapter_interface::seaMonsterButtonsOf(state);
        EXPECT_EQ(c.fight, buttons.fight);
        EXPECT_EQ(c.award, buttons.award);
    }
}

TEST(ChapterInterfaceRules, EncounterIconsSkipTheHiddenTypeAndCountTheirTimeFromNow)
{
    const JsonCore::Value kept = rulesJson("{'e1':{'type':1,'cd':60},'e2':{'type':4,'cd':60},'e3':{'type':3}}");
    // The second argument is the current time, and cdEnd is that time plus the record's cd: 1000 +
    // 60 = 1060. e2 is dropped for its type 4, so e3 moves up to the second place.
    const std::vector<chapter_interface::EncounterIcon> icons =
        chapter_interface::encounterIconsOf(kept.getObject(), 1000);
    ASSERT_EQ(2u, icons.size());
    EXPECT_EQ("e1", icons[0].eventId);
    EXPECT_EQ(1, icons[0].type);
    EXPECT_EQ(1060, icons[0].cdEnd);
    EXPECT_EQ("e3", icons[1].eventId);
    EXPECT_EQ(1000, icons[1].cdEnd);  // no time given: over now

    const JsonCore::Value args = chapter_interface::encounterScreenArgs(
        2, RecordView(rulesJson("{'cd':30,'list':[{'key':'a'}]}")), 1000, "e1", true);
    // The encounter's record is nested under its own key with cd_end worked out as 1000 + 30 and
    // the event id added, while just_found lies beside it at the top level.
    const RecordView encounter = RecordView(args)["encounter"];
    EXPECT_EQ(1030, encounter["cd_end"].asInt());
    EXPECT_EQ(1u, encounter["list"].size());
    EXPECT_EQ("e1", encounter["event_id"].asText());
    JsonCore::Value justFound = args;
    EXPECT_TRUE(justFound["just_found"].getBoolean());

    // Closed, ready and lit, opened; an unknown status leaves the box alone.
    const struct {
        int status;
        bool closed, opened, lit;
    } boxes[] = {{0, true, false, false}, {1, true, false, true}, {2, false, true, false}};
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.status);
        const auto look = chapter_interface::taskBoxLookOf(c.status);
        // The look is read through the optional below, so a missing one must end the test here.
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(c.closed, look->closed);
        EXPECT_EQ(c.opened, look->opened);
        EXPECT_EQ(c.lit, look->lit);
    }
    EXPECT_FALSE(chapter_interface::taskBoxLookOf(3).has_value());
    EXPECT_FALSE(chapter_interface::taskBoxLookOf(-1).has_value());
}

}  // namespace
