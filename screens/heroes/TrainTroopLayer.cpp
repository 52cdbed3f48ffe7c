/*
 * Trains the troop of the hero chosen in a card strip, one level at a time. Taps and sorts in the
 * strip arrive in selectHero and rebuildHeroList; after a tap showSelectedHero looks up the
 * troop's two table rows, which the value and cost panels and onTrainTroop read. A training passes
 * through local checks, the server request and an effect before onTrainEffectDone updates the list
 * and redraws. The choice is kept twice: the index finds the card in the present order, the id
 * finds the same hero again after the order changes.
 */
#include "screens/heroes/TrainTroopLayer.h"

#include <algorithm>
#include <cstdlib>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kEffectLayout[] = "29_lianbingtexiao";
constexpr char kEffectTimeline[] = "play";
constexpr int kTrainTroopHeroType = 1;
constexpr int kTrainTroopSortMenuZOrder = 10;

// The element of a list of decimal texts at the index; a missing element counts as 0.
int countAt(const RecordView& list, int index)
{
    // Tested before the cast, because a negative index would turn into a huge unsigned one.
    if (index < 0 || static_cast<unsigned>(index) >= list.size()) {
        return 0;
    }
    return list.at(static_cast<unsigned>(index)).asInt();
}

}  // namespace

void TrainTroopLayer::bindings(Bindings<TrainTroopLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("HeroNameLabel", {0, 2, 0});
    b.path("TroopLevelLabel", {0, 2, 1});
    b.path("TroopNameLabel", {0, 2, 2});
    b.path("TroopPicture", {0, 2, 3});
    b.path("AttackLabel", {0, 2, 4});
    b.path("DefenceLabel", {0, 2, 5});
    b.path("SpeedLabel", {0, 2, 6});
    b.path("TroopSkillLabel", {0, 2, 7});
    b.path("TroopSkillCaption", {1});
    b.path("TroopDescLabel", {0, 2, 8});
    b.path("MaxLevelLabel", {0, 2, 9});
    b.path("NextTroopNameLabel", {0, 0, 0});
    b.path("NextTroopPicture", {0, 0, 1});
    b.path("AttackGainLabel", {0, 0, 2});
    b.path("DefenceGainLabel", {0, 0, 3});
    b.path("SpeedGainLabel", {0, 0, 4});
    b.path("CostLabel", {0, 1, 0, 0});
    b.path("CostCurrencyLabel", {0, 1, 0, 1});
    b.path("MaterialCardNode", {0, 1, 1});
    b.path("ScrollNode", {0, 1, 2});
    b.control("OpenSortMenuBtn", &TrainTroopLayer::onOpenSortMenu);
    b.control("onTrainTroopBtn", &TrainTroopLayer::onTrainTroop);
}

void TrainTroopLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_heroes = CardStrip::attachTo(this, CardStripLook{{160, 0}, {800, 120}, 5.0f});
    // Without the strip heroCards() stays empty, so the later handlers find nothing selected and
    // return.
    if (m_heroes == nullptr) {
        return;
    }
    m_heroes->setOnCardTapped([this](int index) { selectHero(index); });
    m_heroes->setOnSorted([this] { rebuildHeroList(); });
    m_heroes->attachSortMenu(kTrainTroopSortMenuZOrder);
    m_heroes->setCards(playerHeroes());
    // The order matters: the index is chosen from the cards just set, and the panels are drawn
    // from that index.
    rebuildHeroList();
    showSelectedHero();
}

const JsonCore::Array& TrainTroopLayer::heroCards() const
{
    static const JsonCore::Array kNone;
    return m_heroes != nullptr ? m_heroes->getCards() : kNone;
}

JsonCore::Array TrainTroopLayer::playerHeroes() const
{
    JsonCore::Array heroes;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        if (RecordView(it->second)["type"].asInt() == kTrainTroopHeroType) {
            heroes.pushBack(it->second);
        }
    }
    return heroes;
}

void TrainTroopLayer::rebuildHeroList()
{
    // The selection follows the hero across sorts and rebuilds; a hero no longer listed gives
    // way to the first cell (none in an empty list).
    const JsonCore::Array& cards = heroCards();
    // m_selectedHeroId is left as it was. If hero 12 moves from cell 0 to cell 3, the index
    // becomes 3; if 12 is gone, the index is 0 while the id still says 12, and onTrainEffectDone
    // tells from that mismatch that the panels need a full redraw.
    m_selectedIndex = cards.getSize() != 0 ? 0 : -1;
    if (m_selectedHeroId != -1) {
        for (unsigned i = 0; i < cards.getSize(); ++i) {
            if (RecordView(cards[i])["id"].asInt() == m_selectedHeroId) {
                m_selectedIndex = static_cast<int>(i);
            }
        }
    }
}

void TrainTroopLayer::selectHero(int index)
{
    if (index < 0 || index >= static_cast<int>(heroCards().getSize())) {
        tide::logMessage("%s: hero %d tapped, with %u listed", TrainTroopLayer::kView, index, heroCards().getSize());
        return;
    }
    m_selectedIndex = index;
    showSelectedHero();
}

// Null for the index -1 of an empty list and for an index past the end. The pointer reaches into
// the list itself, so it has to be fetched again after setCards, as onTrainEffectDone does.
const JsonCore::Value* TrainTroopLayer::selectedCard() const
{
    const JsonCore::Array& cards = heroCards();
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(cards.getSize())) {
        return nullptr;
    }
    return &cards[static_cast<unsigned>(m_selectedIndex)];
}

int TrainTroopLayer::troopLevel() const
{
    const JsonCore::Value* card = selectedCard();
    return card != nullptr ? RecordView(*card)["troop_level"].asInt() : 0;
}

int TrainTroopLayer::maxLevel() const
{
    return RecordView(m_troopLevelRow)["maxlv"].asInt();
}

void TrainTroopLayer::showSelectedHero()
{
    const JsonCore::Value* selected = selectedCard();
    if (selected == nullptr) {
        return;
    }
    const RecordView card(*selected);
    // Stored before the troop lookup, so a hero whose troop has no row is still the one that
    // rebuilds follow.
    m_selectedHeroId = card["id"].asInt();
    const std::string troopKey = card["tp"].asText();
    const TroopRow* troop = TroopTable.find(troopKey);
    if (troop == nullptr) {
        tide::logMessage("%s: hero %d has a troop \"%s\" without a row; the panels stay", TrainTroopLayer::kView,
                         m_selectedHeroId, troopKey.c_str());
        // A null row makes showTroopValues and showUpgradeCosts return early and onTrainTroop
        // refuse, so the former hero's rows are not applied to this one.
        m_troopRow = nullptr;
        return;
    }
    m_troopRow = troop;
    // The find result is followed just when the key is present; otherwise a null value replaces
    // the former troop's row, and onTrainTroop refuses on it. This comes before the panels are
    // drawn, because maxLevel(), costAt() and the gains read it.
    m_troopLevelRow =
        RecordView(TroopLvupTable)[troopKey].isNull() ? JsonCore::Value() : TroopLvupTable.find(troopKey)->second;
    if (m_troopLevelRow.isNull()) {
        tide::logMessage("%s: troop \"%s\" has no training row", TrainTroopLayer::kView, troopKey.c_str());
    }

    setNodeText(pathNode("HeroNameLabel"),
                lookUpText(cardRowOrEmpty(TrainTroopLayer::kView, card["key"].asText()).name));
    const std::string troopName = lookUpText(troop->name);
    setNodeText(pathNode("TroopNameLabel"), troopName);
    // Training raises the level within one troop, so the next side shows the same name and
    // picture.
    setNodeText(pathNode("NextTroopNameLabel"), troopName);
    const std::string picture = resolveResourcePath(troop->pic, "char/");
    const std::string fallback = resolveResourcePath("nothing_big_card.jpg", "char/");
    showPictureOn(pathNode("TroopPicture"), picture, fallback);
    showPictureOn(pathNode("NextTroopPicture"), picture, fallback);
    // A first-rank troop has no skill: its caption goes with the empty text.
    const std::string skill = lookUpText(RecordView(SkillTable)[troop->troop_skill]["desc"].asText());
    setNodeText(pathNode("TroopSkillLabel"), skill);
    setNodeVisible(pathNode("TroopSkillCaption"), !skill.empty());
    setNodeText(pathNode("TroopDescLabel"), lookUpText(troop->desc));
    setNodeText(pathNode("MaxLevelLabel"), std::to_string(maxLevel()));
    showTroopValues();
    showUpgradeCosts();
}

void TrainTroopLayer::showTroopValues()
{
    const JsonCore::Value* selected = selectedCard();
    if (selected == nullptr || m_troopRow == nullptr) {
        return;
    }
    const int level = troopLevel();
    const TroopValues values = troopValuesAt(RecordView(*selected)["tp"].asText(), level);
    setNodeText(pathNode("TroopLevelLabel"), std::to_string(level));
    setNodeText(pathNode("AttackLabel"), std::to_string(values.attack));
    setNodeText(pathNode("DefenceLabel"), std::to_string(values.defence));
    setNodeText(pathNode("SpeedLabel"), std::to_string(values.speed));
    const RecordView gains(m_troopLevelRow);
    // The gains are fixed amounts per level: with a maximum of 10, level 9 shows them and level 10
    // shows +0 in the three labels.
    const bool more = level < maxLevel();
    const char* fields[] = {"attackplus", "defenceplus", "speedplus"};
    const char* gainLabels[] = {"AttackGainLabel", "DefenceGainLabel", "SpeedGainLabel"};
    for (int i = 0; i < 3; ++i) {
        setNodeText(pathNode(gainLabels[i]), more ? "+" + std::to_string(gains[fields[i]].asInt()) : std::string("+0"));
    }
}

// The price of going from level to level + 1. The amount grows evenly: with an upgradenum of 200,
// level 0 costs 200 and level 4 costs 200 * 5 = 1000. The card and scroll counts are read at index
// level, so level 0 takes the first element, and past the end of a list none are needed.
TrainTroopLayer::LevelCost TrainTroopLayer::costAt(int level) const
{
    const RecordView row(m_troopLevelRow);
    LevelCost cost;
    cost.amount = row["upgradenum"].asInt() * (level + 1);
    cost.currency = row["upgradecardnumtype"].asText();
    cost.card = row["upgradecard"].asText();
    cost.cards = countAt(row["upgradecardnum"], level);
    cost.scroll = row["upgradescroll"].asText();
    cost.scrolls = countAt(row["upgradescrollnum"], level);
    return cost;
}

int TrainTroopLayer::ownedMaterialCards(const std::string& key) const
{
    int owned = 0;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        // The chosen hero cannot be its own material. Of four cards with the key, one being that
        // hero, one at level 5, one with status 2 (standing in the line-up) and one at level 1
        // with status 0, the result is 1.
        if (card["key"].asText() == key && card["id"].asInt() != m_selectedHeroId && card["level"].asInt() == 1 &&
            card["status"].asInt() == 0) {
            ++owned;
        }
    }
    return owned;
}

void TrainTroopLayer::showUpgradeCosts()
{
    if (selectedCard() == nullptr || m_troopRow == nullptr) {
        return;
    }
    const int level = troopLevel();
    const LevelCost cost = costAt(level);
    TDNode* cardNode = pathNode("MaterialCardNode");
    TDNode* scrollNode = pathNode("ScrollNode");
    if (level < maxLevel()) {
        // Also read by onTrainEffectDone, which then takes the heroes from the player record
        // again. Both a count and a key are needed: a row that names a card but asks for 0 at this
        // level hides the node.
        m_materialCardsUsed = cost.cards != 0 && !cost.card.empty();
        setNodeVisible(cardNode, m_materialCardsUsed);
        if (m_materialCardsUsed) {
            showHaveNeed(nodeAtPath(cardNode, {1}), ownedMaterialCards(cost.card), cost.cards);
            const CardRow& row = cardRowOrEmpty(TrainTroopLayer::kView, cost.card);
            const std::string fallback = resolveResourcePath("nothing_big_card.jpg", "char/");
            showPictureOn(nodeAtPath(cardNode, {0, 0}), resolveResourcePath(row.pic_big, "char/"), fallback);
            std::string frame;
            getResFullPath(frame, "tdb/tdbResources/card_pinzhi/kuang_" + std::to_string(row.quality) + ".png", "");
            showPictureOn(nodeAtPath(cardNode, {0, 1}), frame, fallback);
        }
        const bool scrolls = cost.scrolls != 0 && !cost.scroll.empty();
        setNodeVisible(scrollNode, scrolls);
        if (scrolls) {
            showHaveNeed(nodeAtPath(scrollNode, {2}), firstStackCount(cost.scroll), cost.scrolls);
            showPictureOn(nodeAtPath(scrollNode, {0}),
                          resolveResourcePath(RecordView(ItemTable)[cost.scroll]["icon"].asText(), "item/"),
                          resolveResourcePath("nothing_small_card.jpg", "char/"));
        }
        setNodeText(pathNode("CostLabel"), std::to_string(cost.amount));
    } else {
        setNodeVisible(cardNode, false);
        setNodeVisible(scrollNode, false);
        setNodeText(pathNode("CostLabel"), "0");
    }
    // Set at the maximum level too, beside the 0. For "rum" the text key is "@rum_name".
    setNodeText(pathNode("CostCurrencyLabel"), lookUpText("@" + cost.currency + "_name"));
}

// ---- training ----

void TrainTroopLayer::onTrainTroop(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    const JsonCore::Value* selected = selectedCard();
    // m_trainEnabled is off from an accepted reply until the effect is over, so a tap during the
    // effect sends no further request.
    if (!m_trainEnabled || selected == nullptr) {
        return;
    }
    if (m_troopRow == nullptr || m_troopLevelRow.isNull()) {
        tide::logMessage("%s: hero %d has no troop to train", TrainTroopLayer::kView, m_selectedHeroId);
        return;
    }
    const int level = troopLevel();
    if (level >= maxLevel()) {
        showTip(lookUpText("@train_troop_pop_1"));
        return;
    }
    const LevelCost cost = costAt(level);
    // Only rum is the client's to check; the server checks every other currency.
    if (cost.currency == "rum" && cost.amount > playerRecord().rum) {
        showTip(lookUpText("@no_resource_26"));
        return;
    }
    // Holding exactly the needed number is enough. Scrolls are tested before cards and share their
    // message, filled with the name of what is short, so when both are short the scroll is named.
    if (!cost.scroll.empty() && firstStackCount(cost.scroll) < cost.scrolls) {
        showTip(lookUpText("@train_troop_pop_3", {lookUpText(RecordView(ItemTable)[cost.scroll]["name"].asText())}));
        return;
    }
    if (!cost.card.empty() && ownedMaterialCards(cost.card) < cost.cards) {
        showTip(lookUpText("@train_troop_pop_3", {lookUpText(cardRowOrEmpty(TrainTroopLayer::kView, cost.card).name)}));
        return;
    }
    JsonCore::Array params;
    // The server reads the card id as a text here.
    params.pushBack(JsonCore::Value(std::to_string(RecordView(*selected)["id"].asInt())));
    sendRequest("rtroop.upgrade_level", params, &TrainTroopLayer::onTrainResponse);
}

void TrainTroopLayer::onTrainResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<TrainTroopLayer>().tip(3, "@train_troop_pop_1").tip(4, "@pop_noresources");
    // A reply that is not accepted ends here, with the level and m_trainEnabled untouched.
    if (!replies.accept(response, this)) {
        return;
    }
    tide::extension::TDBAnimationManager* timelines = nullptr;
    TDNode* effect = loadTdbiNode(kEffectLayout, this,
                                  tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
    // The list is updated when the timeline completes, so without the effect, its timelines or the
    // "play" sequence that end would not come.
    if (effect == nullptr || timelines == nullptr || timelines->getSequenceId(kEffectTimeline) < 0) {
        // The troop has trained all the same: show it at once.
        tide::logMessage("%s: the training effect did not load; the values are drawn at once", TrainTroopLayer::kView);
        // Cleared first, so that onTrainEffectDone has no effect to take down.
        m_effectNode = nullptr;
        m_effectTimelines = nullptr;
        m_trainEnabled = false;
        onTrainEffectDone();
        return;
    }
    m_trainEnabled = false;
    m_effectNode = effect;
    m_effectTimelines = timelines;
    addChild(effect);
    timelines->setAnimationCompletedCallback(this, callfunc_selector(TrainTroopLayer::onTrainEffectDone));
    timelines->runAnimationsForSequenceNamed(kEffectTimeline);
}

void TrainTroopLayer::cleanup()
{
    // The screen may go while the effect plays; the callback is taken off so that the timeline
    // does not call a screen being torn down.
    if (m_effectTimelines != nullptr) {
        m_effectTimelines->setAnimationCompletedCallback(nullptr, nullptr);
        m_effectTimelines = nullptr;
    }
    GameLayer<TrainTroopLayer>::cleanup();
}

// Reached from the timeline's end, or straight from onTrainResponse when there is no effect to
// play; the null tests let both ways through.
void TrainTroopLayer::onTrainEffectDone()
{
    if (m_effectTimelines != nullptr) {
        m_effectTimelines->setAnimationCompletedCallback(nullptr, nullptr);
        m_effectTimelines = nullptr;
    }
    if (m_effectNode != nullptr) {
        m_effectNode->removeFromParentAndCleanup(true);
        m_effectNode = nullptr;
    }
    if (m_heroes != nullptr && selectedCard() != nullptr) {
        // The local copy's troop goes up a level; the strip's copy is replaced as a whole.
        JsonCore::Array cards = heroCards();
        JsonCore::Value& card = cards[static_cast<unsigned>(m_selectedIndex)];
        card["troop_level"] = JsonCore::Value(RecordView(card)["troop_level"].asInt() + 1);
        // Material cards were spent, so the list is taken from the player record again. The copy
        // raised above is dropped with the old list, and the levels are then those of the record.
        if (m_materialCardsUsed) {
            cards = playerHeroes();
            m_materialCardsUsed = false;
        }
        m_heroes->setCards(cards);
        rebuildHeroList();
        const JsonCore::Value* selected = selectedCard();
        if (selected != nullptr && RecordView(*selected)["id"].asInt() != m_selectedHeroId) {
            // The hero shown left the list: the panels follow the one chosen in its place.
            showSelectedHero();
        } else {
            // A new level changes just the numbers and costs; the name, picture and skill stay.
            // With nothing selected both calls return at once.
            showTroopValues();
            showUpgradeCosts();
        }
    }
    // Outside the block above, so that the button works again even when nothing was selected.
    m_trainEnabled = true;
}

void TrainTroopLayer::onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_heroes != nullptr) {
        m_heroes->toggleSortMenu();
    }
}

REGISTER_SCREEN(TrainTroopLayer, nullptr);
