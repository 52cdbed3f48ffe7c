/*
 * Fills the page once from the card id in its Args: the hero, the strip of usable materials, the
 * target and the skill differences. Tapping a strip cell records the material and works out the
 * copper price, which the two evolve buttons then rely on. Both buttons run their checks, send one
 * request and snapshot the two cards; an accepted reply opens the result display with those
 * snapshots. Confirming there, or picking another hero, removes the page, and its exit asks the
 * frame for a fresh one, so choices and prices are not reset in place.
 */
#include "screens/cards/EvolutionLayer.h"

#include <algorithm>
#include <limits>

#include "base/TDLog.h"
#include "data/VipFunctionLevel.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "screens/cards/ChooseCardLayer.h"
#include "screens/cards/EvolutionAnimationLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kEvolveSound[] = "sound_006.mp3";
// The request's third parameter, sent as text and not as a number.
constexpr char kNormal[] = "0";
constexpr char kPerfect[] = "1";
constexpr int kEvolutionSortMenuZOrder = 10;
// The marks are children 1 to 6 of the quality head; 0 is not one of them.
constexpr int kQualityMarks = 6;
const tide::TDSize kSkillListSize(300, 180);
constexpr float kSkillFontSize = 20.0f;
const tide::tdColor3B kLostColour = {255, 127, 0};
const tide::tdColor3B kGainedColour = {0, 255, 0};

// Empty slots are left out, so that two of them cannot cancel each other in strikeOutCommon and
// none becomes a blank line in the preview.
std::vector<std::string> skillKeys(const CardRow& row)
{
    std::vector<std::string> keys;
    for (const CardSlot& slot : row.skills) {
        if (!slot.key.empty()) {
            keys.push_back(slot.key);
        }
    }
    return keys;
}

std::vector<std::string> loveKeys(const CardRow& row)
{
    std::vector<std::string> keys;
    for (const CardSlot& slot : row.loves) {
        if (!slot.key.empty()) {
            keys.push_back(slot.key);
        }
    }
    return keys;
}

// Adds to what texts already holds, which lets skills and then loves share one column.
void appendNames(std::vector<std::string>& texts, const std::vector<std::string>& keys, const JsonCore::Object& table)
{
    for (const std::string& key : keys) {
        texts.push_back(lookUpText(RecordView(table)[key]["name"].asText()));
    }
}

tide::TDLabelTTF* skillLabel(const std::string& text, const tide::tdColor3B& colour, float x)
{
    tide::TDLabelTTF* label = tide::TDLabelTTF::createWithString(text.c_str(), "DejaVu Sans", kSkillFontSize);
    if (label != nullptr) {
        label->setColor(colour);
        // With the anchor at the lower left corner, x is the text's left edge, so names of
        // different lengths line up in their column.
        label->setAnchorPoint(tide::TDPoint(0, 0));
        label->setPosition(tide::TDPoint(x, 0));
    }
    return label;
}

}  // namespace

void EvolutionLayer::bindings(Bindings<EvolutionLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("MengBenNode", &EvolutionLayer::m_cardMask);
    b.member("MaterialeMengBenNode", &EvolutionLayer::m_materialMask);
    b.member("QualityHeadNode", &EvolutionLayer::m_qualityHead);
    b.member("OpenSortMenuButton", &EvolutionLayer::m_sortButton);
    b.member("ChooseEvolutionCardButton", &EvolutionLayer::m_chooseCardButton);
    b.member("TargetCardNameLabel", &EvolutionLayer::m_targetName);
    b.member("SkillName01LeftLabel", &EvolutionLayer::m_skill1Left);
    b.member("SkillName01RightLabel", &EvolutionLayer::m_skill1Right);
    b.member("SkillName02LeftLabel", &EvolutionLayer::m_skill2Left);
    b.member("SkillName02RightLabel", &EvolutionLayer::m_skill2Right);
    b.member("SkillName03LeftLabel", &EvolutionLayer::m_skill3Left);
    b.member("SkillName03RightLabel", &EvolutionLayer::m_skill3Right);
    b.member("CostCopperLabel", &EvolutionLayer::m_copperLabel);
    b.member("CostCashLabel", &EvolutionLayer::m_cashLabel);
    b.member("VoidCardNode", &EvolutionLayer::m_voidCard);
    b.member("OriginalCardTDBUpNode", &EvolutionLayer::m_cardView);
    b.member("OriginalCardTDBDownNode", &EvolutionLayer::m_materialView);
    b.member("TargetCardTDBNode", &EvolutionLayer::m_targetView);
    b.member("beforeSkillListNode", &EvolutionLayer::m_skillListNode);
    b.member("AfterSkillListNode", &EvolutionLayer::m_afterSkillListNode);
    b.menu("ChooseEvolutionCardBtn", &EvolutionLayer::onChooseEvolutionCard);
    b.control("OpenSortMenuBtn", &EvolutionLayer::onOpenSortMenu);
    b.control("EnsureEvolutionBtn", &EvolutionLayer::onEnsureEvolution);
    b.control("PerfectEvolutionBtn", &EvolutionLayer::onPerfectEvolution);
}

// The strip and the skill list are built before refresh, which fills both. If either is missing,
// the page still loads without it.
void EvolutionLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_materials = CardStrip::attachTo(this, CardStripLook{{160, 0}, {800, 120}, 5.0f});
    if (m_materials != nullptr) {
        // The index is a position in the strip's current cards, and chooseMaterial looks it up in
        // that same array.
        m_materials->setOnCardTapped([this](int index) { chooseMaterial(index); });
    }
    m_skillList = HGVList::create();
    if (m_skillList != nullptr) {
        m_skillList->setPosition(tide::TDPoint(0, 0));
        m_skillList->setContentSize(kSkillListSize);
        m_skillList->setClipEnabled(true);
        m_skillList->setScrollBar(nullptr);
        m_skillList->setItemSpacing(10.0f);
        if (m_skillListNode != nullptr) {
            m_skillListNode->addChild(m_skillList);
        } else {
            tide::logMessage("%s: no node for the skill list; the skills are not shown", kView);
            // The list has no parent to keep it, so the pointer is dropped; showSkillPreview then
            // returns at once.
            m_skillList = nullptr;
        }
    }
    refresh();
    // Sorting comes after refresh because before it the strip holds no cards. It is skipped when
    // the menu could not be attached.
    if (m_materials != nullptr && m_materials->attachSortMenu(kEvolutionSortMenuZOrder) != nullptr) {
        m_materials->sortCards(-1);
    }
}

void EvolutionLayer::onExit()
{
    GameLayer<EvolutionLayer>::onExit();
    // Does nothing on an ordinary exit; only a page that set its reload flag before leaving is
    // replaced.
    rebuildIfAsked(this);
}

const JsonCore::Array& EvolutionLayer::materialCards() const
{
    // The method returns a reference, so without a strip it needs an empty array that outlives the
    // call.
    static const JsonCore::Array kNone;
    return m_materials != nullptr ? m_materials->getCards() : kNone;
}

// ---- filling ----

void EvolutionLayer::showNoCard()
{
    // The node to hide is two levels above the card view, so the parent is checked before its own
    // parent is asked for.
    if (m_cardView != nullptr && m_cardView->getParent() != nullptr) {
        setNodeVisible(m_cardView->getParent()->getParent(), false);
    }
    setNodeVisible(m_cardMask, true);
    setNodeVisible(m_materialMask, true);
    for (tide::TDLabelTTF* label : {m_targetName.get(), m_skill1Left.get(), m_skill1Right.get(), m_skill2Left.get(),
                                    m_skill2Right.get(), m_skill3Left.get(), m_skill3Right.get()}) {
        setNodeText(label, "");
    }
    for (int quality = 1; quality <= kQualityMarks; ++quality) {
        setVisibleAtPath(m_qualityHead, {quality}, false);
    }
}

// Walks all the player's cards and keeps those with the key the row names that have status 0, are
// not locked and not superior. The hero's own id is left out because a row may name the hero's own
// key as material, and the card must not be offered as material for itself. A row that cannot
// evolve gives an empty list, which later makes checkChosen refuse.
JsonCore::Array EvolutionLayer::eligibleMaterials(const CardRow& row) const
{
    JsonCore::Array materials;
    if (row.can_evo != 1) {
        return materials;
    }
    const int cardId = args().cardId;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        if (card["key"].asText() == row.evo_material && card["status"].asInt() == 0 && card["lock"].asInt() == 0 &&
            card["id"].asInt() != cardId && card["is_superior"].asInt() == 0) {
            materials.pushBack(it->second);
        }
    }
    return materials;
}

// Meant to run once per page: quality marks are only switched on here and skill rows only
// appended, so a second run would add to the first. Both early exits leave m_cardKey and
// m_targetCardKey empty.
void EvolutionLayer::refresh()
{
    const int cardId = args().cardId;
    if (cardId < 1) {
        showNoCard();
        return;
    }
    std::string key;
    const JsonCore::Value card = playerEntryOf(kView, playerRecord().cards, "card", cardId, key);
    if (card.isNull()) {
        // A card spent meanwhile: the page shows none.
        showNoCard();
        return;
    }
    TDNode* cardHolder = m_cardView != nullptr ? m_cardView->getParent() : nullptr;
    setNodeVisible(cardHolder != nullptr ? cardHolder->getParent() : nullptr, true);
    setNodeVisible(m_cardMask, true);
    setNodeVisible(m_materialMask, true);
    // The empty card is placed relative to the hero's holder: with the holder at (100, 200) it
    // goes to (95, 290), at 0.6 of its size.
    if (m_voidCard != nullptr && cardHolder != nullptr) {
        const tide::TDPoint at = cardHolder->getPosition();
        m_voidCard->setPosition(tide::TDPoint(at.x - 5, at.y + 90));
        m_voidCard->setScale(0.6f);
        setVisibleAtPath(m_voidCard, {0}, false);
    }
    // Kept for the life of the page: the skill preview, both prices, the VIP check and the result
    // display all start from this key.
    m_cardKey = key;
    const CardRow& row = cardRowOrEmpty(kView, m_cardKey);
    if (m_materials != nullptr) {
        m_materials->setCards(eligibleMaterials(row));
    }

    std::string shownKey;
    fillBigCardView(m_cardView, cardId, shownKey);
    // Material and target are drawn from row keys with id 0, as neither is a particular card of
    // the player's here. The material therefore shows no level, and its two level labels are
    // hidden.
    std::string materialKey = row.evo_material;
    fillBigCardView(m_materialView, 0, materialKey);
    setVisibleAtPath(m_materialView, {0, 12, 5}, false);
    setVisibleAtPath(m_materialView, {0, 12, 6}, false);

    m_targetCardKey = row.evo_target;
    std::string targetKey = m_targetCardKey;
    fillBigCardView(m_targetView, 0, targetKey);
    // The evolution keeps the level.
    setBigCardLevel(m_targetView, RecordView(card)["level"].asInt());
    const CardRow& targetRow = cardRowOrEmpty(kView, m_targetCardKey);
    setNodeText(m_targetName, lookUpText(targetRow.name));
    // A target of quality 4 lights marks 1 to 4; a quality above 6 stops at the last mark.
    for (int quality = 1; quality <= std::min(targetRow.quality, kQualityMarks); ++quality) {
        setVisibleAtPath(m_qualityHead, {quality}, true);
    }
    showSkillPreview();
}

// Duplicates count one for one: before {a, b, a} and after {a, c} end as {b, a} and {c}, so one a
// is still lost. Erasing invalidates the iterator, hence the restart from the beginning. Keys
// already passed over stay unmatched, since after only shrinks, and the loop ends because each
// restart leaves before one key shorter.
void EvolutionLayer::strikeOutCommon(std::vector<std::string>& before, std::vector<std::string>& after)
{
    for (auto it = before.begin(); it != before.end();) {
        const auto same = std::find(after.begin(), after.end(), *it);
        if (same == after.end()) {
            ++it;
            continue;
        }
        after.erase(same);
        before.erase(it);
        it = before.begin();
    }
}

void EvolutionLayer::showSkillPreview()
{
    if (m_skillList == nullptr) {
        return;
    }
    // From the rows alone: skills the card has learned go with it either way.
    const CardRow& beforeRow = cardRowOrEmpty(kView, m_cardKey);
    const CardRow& targetRow = cardRowOrEmpty(kView, m_targetCardKey);
    std::vector<std::string> lostSkills = skillKeys(beforeRow);
    std::vector<std::string> lostLoves = loveKeys(beforeRow);
    std::vector<std::string> gainedSkills = skillKeys(targetRow);
    std::vector<std::string> gainedLoves = loveKeys(targetRow);
    // Skills and loves are compared separately, so a key found in both tables cannot cancel across
    // them.
    strikeOutCommon(lostSkills, gainedSkills);
    strikeOutCommon(lostLoves, gainedLoves);

    std::vector<std::string> left;
    std::vector<std::string> right;
    appendNames(left, lostSkills, SkillTable);
    appendNames(left, lostLoves, LovesTable);
    appendNames(right, gainedSkills, SkillTable);
    appendNames(right, gainedLoves, LovesTable);

    // The longer column sets the number of rows: three lost and one gained give three rows, the
    // last two with only a left label. The pairs in a row are by position and do not mean that one
    // skill replaces the other.
    const std::size_t rows = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < rows; ++i) {
        TDNode* row = TDNode::create();
        tide::TDLabelTTF* last = nullptr;
        if (i < left.size()) {
            last = skillLabel(left[i], kLostColour, 5);
            row->addChild(last);
        }
        if (i < right.size()) {
            last = skillLabel(right[i], kGainedColour, 160);
            row->addChild(last);
        }
        // The row takes the size of the label made last, the right one when it has both.
        if (last != nullptr) {
            row->setContentSize(last->getContentSize());
        }
        m_skillList->addItem(row);
    }
}

// ---- the material ----

void EvolutionLayer::chooseMaterial(int index)
{
    const JsonCore::Array& materials = materialCards();
    if (index < 0 || index >= static_cast<int>(materials.getSize())) {
        tide::logMessage("%s: material %d tapped, with %u listed", kView, index, materials.getSize());
        return;
    }
    setNodeVisible(m_cardMask, false);
    setNodeVisible(m_materialMask, false);
    const RecordView material(materials[static_cast<unsigned>(index)]);
    m_materialCardId = material["id"].asInt();
    m_materialCardKey = material["key"].asText();

    const CardRow& row = cardRowOrEmpty(kView, m_cardKey);
    // The level comes from the player's record by id, not from the strip's copy, which dates from
    // when the page was filled.
    const int level = RecordView(playerRecord().cards)[std::to_string(m_materialCardId)]["level"].asInt();
    // Each level of the material lowers the price. With a base of 10000 and 200 per level, level
    // 30 costs 10000 - 6000 = 4000, while level 60 would give -2000 and is held at 0. The sum is
    // done in long long so that the product cannot overflow before the clamp brings it into int
    // range.
    const long long cost =
        static_cast<long long>(row.evo_basic_cost) - static_cast<long long>(level) * row.evo_add_cost;
    m_copperCost = static_cast<int>(std::clamp<long long>(cost, 0, std::numeric_limits<int>::max()));
    setNodeText(m_copperLabel, std::to_string(m_copperCost));
    // The cash price comes straight from the hero's row and does not depend on the material.
    setNodeText(m_cashLabel, std::to_string(row.evo_perfer_cost));
    if (m_materials != nullptr) {
        m_materials->markCell(index);
    }
    // This flag, not the material's id, is what checkChosen looks at; it stays set until the page
    // is replaced.
    m_materialChosen = true;
    continueGuideIfUnfinished(develop_guides::kEvolution);
}

void EvolutionLayer::onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_materials != nullptr) {
        m_materials->toggleSortMenu();
    }
}

void EvolutionLayer::onChooseEvolutionCard(tide::TDObject* sender)
{
    // The pick is not applied here: the road back removes this page and names the picked card for
    // the fresh one.
    openForResult<ChooseCardLayer>(this, ChooseCardLayer::Args{1}, rebuildOnPick(this));
    continueGuideIfUnfinished(develop_guides::kEvolution);
}

// ---- evolving ----

bool EvolutionLayer::checkChosen(bool guideStep)
{
    // The missing hero is reported before the missing material, as without a hero there is no
    // material to choose.
    const char* refusal = nullptr;
    if (args().cardId < 1) {
        refusal = "@pop_evolution_2";
    } else if (materialCards().getSize() == 0 || !m_materialChosen) {
        refusal = "@pop_evolution_3";
    }
    if (refusal == nullptr) {
        return true;
    }
    if (guideStep) {
        continueGuideIfArmed(develop_guides::kEvolution);
    }
    showTip(lookUpText(refusal));
    return false;
}

void EvolutionLayer::onEnsureEvolution(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (!checkChosen(true)) {
        return;
    }
    // Compares with the price fixed when the material was tapped, the same number the label shows.
    // Having exactly the price is enough.
    if (playerRecord().copper < m_copperCost) {
        continueGuideIfArmed(develop_guides::kEvolution);
        showDialog(lookUpText("@no_resource_2"), this);
        return;
    }
    sendEvolve(kNormal, &EvolutionLayer::onEvolveResponse);
}

void EvolutionLayer::onPerfectEvolution(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (!checkChosen(false)) {
        return;
    }
    const CardRow& row = cardRowOrEmpty(kView, m_cardKey);
    // The needed level hangs on the hero's present quality, not the target's: quality 4 asks for
    // "vip_evo_4". It is checked before the cash, so a player short of both hears about the VIP
    // level.
    const int vipLevel = getVipLevelForFunction("vip_evo_" + std::to_string(row.quality));
    if (playerRecord().vip < vipLevel) {
        showTip(lookUpText("@pop_pay_5", {std::to_string(vipLevel)}));
        return;
    }
    if (playerRecord().cash < row.evo_perfer_cost) {
        showDialog(lookUpText("@no_resource_27"), this);
        return;
    }
    sendEvolve(kPerfect, &EvolutionLayer::onPerfectEvolveResponse);
}

// The order of the parameters is the request's contract: hero id, material id, kind. The ids go as
// numbers.
void EvolutionLayer::sendEvolve(const char* kind, void (EvolutionLayer::*handler)(GameServiceResponse*))
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(args().cardId));
    params.pushBack(JsonCore::Value(m_materialCardId));
    params.pushBack(JsonCore::Value(std::string(kind)));
    sendRequest("rcard.evolve", params, handler);
    // The snapshots must exist before the reply is handled, because showResult passes them on and
    // the record may have changed by then.
    takeSnapshots();
}

void EvolutionLayer::takeSnapshots()
{
    // Only the entries are wanted; the key each lookup fills in is dropped, and the result display
    // gets the keys stored earlier.
    std::string key;
    m_cardSnapshot = playerEntryOf(kView, playerRecord().cards, "card", args().cardId, key);
    m_materialSnapshot = playerEntryOf(kView, playerRecord().cards, "card", m_materialCardId, key);
}

void EvolutionLayer::onEvolveResponse(GameServiceResponse* response)
{
    // The guide moves on before the reply is judged, so it does so for a refused one too. The
    // perfect evolution has no such step.
    continueGuideIfUnfinished(develop_guides::kEvolution);
    onReply(response);
}

void EvolutionLayer::onPerfectEvolveResponse(GameServiceResponse* response)
{
    onReply(response);
}

// Both kinds of evolution end here. A reply that is not accepted opens no result and sets no
// reload flag.
void EvolutionLayer::onReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<EvolutionLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    showResult();
}

void EvolutionLayer::onResultEnsured(const EvolutionEnsured& /*ensured*/)
{
    // The evolved card is chosen no more: the fresh page starts without one.
    leaveForFreshPage(-1);
}

bool EvolutionLayer::showResult()
{
    // The values follow the member order of Args. The hero's and the material's pairs have the
    // same types, so swapping them would compile and show the wrong cards. m_cardKey is still the
    // key from before the evolution, since only refresh sets it.
    const EvolutionAnimationLayer::Args shown{args().cardId, m_cardKey, m_cardSnapshot, m_materialCardKey,
                                              m_materialSnapshot};
    EvolutionAnimationLayer* result = openForResult<EvolutionAnimationLayer>(
        this, shown, resultTo(this, &EvolutionLayer::onResultEnsured), OpenOptions().at(0));
    // The sound belongs to the display, so it is not played when the display failed to load; the
    // page then simply stays.
    if (result == nullptr) {
        return false;
    }
    playSoundEffect(kEvolveSound, false);
    return true;
}

namespace {

// The demo player's first hero, its first material chosen.
TDNode* openEvolutionFixture(TDNode* parent)
{
    EvolutionLayer* page = openScreen<EvolutionLayer>(parent, EvolutionLayer::Args{1});
    if (page != nullptr) {
        // With no material in the strip this only logs, and the page opens without a choice.
        page->chooseMaterial(0);
    }
    return page;
}

}  // namespace

REGISTER_SCREEN(EvolutionLayer, openEvolutionFixture);
