// The friends screen's ally tab: its slots by VIP level and allies, the gift boxes, the
// invitations kept out of the slots, the slot rows the table holds, and the pop-ups it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/FriendTables.h"
#include "engine/layouts/HGHList.h"
#include "screens/social/AllyAwardsLookLayer.h"
#include "screens/social/AllyRequestLayer.h"
#include "screens/social/FriendLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/social/SocialTestSupport.h"
#include "tests/support/FixtureData.h"

namespace social_test {
namespace {

using tide::TDNode;

// Sets the ally table, opens the friends screen straight on its ally tab and reads the slots back
// as short texts. The tests fill the table before openAllyTab, because the slots are built from it
// as the tab opens.
class FriendAllyTabTest : public SocialTest {
protected:
    // Slot rows of the ally table at these VIP levels, and awards at these unlock levels.
    static void setAllyTable(const std::vector<int>& slotVips, const std::vector<int>& levelAwards = {},
                             const std::vector<int>& vipAwards = {})
    {
        // Makes one row per level, numbered from 1, with the numbers stored as text: levels {0, 3}
        // under "vip_lv" give index "1" with "0" and index "2" with "3". The awards are the same
        // in each row, as the tests count gifts and do not look at their worth.
        auto rows = [](const std::vector<int>& levels, const char* field) {
            JsonCore::Array list;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                JsonCore::Value row;
                row["index"] = std::to_string(i + 1);
                row[field] = std::to_string(levels[i]);
                row["award"]["type"] = "copper";
                row["award"]["num"] = "100";
                list.pushBack(row);
            }
            return JsonCore::Value(list);
        };
        // All three lists are replaced together, so an award list left out of the call becomes
        // empty and does not keep rows from an earlier call.
        AllyTable["num_config"] = rows(slotVips, "vip_lv");
        AllyTable["lv_awards"] = rows(levelAwards, "unlocklv");
        AllyTable["vip_awards"] = rows(vipAwards, "unlocklv");
    }
    FriendLayer* openAllyTab(const std::vector<Friend>& friends, int vip, const std::string& awardsTaken = "{}")
    {
        // The VIP level and the awards already taken belong to the player's own record, so they
        // are in place before the screen opens.
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .base("vip", JsonCore::Value(vip))
            .base("union_award_info", json(awardsTaken))
            .install();
        replyFriendList(friends);
        auto* layer = openScreen<FriendLayer>(scene, FriendLayer::Args{2});
        EXPECT_TRUE(settle());
        return layer;
    }
    static std::vector<TDNode*> slots(FriendLayer* layer)
    {
        // The tab is expected to hold its slots on a single page. The empty answer for no page
        // keeps pages[0] from being read out of range after the failed check.
        const std::vector<TDNode*> pages = childrenOf(layer->getPageList()->getContainer());
        EXPECT_EQ(1u, pages.size());
        return pages.empty() ? std::vector<TDNode*>() : childrenOf(pages[0]);
    }
    // "L3" locked showing 3, "E" open, "O:Name:gifts" occupied (gifts "" when the box is empty).
    static std::vector<std::string> looks(FriendLayer* layer)
    {
        std::vector<std::string> found;
        for (TDNode* slot : slots(layer)) {
            TDNode* panels = nodeAtPath(slot, {0, 0});
            // The panels are tried from locked to open to occupied, and a slot showing none of
            // them becomes "?", which matches no expected text. Along the way the invite button is
            // checked: shown on an open slot, hidden on the other two kinds.
            if (visibleAt(panels, {2})) {
                found.push_back("L" + textAt(panels, {2, 2}));
                EXPECT_FALSE(visibleAt(slot, {0, 2, 0}));
            } else if (visibleAt(panels, {1})) {
                found.push_back("E");
                EXPECT_TRUE(visibleAt(slot, {0, 2, 0})) << "an open slot invites";
            } else if (visibleAt(panels, {0})) {
                TDNode* box = nullptr;
                // The gift box is taken to be the slot's child that is not its layout, child 0. An
                // ally without gifts may have no box or a box whose number is hidden; both read as
                // an empty count.
                for (TDNode* child : childrenOf(slot)) {
                    if (child != nodeAtPath(slot, {0})) {
                        box = child;
                    }
                }
                const bool counted = box != nullptr && visibleAt(box, {0, 1});
                found.push_back("O:" + textAt(panels, {0, 0}) + ":" + (counted ? textAt(box, {0, 1}) : ""));
                EXPECT_FALSE(visibleAt(slot, {0, 2, 0}));
            } else {
                found.push_back("?");
            }
        }
        return found;
    }
};

TEST_F(FriendAllyTabTest, SlotsAreLockedByVipOpenOrHoldAnAllyWithHisGiftBox)
{
    startServer();
    setAllyTable({0, 0, 0, 3, 5, 7}, {10, 20, 40}, {1, 3});
    const std::vector<Friend> friends = {{"a", "Ann", 1, 1, 30, 2}, {"b", "Bo", 1, 1, 5, 0}, {"c", "Cy", 1, 0}};
    // Ann's level 30 reaches the awards at 10 and 20, and the first is already taken, which leaves
    // one. Her VIP 2 reaches the award at 1 but not the one at 3, which adds one: two gifts. Bo at
    // level 5 and VIP 0 reaches none. Cy is a friend but no ally, so the third slot stays open.
    FriendLayer* layer = openAllyTab(friends, 0, R"({"a": {"level": [1]}})");
    EXPECT_EQ(2, layer->getCurrentTab());
    EXPECT_EQ((std::vector<std::string>{"O:Ann:2", "O:Bo:", "E", "L3", "L5", "L7"}), looks(layer));
    EXPECT_EQ("2/20", textAt(named("FriendLayer.AllyPage"), {0, 3}));
    // Two rows of three, a slot's height apart.
    const std::vector<TDNode*> placed = slots(layer);
    EXPECT_FLOAT_EQ(100.0f, placed[0]->getPositionX());
    EXPECT_FLOAT_EQ(100.0f + placed[0]->getContentSize().width + 90, placed[1]->getPositionX());
    // The vertical position grows upwards: the upper row stands at one slot's height and the lower
    // row at 0.
    EXPECT_FLOAT_EQ(placed[0]->getContentSize().height, placed[0]->getPositionY());
    EXPECT_FLOAT_EQ(0.0f, placed[3]->getPositionY());
}

TEST_F(FriendAllyTabTest, AnInvitationMarksThePageAndTheTabButTakesNoSlot)
{
    startServer();
    setAllyTable({0, 0, 0, 0, 0, 0});
    // The fourth value is the alliance state: 2 for Ann's invitation, 1 for Bo, who is an ally. Bo
    // therefore takes the first slot although he comes second in the list.
    FriendLayer* layer = openAllyTab({{"a", "Ann", 1, 2}, {"b", "Bo", 1, 1}}, 9);
    EXPECT_TRUE(visibleAt(named("FriendLayer.AllyPage"), {1, 0}));
    EXPECT_EQ("1", textAt(named("FriendLayer.AllyPage"), {1, 1}));
    EXPECT_TRUE(named("FriendLayer.AllyBadge")->isVisible());
    EXPECT_EQ("1", textAt(named("FriendLayer.AllyBadge"), {1}));
    EXPECT_EQ((std::vector<std::string>{"O:Bo:", "E", "E", "E", "E", "E"}), looks(layer));
}

TEST_F(FriendAllyTabTest, TheTablesSlotRowsGiveTheShapeAndNoSlotPastTheLastRow)
{
    startServer();
    struct Case {
        // The number of slots is not simply the number of rows: two rows give none and three give
        // one, while six and nine give a slot for each row.
        int rows;
        std::size_t slots;
    } cases[] = {{2, 0}, {3, 1}, {6, 6}, {9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        setAllyTable(std::vector<int>(static_cast<std::size_t>(c.rows), 0));
        FriendLayer* layer = openAllyTab({}, 0);
        EXPECT_EQ(c.slots, slots(layer).size());
        for (std::size_t k = 0; k < slots(layer).size(); ++k) {
            // The tag is the slot's place counted from 0.
            EXPECT_EQ(static_cast<int>(k), slots(layer)[k]->getTag());
        }
        // The next case changes the table, so it needs a screen built anew.
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(FriendAllyTabTest, TheTabsButtonsOpenTheAlliancePopUpsInTheirModes)
{
    startServer();
    setAllyTable({0, 0, 0, 0, 0, 0}, {10});
    FriendLayer* layer = openAllyTab({{"a", "Ann", 1, 1, 12}, {"b", "Bo", 1, 1, 15}, {"c", "Cy", 1, 2}}, 1);
    struct Case {
        const char* press;
        const char* screen;
        // The award pop-up opens in mode 2 for one ally's gifts, with his uid, and in mode 1 with
        // an empty uid from the general gift button. The uid is null for AllyRequestLayer, whose
        // branch below compares the mode alone.
        int mode;
        const char* uid;
    } cases[] = {
        {"ViewAwardtemBtn#1", "AllyAwardsLookLayer", 2, "b"},  {"ViewAwardtemBtn#0", "AllyAwardsLookLayer", 2, "a"},
        {"GiftShowBtn", "AllyAwardsLookLayer", 1, ""},         {"AllySendBtn", "AllyRequestLayer", 2, nullptr},
        {"ViewAllyItemBtn#0", "AllyRequestLayer", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // The empty slots' invite buttons share the tag of their slot's layout: press the first.
        ASSERT_TRUE(std::string(c.press) == "ViewAllyItemBtn#0" ? press(nodeAtPath(slots(layer)[2], {0, 2, 0}))
                                                                : press(c.press));
        TDNode* popup = findOpenScreen(c.screen);
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(layer, popup->getParent());
        // The casts are unchecked, so the screen's name has to decide the type before the
        // arguments are read.
        if (std::string(c.screen) == "AllyRequestLayer") {
            EXPECT_EQ(c.mode, static_cast<AllyRequestLayer*>(popup)->args().mode);
        } else {
            EXPECT_EQ(c.mode, static_cast<AllyAwardsLookLayer*>(popup)->args().mode);
            EXPECT_EQ(c.uid, static_cast<AllyAwardsLookLayer*>(popup)->args().uid);
        }
        // Neighbouring cases open a pop-up of the same name. One left standing would be found in
        // place of the next and hide a button that does nothing.
        popup->removeFromParentAndCleanup(true);
        frame();
    }
}

}  // namespace
}  // namespace social_test
