// The friends screen's third tab: the sea monsters the player's friends met, a row a frame, each
// with its owner, the monster, its hit points and either the time left to fight it or the rank
// award to claim once it is gone. A living monster's button loads it and opens the fight over
// the friends screen.
#include <string>

#include "base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "rules/CrusadeMonsterData.h"
#include "screens/social/CrusadeMonsterLayer.h"
#include "screens/social/FriendLayer.h"
#include "screens/social/FriendRules.h"
#include "screens/social/SeaEventNodes.h"
#include "screens/social/SeaEventRules.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/SocialRecordEdits.h"

using tide::TDNode;

namespace {

constexpr char kMonsterRowLayout[] = "32_haiguaizaoyuzhan_fudong1";

// Under the row's root (the loaded node's child 0): the owner 0 (card view 0, name 2), the
// monster 1 (card view 1, award mark 2, level 3, name 4, hit points 5, time or award 6, bar 7),
// the button 2/0 and the faces 3/1 (alive) and 3/2 (gone).
namespace monster_row {
constexpr std::initializer_list<int> kOwnerCard = {0, 0, 0};
constexpr std::initializer_list<int> kOwnerName = {0, 0, 2};
constexpr std::initializer_list<int> kMonsterCard = {0, 1, 1};
constexpr std::initializer_list<int> kAwardMark = {0, 1, 2};
constexpr std::initializer_list<int> kMonsterLevel = {0, 1, 3};
constexpr std::initializer_list<int> kMonsterName = {0, 1, 4};
constexpr std::initializer_list<int> kHitPoints = {0, 1, 5};
constexpr std::initializer_list<int> kTimeOrAward = {0, 1, 6};
constexpr std::initializer_list<int> kBar = {0, 1, 7};
constexpr std::initializer_list<int> kButton = {0, 2, 0};
constexpr std::initializer_list<int> kAliveFace = {0, 3, 1};
constexpr std::initializer_list<int> kGoneFace = {0, 3, 2};
}  // namespace monster_row

// The sea-monster page's child index in the frame; the page's own child 0 holds the line that
// names the award cycle.
constexpr int kSeaMonsterPage = 31;

}  // namespace

// Rebuilds the whole tab from the player record, so it serves both for opening the tab and for
// redrawing it after an award was claimed. Both lists are emptied first because they are children
// of the screen shown on every tab: rows left in either would appear among the new ones.
void FriendLayer::showMonsterTab()
{
    setNodeText(nodeAtPath(m_frameNode.get(), {kSeaMonsterPage, 0}),
                lookUpText("@friend_boss_10", {std::to_string(seaMonsterConfig("award_cycle"))}));
    if (pageList != nullptr) {
        pageList->removeAllItems();
    }
    if (monsterList != nullptr) {
        monsterList->removeAllItems();
    }
    monsterRowsAdded = 0;
    // The builder is attached on the first visit and reused afterwards; later calls only start it
    // again with the new count. Its first callback makes a row and its second puts it in the list,
    // which is checked for null there because the rows arrive after this method has returned.
    if (m_monsterRows == nullptr) {
        m_monsterRows = IncrementalBuilder::attach(
            this, [this](int index) { return makeMonsterRow(index); },
            [this](TDNode* monsterRow, int /*index*/) {
                if (monsterList != nullptr) {
                    monsterList->addItem(monsterRow);
                }
            },
            BuildPace{1, 0.0f, false});
    }
    // The count is fixed here for the whole build, while each row reads its entry from the record
    // when its turn comes. A change to the list therefore has to be followed by another call of
    // this method, as onRankAwardReply does.
    const int count = static_cast<int>(playerRecord().seaMonsters.getSize());
    setNodeVisible(m_emptyMonstersHint, count == 0);
    m_monsterRows->start(count);
}

// Makes the row for one entry of the record's sea-monster list. The index is the link between the
// two: it picks the entry here and goes into the tags, from which a press finds the entry again.
// Returns null when the layout cannot be loaded.
TDNode* FriendLayer::makeMonsterRow(int index)
{
    // Index 0 gives 1, index 4 gives 5. It is set before the layout is loaded, so a row that fails
    // to load is counted too.
    monsterRowsAdded = index + 1;
    TDNode* monsterRow = loadTdbiNode(kMonsterRowLayout, this,
                                      tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (monsterRow == nullptr) {
        return nullptr;
    }
    const RecordView entry = RecordView(playerRecord().seaMonsters).at(static_cast<unsigned>(index));
    // The entry holds only the monster's key, level and hit points; its card comes from the boss
    // table. A key the table lacks is logged and the row is still made, so the owner, the hit
    // points and the button stay usable.
    const RecordView boss = RecordView(FriendBossTable)["boss_list"][entry["monster_key"].asText()];
    if (boss.isNull()) {
        tide::logMessage("%s: no boss \"%s\" in the sea-monster table", kView, entry["monster_key"].asText().c_str());
    }
    showTableCard(nodeAtPath(monsterRow, monster_row::kOwnerCard), entry["card_key"].asText(), entry["level"].asInt());
    setNodeText(nodeAtPath(monsterRow, monster_row::kOwnerName), entry["name"].asText());

    const std::string bossCard = boss["card_key"].asText();
    const int monsterLevel = entry["monster_level"].asInt();
    showTableCard(nodeAtPath(monsterRow, monster_row::kMonsterCard), bossCard, monsterLevel);
    setNodeText(nodeAtPath(monsterRow, monster_row::kMonsterLevel), std::to_string(monsterLevel));
    setNodeText(nodeAtPath(monsterRow, monster_row::kMonsterName), tableCardName(kView, bossCard));

    const int hp = entry["monster_hp"].asInt();
    const int maxHp = entry["monster_max_hp"].asInt();
    showHitPointBar(nodeAtPath(monsterRow, monster_row::kBar), hp, maxHp);
    setNodeText(nodeAtPath(monsterRow, monster_row::kHitPoints), std::to_string(hp) + "/" + std::to_string(maxHp));

    // The sea rules read the entry itself rather than the view used for the texts above.
    const JsonCore::Value& kept = playerRecord().seaMonsters[static_cast<unsigned>(index)];
    if (TDNode* button = nodeAtPath(monsterRow, monster_row::kButton)) {
        // onMonsterRowButton reads this tag back as the index into the record's list.
        button->setTag(index);
        // Offered only where the reply gave what it sends.
        button->setVisible(!sea_rules::monsterRequestOf(kept).name.empty());
    }
    // The state picks one face and one text. The code only ever switches a face on, so both must
    // start hidden in the layout for a row to show the right one alone.
    const sea_rules::MonsterState state = sea_rules::monsterStateOf(kept);
    setVisibleAtPath(monsterRow, monster_row::kAwardMark, state == sea_rules::MonsterState::Gone);
    std::string timeOrAward;
    if (state == sea_rules::MonsterState::Alive) {
        setVisibleAtPath(monsterRow, monster_row::kAliveFace, true);
        // A snapshot: the time does not count down while the tab is open.
        timeOrAward = formatBossCountdown(entry["monster_cd"].asInt()) + lookUpText("@friend_boss_8");
    } else if (state == sea_rules::MonsterState::Gone) {
        setVisibleAtPath(monsterRow, monster_row::kGoneFace, true);
        timeOrAward = lookUpText("@friend_boss_11", {std::to_string(seaMonsterConfig("award_area"))});
    }
    // A monster of no state shows neither face, time nor award.
    setNodeText(nodeAtPath(monsterRow, monster_row::kTimeOrAward), timeOrAward);
    monsterRow->setTag(index);
    return monsterRow;
}

// Shows how many rank awards wait to be claimed, counted afresh from the record. At zero the badge
// is only hidden and keeps its old number, which is written again before it next matters.
void FriendLayer::refreshMonsterBadge()
{
    const int waiting = sea_rules::waitingRankAwards(playerRecord().seaMonsters);
    setNodeVisible(m_seaMonsterBadge, waiting > 0);
    if (waiting > 0) {
        setNodeText(nodeAtPath(m_seaMonsterBadge.get(), {1}), std::to_string(waiting));
    }
}

// Turns a press into the request that the entry itself offers. The state decides only which
// handler takes the reply: a living monster leads to the fight screen, any other to the rank
// award.
void FriendLayer::onMonsterRowButton(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    // A touch that scrolled the list may end on a button; it must not count as a press.
    if (monsterList != nullptr && monsterList->hasMoved()) {
        return;
    }
    auto* button = dynamic_cast<TDNode*>(sender);
    // A sender that is no node gives -1, which the range check below turns away along with a tag
    // past the end of the list.
    const int index = button != nullptr ? button->getTag() : -1;
    const JsonCore::Array& monsters = playerRecord().seaMonsters;
    if (index < 0 || index >= static_cast<int>(monsters.getSize())) {
        tide::logMessage("%s: no sea monster %d of %u", kView, index, monsters.getSize());
        return;
    }
    const sea_rules::MonsterRequest request = sea_rules::monsterRequestOf(monsters[static_cast<unsigned>(index)]);
    if (request.name.empty()) {
        tide::logMessage("%s: sea monster %d offers nothing to ask", kView, index);
        return;
    }
    // Stored only after every check has passed, because the award reply uses it to find the entry
    // to drop. A press that was turned away leaves the earlier choice in place.
    selectedMonsterIndex = index;
    if (sea_rules::monsterStateOf(monsters[static_cast<unsigned>(index)]) == sea_rules::MonsterState::Alive) {
        // The first parameter of a living monster's request is its owner's uid. It is kept here
        // since the fight screen is opened later, from the reply.
        selectedMonsterOwner = RecordView(request.params[0]).asText();
        sendRequest(request.name, request.params, &FriendLayer::onMonsterInfoReply);
    } else {
        sendRequest(request.name, request.params, &FriendLayer::onRankAwardReply);
    }
}

void FriendLayer::onMonsterInfoReply(GameServiceResponse* response)
{
    // Code 1 goes to onMonsterGone with the text key given here. The table is static, so it is
    // built on the first reply and shared by all later ones.
    static const auto replies = ReplyTable<FriendLayer>().handle(1, &FriendLayer::onMonsterGone, "@friend_boss_5");
    if (!replies.accept(response, this)) {
        return;
    }
    // The monster from the reply goes through keepCrusadeMonster, and its result is passed on
    // together with the owner remembered when the button was pressed.
    openScreen<CrusadeMonsterLayer>(this, CrusadeMonsterLayer::Args{sea_rules::kOpenedByFriends, selectedMonsterOwner,
                                                                    keepCrusadeMonster(replyData(response))});
}

void FriendLayer::onMonsterGone(const RefusedReply& reply)
{
    // Gone since the list came: both lists again, back on this tab.
    showTip(lookUpText(reply.key));
    currentTab = kFriendTabSeaMonster;
    sendRequest("rfriend.get_list", JsonCore::Array(), &FriendLayer::onFriendListReply);
}

void FriendLayer::onRankAwardReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<FriendLayer>().tip(3, "@friend_boss_12");
    if (!replies.accept(response, this)) {
        return;
    }
    showAwardsTip(RecordView(replyData(response))["award_list"], 0);
    // The record has to change before the badge and the rows are drawn, as both are counted from
    // it. All rows are rebuilt because the indexes behind the dropped entry move up: with five
    // monsters, claiming index 2 turns the old index 3 into 2, and the tags of the old rows would
    // point one entry too far.
    social_record::dropSeaMonster(selectedMonsterIndex);
    refreshMonsterBadge();
    showMonsterTab();
}
