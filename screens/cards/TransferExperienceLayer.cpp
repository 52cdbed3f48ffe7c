/*
 * Moves the experience of one hero card into another. A refresh copies the target out of the
 * player record and fills the strip with the heroes that can be spent; tapping one works out
 * experience, level, hit points and price locally, and confirming sends the two card ids to the
 * server. An accepted reply plays an effect whose end refreshes the page, so the final figures
 * come from the player record and not from the preview. The preview reads the target card, its
 * table row and its stats as the last refresh stored them, so a refresh has to come first.
 */
#include "screens/cards/TransferExperienceLayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "base/TDLog.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "screens/cards/ChooseCardLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kTransferExperienceEffectLayout[] = "15_hecheng_chuangongxiaoguo";
constexpr char kEffectTimeline[] = "play";
constexpr char kTransferSound[] = "sound_006.mp3";
constexpr int kTransferExperienceHeroType = 1;
// Cards with this status are left out of the strip by eligibleMaterials.
constexpr int kGoneStatus = 4;
// Heroes of this quality or better are worth a second thought as material.
constexpr int kTransferExperienceValuableQuality = 4;
constexpr int kTransferExperienceSortMenuZOrder = 10;

// The experience gathered before the level; 0 for a level the table lacks.
double accumulatedBefore(int level)
{
    return RecordView(CardLevelupTable)[std::to_string(level)].asDouble();
}

// A price text as a number; 0 when it is not one.
int priceOf(const std::string& text)
{
    if (text.empty()) {
        return 0;
    }
    // strtol reports a number out of range through errno but does not reset it on success, so an
    // old error would otherwise spoil a good price.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "1200" gives 1200, while "12a" stops at the "a" and gives
    // 0.
    if (end == text.c_str() || *end != '\0' || errno != 0) {
        return 0;
    }
    // Clamping comes before the narrowing cast, so "-5" becomes 0 and a value above the int range
    // becomes the largest int instead of wrapping.
    return static_cast<int>(std::clamp<long>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void TransferExperienceLayer::bindings(Bindings<TransferExperienceLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("ChooseCardNode", &TransferExperienceLayer::m_chooseCardNode);
    b.member("ShowCardNode", &TransferExperienceLayer::m_showCardNode);
    b.member("TargetCardNode", &TransferExperienceLayer::m_targetCardNode);
    b.member("MaterialCardNode", &TransferExperienceLayer::m_materialCardNode);
    b.member("NoMaterialCardSprite", &TransferExperienceLayer::m_noMaterialSprite);
    b.member("InitLvLabel", &TransferExperienceLayer::m_initLevel);
    b.member("LastLvLabel", &TransferExperienceLayer::m_lastLevel);
    b.member("InitHpLabel", &TransferExperienceLayer::m_initHp);
    b.member("LastHpLabel", &TransferExperienceLayer::m_lastHp);
    b.member("ExperienceLabel", &TransferExperienceLayer::m_experience);
    b.member("CostCashLabel", &TransferExperienceLayer::m_cashCostLabel);
    b.member("EnsureBtn", &TransferExperienceLayer::m_ensureButton);
    b.member("SortBtn", &TransferExperienceLayer::m_sortButton);
    b.menu("ChooseCardItem", &TransferExperienceLayer::onChooseCardItem);
    b.control("OpenSortMenuBtn", &TransferExperienceLayer::onOpenSortMenu);
    b.control("EnsureTransferExpBtn", &TransferExperienceLayer::onEnsureTransferExp);
}

void TransferExperienceLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // The Args give only the first target; from here on m_targetId is what counts, and
    // onTargetPicked replaces it.
    m_targetId = args().cardId;
    // The strip may be null, so every later use of m_materials checks it and materialCards falls
    // back to an empty list.
    m_materials = CardStrip::attachTo(this, CardStripLook{{160, 0}, {800, 120}, 5.0f});
    if (m_materials != nullptr) {
        m_materials->setOnCardTapped([this](int index) { chooseMaterial(index); });
        // A chosen material stays marked across sorting.
        m_materials->setOnSorted([this] { m_materials->markCardId(m_materialCardId); });
        m_materials->attachSortMenu(kTransferExperienceSortMenuZOrder);
    }
    // Comes last because refresh hands the eligible cards to the strip attached above.
    refresh();
}

const JsonCore::Array& TransferExperienceLayer::materialCards() const
{
    // The method returns a reference, so the empty list has to outlive the call; a local one would
    // dangle.
    static const JsonCore::Array kNone;
    return m_materials != nullptr ? m_materials->getCards() : kNone;
}

JsonCore::Array TransferExperienceLayer::eligibleMaterials() const
{
    JsonCore::Array materials;
    const int targetId = m_targetId;
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        const RecordView card(it->second);
        // Level 1 with 0 exp is refused, level 1 with 30 exp passes, and level 2 passes even with
        // 0 exp because of what it gathered to get there.
        const int level = card["level"].asInt();
        // A level-1 card without experience has nothing to pass on.
        const bool hasExperience = level >= 2 || (level == 1 && card["exp"].asInt() != 0);
        // The target itself is skipped, as a card cannot be its own material.
        if (card["type"].asInt() == kTransferExperienceHeroType && card["status"].asInt() != kGoneStatus &&
            card["id"].asInt() != targetId && hasExperience) {
            materials.pushBack(it->second);
        }
    }
    return materials;
}

void TransferExperienceLayer::refresh()
{
    // Rebuilds the page from the player record for the current m_targetId. It runs on load, after
    // a pick and after the effect, so it must bring back every label and flag that a preview
    // changed.
    const int targetId = m_targetId;
    std::string key;
    // The call also fills key, which cardRowOrEmpty uses further down to find the target's table
    // row. An id below 1 is never looked up and gives a null card.
    m_targetCard =
        targetId >= 1 ? playerEntryOf(kView, playerRecord().cards, "card", targetId, key) : JsonCore::Value();
    m_hasTarget = !m_targetCard.isNull();
    if (!m_hasTarget) {
        setNodeVisible(m_chooseCardNode, true);
        setNodeVisible(m_showCardNode, false);
        for (tide::TDLabelTTF* label : {m_initLevel.get(), m_lastLevel.get(), m_initHp.get(), m_lastHp.get()}) {
            setNodeText(label, "");
        }
        setNodeText(m_experience, "0");
        setNodeText(m_cashCostLabel, "0");
        return;
    }
    setNodeVisible(m_chooseCardNode, false);
    setNodeVisible(m_showCardNode, true);
    // Hiding this node is more than display: onEnsureTransferExp reads its visibility to tell
    // whether a material has been chosen.
    setNodeVisible(m_materialCardNode, false);
    setNodeVisible(m_noMaterialSprite, true);
    m_materialCardId = -1;
    if (m_materials != nullptr) {
        m_materials->setCards(eligibleMaterials());
    }
    std::string shownKey;
    fillBigCardView(m_targetCardNode, targetId, shownKey);
    m_targetRow = cardRowOrEmpty(kView, key);
    const RecordView target(m_targetCard);
    // Shows the level with its cap in brackets, for instance "12(50)".
    setNodeText(m_initLevel, std::to_string(target["level"].asInt()) + "(" + std::to_string(cardLevelCap()) + ")");
    setNodeText(m_initHp, std::to_string(target["max_hp"].asInt()));
    setNodeText(m_lastLevel, "");
    setNodeText(m_lastHp, "");
    setNodeText(m_experience, "0");
    setNodeText(m_cashCostLabel, "0");
    // Kept for the hit point formula in showLevelPreview, so a preview uses the same snapshot of
    // the target as the labels.
    m_leadership = target["leadership"].asInt();
    m_wisdom = target["wisdom"].asInt();
}

bool TransferExperienceLayer::targetAtMaxLevel() const
{
    return m_hasTarget && RecordView(m_targetCard)["level"].asInt() == cardLevelCap();
}

// ---- the material ----

void TransferExperienceLayer::chooseMaterial(int index)
{
    // Checked before anything is marked or stored, so a tap for a fully levelled target leaves the
    // page as it was.
    if (targetAtMaxLevel()) {
        showTip(lookUpText("@pop_cardcombine_6"));
        return;
    }
    const JsonCore::Array& materials = materialCards();
    // The index does not always come from a tap: the fixture at the end asks for 0 even when the
    // strip is empty. The size is cast to int so that a negative index compares correctly.
    if (index < 0 || index >= static_cast<int>(materials.getSize())) {
        tide::logMessage("%s: material %d tapped, with %u listed", kView, index, materials.getSize());
        return;
    }
    if (m_materials != nullptr) {
        m_materials->markCell(index);
    }
    const RecordView material(materials[static_cast<unsigned>(index)]);
    m_materialCardId = material["id"].asInt();
    const CardRow& materialRow = cardRowOrEmpty(kView, material["key"].asText());
    setNodeVisible(m_materialCardNode, true);
    std::string key;
    fillBigCardView(m_materialCardNode, m_materialCardId, key);
    setNodeVisible(m_noMaterialSprite, false);

    // All of the material's experience: what it gathered up to its level, by its own modulus,
    // and what it holds within the level.
    m_transferExp =
        static_cast<float>(accumulatedBefore(material["level"].asInt()) * static_cast<int>(materialRow.exp_modulus) +
                           material["exp"].asInt());
    setNodeText(m_experience, std::to_string(static_cast<long long>(m_transferExp)));
    showLevelPreview(material);
}

// Works out what the target would become with m_transferExp added, so chooseMaterial has to set
// that field first. It also sets m_cashCost, which the confirm button later checks against the
// player's cash.
void TransferExperienceLayer::showLevelPreview(const RecordView& material)
{
    const RecordView target(m_targetCard);
    const int currentLevel = target["level"].asInt();
    const int maxLevel = cardLevelCap();
    const int modulus = static_cast<int>(m_targetRow.exp_modulus);
    // The target's experience is put on the same total scale as the material's, but with the
    // target's own modulus, since the thresholds below are multiplied by that one.
    const double targetTotal = accumulatedBefore(currentLevel) * modulus + target["exp"].asInt();
    const long long total = static_cast<long long>(targetTotal + m_transferExp);

    // The level whose next threshold the total does not pass (a total on a threshold stays
    // below it); past every threshold, the table's last level. Never above the target's cap.
    const int levels = static_cast<int>(CardLevelupTable.getSize());
    int level = levels;
    // With thresholds 0, 100 and 300 for levels 1 to 3 and a modulus of 1, a total of 250 first
    // fits under 300 at i = 2 and gives level 2. A total of 300 also gives 2, and 301 passes them
    // all and gives 3.
    for (int i = 0; i < levels; ++i) {
        if (static_cast<double>(total) <= accumulatedBefore(i + 1) * modulus) {
            level = i;
            break;
        }
    }
    // The cap is applied first and the current level last, so the preview never shows a drop. A
    // computed 12 with cap 10 and current level 8 gives 10; a computed 7 gives 8.
    m_newLevel = std::max(std::min(level, maxLevel), currentLevel);
    setNodeText(m_lastLevel, std::to_string(m_newLevel));

    const double rank = m_targetRow.rank;
    // With hp_add 10, new level 11, leadership 50, wisdom 50 and rank 1 the gain is 10 * 10 *
    // (0.33 + 0.5 + 0.5 + 0.3) = 163. Dividing by 100.0 keeps the fractions that integer division
    // would lose.
    const double gain = static_cast<double>(m_targetRow.hp_add) * (m_newLevel - 1) *
                        (0.03 * m_newLevel + m_leadership / 100.0 + m_wisdom / 100.0 + 0.3 * rank);
    const float hitPoints = static_cast<float>(target["max_hp"].asInt() + gain);
    setNodeText(m_lastHp, std::to_string(static_cast<long long>(hitPoints)));
    if (maxLevel <= m_newLevel) {
        setNodeText(m_lastLevel, std::to_string(m_newLevel) + lookUpText("@maxlv"));
    }

    // The price row is chosen by the material's level, not the target's. The label shows the
    // table's text as it is, while m_cashCost holds the number used for comparing.
    const std::string price = RecordView(TransmitExpTable)[std::to_string(material["level"].asInt())].asText();
    m_cashCost = priceOf(price);
    setNodeText(m_cashCostLabel, price);
}

// ---- transferring ----

void TransferExperienceLayer::onEnsureTransferExp(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // The checks run from the most basic need to the last: a target, a material, enough cash, a
    // material still owned, and then a question if it is valuable. Each failure stops before
    // anything is sent.
    if (m_targetId < 1) {
        showTip(lookUpText("@chuangong_1"));
        return;
    }
    const bool materialShown = m_materialCardNode != nullptr && m_materialCardNode->isVisible();
    if (materialCards().getSize() != 0 && materialShown) {
        if (playerRecord().cash < m_cashCost) {
            showDialog(lookUpText("@chuangong_2"), this);
            return;
        }
        // Looked up afresh in the player record, because the strip holds copies that may be older
        // than it.
        const RecordView material = RecordView(playerRecord().cards)[std::to_string(m_materialCardId)];
        if (material.isNull()) {
            tide::logMessage("%s: material %d is no longer the player's; nothing sent", kView, m_materialCardId);
            return;
        }
        // A record without its quality is judged by its row, so a rare hero is never spent
        // unasked.
        const int quality = material["quality"].isNull() ? cardRowOrEmpty(kView, material["key"].asText()).quality
                                                         : material["quality"].asInt();
        if (quality < kTransferExperienceValuableQuality) {
            // There is no dialog on this path; sendEntrust does not use its argument, which is
            // there to fit the confirm callback's signature.
            sendEntrust(nullptr);
        } else {
            showConfirm(lookUpText("@pop_cardchuangong_1"), this,
                        callfuncO_selector(TransferExperienceLayer::sendEntrust));
        }
        return;
    }
    // Two different reasons lead here: an empty strip gets the first text, a strip with nothing
    // chosen from it the second.
    showTip(lookUpText(materialCards().getSize() == 0 ? "@chuangong_3" : "@chuangong_4"));
}

void TransferExperienceLayer::sendEntrust(tide::TDObject* dialog)
{
    JsonCore::Array params;
    // The parameters go by position: the material that is spent first, the target that gains
    // second. Swapping them would reverse the transfer.
    params.pushBack(JsonCore::Value(m_materialCardId));
    params.pushBack(JsonCore::Value(m_targetId));
    sendRequest("rcard.entrust", params, &TransferExperienceLayer::onEntrustResponse);
}

void TransferExperienceLayer::onEntrustResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<TransferExperienceLayer>();
    // A reply that is not accepted ends here, with the chosen material and the preview still on
    // the page.
    if (!replies.accept(response, this)) {
        return;
    }
    tide::extension::TDBAnimationManager* timelines = nullptr;
    TDNode* effect = loadTdbiNode(kTransferExperienceEffectLayout, this,
                                  tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
    // Switched off before the effect is checked, because both ways on end in onEffectFinished,
    // which switches the buttons on again.
    setButtonsEnabled(false);
    playSoundEffect(kTransferSound, false);
    if (effect == nullptr || timelines == nullptr || timelines->getSequenceId(kEffectTimeline) < 0) {
        // Nothing would ever end the effect: the page comes back at once.
        tide::logMessage("%s: the transfer effect did not load; the page refreshes at once", kView);
        onEffectFinished();
        return;
    }
    addChild(effect, kEffectTag, kEffectTag);
    m_effectTimelines = timelines;
    // Set before the timeline starts, since its end is what brings the buttons and the page back.
    timelines->setAnimationCompletedCallback(this, callfunc_selector(TransferExperienceLayer::onEffectFinished));
    timelines->runAnimationsForSequenceNamed(kEffectTimeline);
}

void TransferExperienceLayer::cleanup()
{
    // The timelines call back into this page by raw pointer, so the callback is cleared before the
    // page is torn down.
    if (m_effectTimelines != nullptr) {
        m_effectTimelines->setAnimationCompletedCallback(nullptr, nullptr);
        m_effectTimelines = nullptr;
    }
    GameLayer<TransferExperienceLayer>::cleanup();
}

void TransferExperienceLayer::onEffectFinished()
{
    // The pointer is dropped before the effect node is removed, because that node holds the
    // timelines. When the effect did not load, both this and the removal below find nothing to do.
    if (m_effectTimelines != nullptr) {
        m_effectTimelines->setAnimationCompletedCallback(nullptr, nullptr);
        m_effectTimelines = nullptr;
    }
    if (getChildByTag(kEffectTag) != nullptr) {
        removeChildByTag(kEffectTag, true);
    }
    setButtonsEnabled(true);
    refresh();
}

void TransferExperienceLayer::onTargetPicked(const CardPicked& picked)
{
    m_targetId = picked.cardId;
    // Cleared here as well as in refresh, since refresh returns early when the picked card is not
    // found.
    m_materialCardId = -1;
    refresh();
}

void TransferExperienceLayer::setButtonsEnabled(bool enabled)
{
    for (tide::extension::TDControlButton* button : {m_ensureButton.get(), m_sortButton.get()}) {
        // A button can be null, so each one is tested on its own.
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

void TransferExperienceLayer::onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_materials != nullptr) {
        m_materials->toggleSortMenu();
    }
}

void TransferExperienceLayer::onChooseCardItem(tide::TDObject* sender)
{
    openForResult<ChooseCardLayer>(this, ChooseCardLayer::Args{2},
                                   resultTo(this, &TransferExperienceLayer::onTargetPicked));
}

namespace {

// The demo player's first hero as the target, its first material chosen.
TDNode* openTransferFixture(TDNode* parent)
{
    TransferExperienceLayer* page = openScreen<TransferExperienceLayer>(parent, TransferExperienceLayer::Args{1});
    if (page != nullptr) {
        page->chooseMaterial(0);
    }
    return page;
}

}  // namespace

REGISTER_SCREEN(TransferExperienceLayer, openTransferFixture);
