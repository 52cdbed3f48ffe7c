/*
 * Fills a pop-up with the table data of one card. setCard writes the card's own figures,
 * showTroops and showSkills fill the troop places and the skill tabs, and a null sender to
 * onSkillSelected then picks the first tab. The skill methods look the card up again through
 * m_cardKey and weigh unlock levels against m_level, so setCard stores both before calling them. A
 * skill tab's number, counted from 1, serves as its place under m_skillNode, as the tag read on a
 * press and, less one, as the index into the card's skills.
 */
#include "screens/cards/LotteryCardInfoLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardViews.h"

namespace {

constexpr int kDefaultMarkTag = 10;
constexpr int kHighlightTag = 6;
constexpr int kSkillNameTag = 7;
// A card row is read for three skills, while the layout has kSlots (five) tabs. Loops that reset
// or recolour tabs run to kSlots; anything that indexes the skills must stop here.
constexpr int kSkillCount = 3;
const tide::tdColor3B kChosenSkill = {255, 255, 0};
const tide::tdColor3B kOtherSkill = {255, 190, 120};
// These two colour the unlock line of the description; the two above colour the tab names.
const tide::tdColor3B kOpenSkill = {0, 241, 255};
const tide::tdColor3B kLockedSkill = {255, 160, 140};
constexpr char kDefaultMark[] = "programmable_box_selected.png";

}  // namespace

void LotteryCardInfoLayer::bindings(Bindings<LotteryCardInfoLayer>& b)
{
    b.path("BigCard", {0, 3, 3});
    b.member("HitPointsLabel", &LotteryCardInfoLayer::m_hitPoints);
    b.member("MaxLevelLabel", &LotteryCardInfoLayer::m_maxLevel);
    b.member("TroopNameLabel", &LotteryCardInfoLayer::m_troopName);
    b.member("TroopAttackLabel", &LotteryCardInfoLayer::m_troopAttack);
    b.member("TroopDefenceLabel", &LotteryCardInfoLayer::m_troopDefence);
    b.member("TroopSpeedLabel", &LotteryCardInfoLayer::m_troopSpeed);
    b.member("CardLevelLabel", &LotteryCardInfoLayer::m_cardLevel);
    b.member("CardNameLabel", &LotteryCardInfoLayer::m_cardName);
    b.member("AptitudeLabel", &LotteryCardInfoLayer::m_aptitude);
    b.member("SkillNode", &LotteryCardInfoLayer::m_skillNode);
    b.member("SkillDescNode", &LotteryCardInfoLayer::m_skillDescNode);
    b.member("SkillUnLockTextLabel", &LotteryCardInfoLayer::m_skillUnlockText);
    b.member("SkillDescLabel", &LotteryCardInfoLayer::m_skillDesc);
    b.member("TroopNode", &LotteryCardInfoLayer::m_troopNode);
    b.control("CloseBtn", &LotteryCardInfoLayer::onClose);
}

void LotteryCardInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Without a key setCard never runs, so the layout keeps its own content and the skill buttons
    // get no target.
    if (!args().cardKey.empty()) {
        setCard(args().cardKey, args().level);
    }
}

// The order at the end matters: showSkills decides which tabs are visible, and
// onSkillSelected(nullptr) tests that visibility to choose what to describe.
void LotteryCardInfoLayer::setCard(const std::string& cardKey, int level)
{
    const CardRow& card = cardRowOrEmpty(kView, cardKey);
    std::string key = cardKey;
    tide::TDNode* bigCard = pathNode("BigCard");
    // A key the table lacks keeps the card as laid out.
    if (CardTable.find(cardKey) != nullptr) {
        // The card is named by its table key here, with 0 in place of a card id. The ten-card draw
        // does the reverse and passes an id with an empty key.
        fillBigCardView(bigCard, 0, key);
    }
    m_cardKey = cardKey;
    // The clamped level serves only the unlock colours; the raw one decides whether the big card
    // shows a level. Level 0 gives m_level 1 and leaves the big card's level unset, while level 12
    // is used for both.
    m_level = std::max(level, 1);
    if (level != 0) {
        setBigCardLevel(bigCard, level);
    }
    setNodeText(m_hitPoints, std::to_string(card.hp_basic));
    setNodeText(m_maxLevel, std::to_string(card.max_level));

    // When the default troop is not in the table, the four troop labels keep the layout's text and
    // the miss is logged.
    if (const TroopRow* troop = TroopTable.find(card.troop_default)) {
        setNodeText(m_troopName, lookUpText(troop->name));
        setNodeText(m_troopAttack, std::to_string(troop->troop_atk));
        setNodeText(m_troopDefence, std::to_string(troop->troop_def));
        setNodeText(m_troopSpeed, std::to_string(troop->troop_spd));
    } else {
        tide::logMessage("%s: card \"%s\" leads no known troop \"%s\"", kView, cardKey.c_str(),
                         card.troop_default.c_str());
    }
    setNodeText(m_cardLevel, "Lv.0");
    setNodeText(m_cardName, card.name.empty() ? std::string() : lookUpText(card.name));
    setNodeText(m_aptitude, std::to_string(card.aptitude));

    showTroops(card.troop_list, card.troop_default);
    showSkills();
    onSkillSelected(nullptr);
}

void LotteryCardInfoLayer::showTroops(const std::string& troopList, const std::string& defaultTroop)
{
    // All places and their default marks are hidden first, so a list of two troops leaves places 3
    // to 5 hidden and an unknown list leaves all five hidden.
    for (int slot = 1; slot <= kSlots; ++slot) {
        tide::TDNode* node = nodeAtPath(m_troopNode, {slot});
        setNodeVisible(node, false);
        setVisibleAtPath(node, {kDefaultMarkTag}, false);
    }
    const RecordView list = RecordView(TroopListTable)[troopList];
    if (list.isNull()) {
        return;
    }
    const RecordView order = list["troop_sort_list"];
    if (order.size() > static_cast<unsigned>(kSlots)) {
        tide::logMessage("%s: troop list \"%s\" names %u troops; the first %d are shown", kView, troopList.c_str(),
                         order.size(), kSlots);
    }
    // List positions count from 0 and places from 1: position 2 fills place 3, whose picture is
    // again child 3 of that place. Troops beyond kSlots are dropped.
    for (unsigned k = 0; k < order.size() && k < static_cast<unsigned>(kSlots); ++k) {
        const int slot = static_cast<int>(k) + 1;
        tide::TDNode* node = nodeAtPath(m_troopNode, {slot});
        setNodeVisible(node, true);
        const std::string troopKey = order.at(k).asText();
        if (const TroopRow* troop = TroopTable.find(troopKey)) {
            auto* picture = nodeAtPath<tide::TDSprite>(node, {slot});
            // The picture is mirrored only once a new one has been put on it. A troop missing from
            // the table still gets its place shown, with the layout's picture.
            if (picture != nullptr && showPictureOn(picture, resolveResourcePath(troop->pic, "char/"), std::string())) {
                picture->setFlipX(true);
            }
        }
        if (troopKey == defaultTroop) {
            tide::TDNode* mark = nodeAtPath(node, {kDefaultMarkTag});
            showPictureOn(mark, getFullPath(kDefaultMark, "game_common/"), std::string());
            if (mark != nullptr) {
                // The mark pulses in a one-second cycle, half a second to 0.85 and half a second
                // to 0.9. The scales are absolute, so repeating does not make the mark drift in
                // size.
                mark->runAction(tide::TDRepeatForever::create(tide::TDSequence::createWithTwoActions(
                    tide::TDScaleTo::create(0.5f, 0.85f), tide::TDScaleTo::create(0.5f, 0.9f))));
                mark->setVisible(true);
            }
        }
    }
}

// Brings the tabs to a known state before showSkills: every button found calls onSkillSelected,
// and all tabs and the description are hidden. A card without usable skills stays that way.
void LotteryCardInfoLayer::resetSkillSlots()
{
    for (int tab = 1; tab <= kSlots; ++tab) {
        tide::TDNode* node = nodeAtPath(m_skillNode, {tab});
        if (auto* button = nodeAtPath<tide::TDMenuItem>(node, {tab, tab})) {
            button->setTarget(this, menu_selector(LotteryCardInfoLayer::onSkillSelected));
        }
        setNodeVisible(node, false);
    }
    setNodeVisible(m_skillDescNode, false);
}

void LotteryCardInfoLayer::showSkills()
{
    resetSkillSlots();
    const CardRow* card = CardTable.find(m_cardKey);
    if (card == nullptr) {
        return;
    }
    for (int tab = 1; tab <= kSkillCount; ++tab) {
        const std::string& skill = card->skills[tab - 1].key;
        const RecordView row = RecordView(SkillTable)[skill];
        // A skipped skill keeps its tab hidden and does not move the later ones up. With skills in
        // the first and third slots only, tabs 1 and 3 show and tab 2 stays hidden.
        if (skill.empty() || row.isNull()) {
            continue;
        }
        tide::TDNode* node = nodeAtPath(m_skillNode, {tab});
        setNodeVisible(node, true);
        setNodeText(nodeAtPath(node, {kSkillNameTag}), lookUpText(row["name"].asText()));
    }
}

// Highlights the chosen tab and sets the others back. Hidden tabs are passed over, and 0 matches
// no tab, which clears every highlight.
void LotteryCardInfoLayer::markChosenTab(int chosen)
{
    for (int tab = 1; tab <= kSlots; ++tab) {
        tide::TDNode* node = nodeAtPath(m_skillNode, {tab});
        if (node == nullptr || !node->isVisible()) {
            continue;
        }
        setVisibleAtPath(node, {kHighlightTag}, tab == chosen);
        setNodeColor(nodeAtPath(node, {kSkillNameTag}), tab == chosen ? kChosenSkill : kOtherSkill);
    }
}

void LotteryCardInfoLayer::onSkillSelected(tide::TDObject* sender)
{
    // A null sender also fails this cast, which is how setCard reaches the first-tab branch below.
    if (auto* button = dynamic_cast<tide::TDNode*>(sender)) {
        const int chosen = button->getTag();
        markChosenTab(chosen);
        showSkillDescription(chosen);
        return;
    }
    // Only tab 1 is tried. If it is hidden, nothing is highlighted and the description stays
    // hidden as resetSkillSlots left it, even when a later tab is visible.
    tide::TDNode* first = nodeAtPath(m_skillNode, {1});
    const bool firstShown = first != nullptr && first->isVisible();
    markChosenTab(firstShown ? 1 : 0);
    if (firstShown) {
        showSkillDescription(1);
    }
}

void LotteryCardInfoLayer::showSkillDescription(int tab)
{
    // Hidden before the checks, so an early return cannot leave the previous skill's text on
    // screen.
    setNodeVisible(m_skillDescNode, false);
    const CardRow* card = CardTable.find(m_cardKey);
    // The number comes from a button's tag, and tabs run to 5 while skills run to 3, so the range
    // is checked before indexing.
    if (card == nullptr || tab < 1 || tab > kSkillCount) {
        return;
    }
    // The tab is the skill's own number, so a card with a gap between its skills still
    // describes the skill whose name the tab shows.
    const CardSlot& skill = card->skills[tab - 1];
    if (skill.key.empty()) {
        return;
    }
    const RecordView row = RecordView(SkillTable)[skill.key];
    // A card's skills open with the hero's level, as its attribute tab tells them.
    setNodeText(m_skillUnlockText, lookUpText("@hero_unlock", {std::to_string(skill.unlocklv)}));
    // The unlock level itself counts as open: a skill with unlocklv 10 takes the open colour at
    // level 10 and the locked one at level 9.
    setNodeColor(m_skillUnlockText, skill.unlocklv <= m_level ? kOpenSkill : kLockedSkill);
    setNodeText(m_skillDesc, row.isNull() ? std::string() : lookUpText(row["desc"].asText()));
    setNodeVisible(m_skillDescNode, true);
}

void LotteryCardInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

namespace {

tide::TDNode* openCardInfoFixture(tide::TDNode* parent)
{
    // The first card in the table's own order. The emptiness check comes first because begin() of
    // an empty table must not be dereferenced.
    const std::string key = CardTable.empty() ? std::string() : CardTable.begin()->first;
    return openScreen<LotteryCardInfoLayer>(parent, LotteryCardInfoLayer::Args{key, 1});
}

}  // namespace

REGISTER_SCREEN(LotteryCardInfoLayer, openCardInfoFixture);
