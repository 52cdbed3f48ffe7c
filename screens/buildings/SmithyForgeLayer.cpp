/*
 * Lists the player's equipment, shows the chosen piece with its costs and gains, and forges it by
 * request. fillEquipmentList fills m_entries and a grid whose button tags are indexes into it;
 * showSelectedEquipment turns the chosen entry into the selected item, level, effect and costs.
 * The forge checks and requests read only those members, so a piece must have been shown before it
 * can be forged. An accepted reply clears m_ready and plays an effect; onEffectFinished then
 * renews the entry, shows it again and sets m_ready, and until then taps on entries and forge
 * buttons are ignored.
 */
#include "screens/buildings/SmithyForgeLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/VipFunctionLevel.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "net/GameServiceRequest.h"
#include "rules/EquipmentOrder.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kSmithyForgeEntryLayout[] = "99_item_small_no_drag_no_ttf";
constexpr char kSmithyForgeEffectLayout[] = "07_qianghuatexiao";
constexpr int kEffectTag = 1110;
// Four entries of 110 points to a row, 8 apart; a row as tall as the entry with its level.
const GridShape kSmithyForgeGrid{4, tide::TDSize(960, 135), 110 + 8};

// Entry paths, from the entry's root.
namespace entry {
constexpr std::initializer_list<int> kLevel = {0, 0, 1};
constexpr std::initializer_list<int> kHighlight = {0, 0, 5};
constexpr std::initializer_list<int> kWearer = {0, 0, 6};
constexpr std::initializer_list<int> kWearerBand = {0, 0, 7};
constexpr std::initializer_list<int> kIcon = {0, 1, 0};
constexpr std::initializer_list<int> kSmithyForgeButton = {0, 2, 0};
}  // namespace entry

void showItemIcon(TDNode* sprite, const RecordView& row)
{
    showPictureOn(sprite, resolveResourcePath(row["icon"].asText(), "item/"),
                  resolveResourcePath("item_nothing.jpg", "item/"));
}

std::string withLineBreaks(const char* key)
{
    std::string text = lookUpText(key);
    replaceLineBreakMarks(text);
    return text;
}

void continueSmithyGuide()
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kSmithy)) {
        guide->continueGuide(GuideKind::kSmithy, true);
    }
}

// The forged item's record in the reply's notice, under the id the forge sent: the notice may
// carry other items too, and its first by key is then another.
RecordView forgedRecord(GameServiceResponse* response)
{
    // Without a request or its parameters the item cannot be named, and the result is a null view.
    const GameServiceRequest* request = response->getRequest();
    if (request == nullptr || request->getParams().getSize() == 0) {
        return RecordView();
    }
    // The first parameter is the item id, as onForge and sendBatchForge push it; changing their
    // order would look up the wrong item here.
    return RecordView(response->getNotice())["items"][std::to_string(request->getParams()[0].getInt())];
}

// On its own over the window, as the frame shows it.
TDNode* openForgeFixture(TDNode* parent)
{
    return openScreen<SmithyForgeLayer>(parent);
}

}  // namespace

void SmithyForgeLayer::bindings(Bindings<SmithyForgeLayer>& b)
{
    b.member("NormalHighSprite", &SmithyForgeLayer::m_normalHigh);
    b.member("PerFectHighSprite", &SmithyForgeLayer::m_perfectHigh);
    b.member("BatchForgeNode", &SmithyForgeLayer::m_batchForgeNode);
    b.member("pForgeNode", &SmithyForgeLayer::m_perfectForgeNode);
    b.member("PerfectForgeCostLabel", &SmithyForgeLayer::m_perfectCostLabel);
    b.member("ForgeCostLabel", &SmithyForgeLayer::m_normalCostLabel);
    b.member("WeaponNameLabel", &SmithyForgeLayer::m_nameLabel);
    b.member("CurrLevelLabel", &SmithyForgeLayer::m_currLevelLabel);
    b.member("NextLevelLabel", &SmithyForgeLayer::m_nextLevelLabel);
    b.member("CurrProValLabel", &SmithyForgeLayer::m_currValueLabel);
    b.member("NextProValLabel", &SmithyForgeLayer::m_nextValueLabel);
    b.member("PropertyLabel", &SmithyForgeLayer::m_propertyLabel);
    b.member("SelectSprite", &SmithyForgeLayer::m_selectSprite);
    b.member("EquipInfo", &SmithyForgeLayer::m_equipInfo);
    b.member("NormalForgeInfo", &SmithyForgeLayer::m_normalForgeInfo);
    b.path("ListHolder", {0, 0});
    b.cellMenu("ViewItemBtn", &SmithyForgeLayer::showSelectedEquipment);
    b.control("ForgeBtn", &SmithyForgeLayer::onForge);
    b.control("BatchForgeBtn", &SmithyForgeLayer::onBatchForge);
    b.control("NormalForgeRadioBtn", &SmithyForgeLayer::onNormalForgeRadio);
    b.control("PerfectForgeRadioBtn", &SmithyForgeLayer::onPerfectForgeRadio);
}

// The product is taken before the integer division, so the fraction is lost only once: level 10,
// update cost 140 and basic cost 50 give 14000 / 70 + 50 = 250. The product itself has to fit an
// int.
int SmithyForgeLayer::normalForgeCost(int level, int updateCost, int basicCost)
{
    return level * level * updateCost / 70 + basicCost;
}

// Grows by a tenth of the base per level, the base being quality squared plus 5. Level 10 at
// quality 3 gives 2.0 * 14 = 28; level 5 at quality 2 gives 1.5 * 9 = 13.5, which the cast cuts to
// 13.
int SmithyForgeLayer::perfectForgeCost(int level, int quality)
{
    const float cost = (static_cast<float>(level) * 0.1f + 1.0f) * static_cast<float>(quality * quality + 5);
    return static_cast<int>(cost);
}

// The smithy allows twice its own level, capped by the piece's maximum: smithy level 8 with a
// maximum of 30 gives 16, smithy level 20 gives 30.
int SmithyForgeLayer::reachableLevel(int smithyLevel, int maxLevel)
{
    return std::min(2 * smithyLevel, maxLevel);
}

JsonCore::Array SmithyForgeLayer::collectEquipment()
{
    return listEquipment(playerRecord().items, kAnySlot, kView);
}

void SmithyForgeLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // A copy of the argument, because showSelectedEquipment sets it to 0 once the piece has been
    // found.
    m_preselectedItemId = args().preselectedItemId;
    // These two sprites are more than decoration: chosenKind reads the forge kind from their
    // visibility, so the page starts on the normal forge.
    setNodeVisible(m_normalHigh.get(), true);
    setNodeVisible(m_perfectHigh.get(), false);
    m_list = HGVList::create();
    if (m_list != nullptr) {
        m_list->setContentSize(tide::TDSize(550, 440));
        m_list->setPosition(tide::TDPoint(70, 80));
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        m_list->setItemSpacing(10);
        // The list goes straight on the page when the layout has no holder, so it still shows.
        if (TDNode* holder = pathNode("ListHolder")) {
            holder->addChild(m_list);
        } else {
            addChild(m_list);
        }
    }
    fillEquipmentList();
    // With no equipment there is no entry to tap, so the guide is not started.
    if (m_entries.getSize() > 0) {
        GuideDoor* guide = door<GuideDoor>();
        if (guide->isUnfinished(GuideKind::kSmithy)) {
            guide->arm(GuideKind::kSmithy);
            guide->showStep(GuideKind::kSmithy);
        }
    }
    // Null stands for "no tap": it shows the current selection, here the preselected piece or else
    // the first entry set by fillEntry.
    showSelectedEquipment(nullptr);
}

void SmithyForgeLayer::cleanup()
{
    // Detaches the completion callback first, so that an effect still playing cannot call into a
    // page that is being taken down.
    stopEffectTimelines();
    GameLayer<SmithyForgeLayer, SecondZOrderBaseLayer>::cleanup();
}

void SmithyForgeLayer::fillEquipmentList()
{
    if (m_list != nullptr) {
        m_list->removeAllItems();
    }
    // Both refer to entries just removed. They are cleared so that no later highlight change lands
    // on an old cell; fillEntry sets them again for the first new entry.
    m_previousButton.set(nullptr);
    m_selectedButton.set(nullptr);
    m_entries = collectEquipment();
    // The selected item and its costs keep their old values here, which is why both forge handlers
    // test for an empty list before they use them.
    if (m_entries.getSize() == 0) {
        setNodeVisible(m_equipInfo.get(), false);
        setNodeVisible(m_selectSprite.get(), false);
        setNodeText(m_normalCostLabel.get(), "N/A");
        setNodeText(m_perfectCostLabel.get(), "N/A");
        return;
    }
    setNodeVisible(m_equipInfo.get(), true);
    setNodeVisible(m_normalForgeInfo.get(), true);
    setNodeVisible(m_selectSprite.get(), true);
    if (m_list == nullptr) {
        return;
    }
    buildGrid(m_list, static_cast<int>(m_entries.getSize()), kSmithyForgeGrid, [this](int index) -> TDNode* {
        TDNode* cell = loadTdbiNode(kSmithyForgeEntryLayout, this,
                                    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (cell != nullptr) {
            fillEntry(cell, m_entries[static_cast<unsigned>(index)], index);
        }
        return cell;
    });
}

void SmithyForgeLayer::fillEntry(TDNode* cell, const JsonCore::Value& item, int index)
{
    const RecordView piece(item);
    const RecordView row = RecordView(ItemTable)[piece["key"].asText()];
    showItemIcon(nodeAtPath(cell, entry::kIcon), row);

    const int cardId = piece["rcard_id"].asInt();
    const RecordView wearer = RecordView(playerRecord().cards)[std::to_string(cardId)];
    // A wearer shows only when the card id is at least 1, the player holds that card and the card
    // table knows its key. Otherwise the name and its band are both hidden.
    const CardRow* card = cardId >= 1 && !wearer.isNull() ? CardTable.find(wearer["key"].asText()) : nullptr;
    if (card != nullptr) {
        setNodeText(nodeAtPath(cell, entry::kWearer), lookUpText("@card_name_on_Euqip", {lookUpText(card->name)}));
        fitNodeWidth(nodeAtPath(cell, entry::kWearer), 100);
    }
    setVisibleAtPath(cell, entry::kWearer, card != nullptr);
    setVisibleAtPath(cell, entry::kWearerBand, card != nullptr);
    setNodeText(nodeAtPath(cell, entry::kLevel), "Lv." + std::to_string(piece["level"].asInt()));
    const int quality = piece["quality"].asInt();
    // The quality picks the node to show by its place in the path: quality 3 shows {0, 1, 3}. At 0
    // or below none is switched on.
    if (quality > 0) {
        setVisibleAtPath(cell, {0, 1, quality}, true);
    }
    TDNode* button = nodeAtPath(cell, entry::kSmithyForgeButton);
    if (button != nullptr) {
        button->setTag(index);
        // The first entry becomes the default selection, and also the previous one, so that
        // showSelectedEquipment has a valid pair to work with.
        if (index == 0) {
            m_previousButton.set(button);
            m_selectedButton.set(button);
        }
    }
}

int SmithyForgeLayer::selectedItemId() const
{
    return RecordView(m_selectedItem)["id"].asInt();
}

// Serves taps and the page's own refreshes alike. It settles which button is selected, moves the
// highlight to it, then derives everything the details and the forge checks need from that
// button's entry.
void SmithyForgeLayer::showSelectedEquipment(tide::TDObject* sender)
{
    // Only taps are held back while the effect plays. onEffectFinished calls with null before it
    // sets m_ready, and must get through.
    if (sender != nullptr && !m_ready) {
        return;
    }
    if (sender != nullptr) {
        m_selectedButton.set(dynamic_cast<TDNode*>(sender));
        continueSmithyGuide();
    }
    // A reference, so clearing it below clears the member and the preselection is used once.
    int& preselected = m_preselectedItemId;
    if (preselected > 0) {
        for (unsigned i = 0; i < m_entries.getSize(); ++i) {
            // Entries are matched by item id, since the opener knows the piece but not its place
            // in the list.
            if (RecordView(m_entries[i])["id"].asInt() != preselected) {
                continue;
            }
            // The entry's button: the cell in its row, found by the grid's tags.
            if (m_list != nullptr) {
                std::vector<TDNode*> buttons = boundNodes("ViewItemBtn");
                for (TDNode* button : buttons) {
                    if (button->getTag() == static_cast<int>(i)) {
                        m_selectedButton.set(button);
                        // Cleared only when the button was really found; otherwise the search runs
                        // again on the next call.
                        preselected = 0;
                        break;
                    }
                }
            }
            break;
        }
    }
    // The old highlight goes off before the new one goes on at the end. When both are the same
    // button, the other order would leave it dark.
    if (m_previousButton.get() != nullptr) {
        setVisibleAtPath(entryOf(m_previousButton.get()), entry::kHighlight, false);
    }
    m_previousButton.set(m_selectedButton.get());
    TDNode* button = m_selectedButton.get();
    if (button == nullptr) {
        return;
    }
    const int index = button->getTag();
    // The tag comes from a node and the array may have changed since, so it is checked before it
    // is used as an index.
    if (index < 0 || index >= static_cast<int>(m_entries.getSize())) {
        tide::logMessage("%s: entry %d is not in the list of %u", kView, index, m_entries.getSize());
        return;
    }
    m_selectedItem = m_entries[static_cast<unsigned>(index)];
    const RecordView item(m_selectedItem);
    const RecordView row = RecordView(ItemTable)[item["key"].asText()];
    setNodeText(m_nameLabel.get(), lookUpText(row["name"].asText()));
    // Kept as a member because the forge checks compare it and showForgeResult measures the gain
    // against it.
    m_selectedLevel = item["level"].asInt();
    // The number in brackets on the labels is this limit: a piece of level 5 that can reach 16
    // reads 5(16).
    const int reachable = reachableLevel(RecordView(playerRecord().smithy)["lv"].asInt(), row["max_lv"].asInt());
    setNodeText(m_currLevelLabel.get(), std::to_string(m_selectedLevel) + "(" + std::to_string(reachable) + ")");
    setNodeText(m_nextLevelLabel.get(), std::to_string(m_selectedLevel + 1));
    m_propertyKey = "@" + row["property"].asText();
    setNodeText(m_propertyLabel.get(), lookUpText(m_propertyKey));
    m_selectedEffect = item["effect"].asInt();
    const int nextEffect = item["next_effect"].asInt();
    // Assumes the same gain for each level up to the limit: effect 100 with 110 next, at level 5
    // of a reachable 16, gives 100 + 10 * 11 = 210. At the limit itself the factor is 0 and the
    // current effect remains.
    const int reachableEffect = m_selectedEffect + (nextEffect - m_selectedEffect) * (reachable - m_selectedLevel);
    setNodeText(m_currValueLabel.get(), std::to_string(m_selectedEffect) + "(" + std::to_string(reachableEffect) + ")");
    setNodeText(m_nextValueLabel.get(), std::to_string(nextEffect));
    // Both costs are kept, so the checks compare the player's copper or cash with the very amounts
    // on the labels.
    m_normalCost = normalForgeCost(m_selectedLevel, row["update_cost"].asInt(), row["basic_cost"].asInt());
    setNodeText(m_normalCostLabel.get(), std::to_string(m_normalCost));
    m_perfectCost = perfectForgeCost(m_selectedLevel, row["quality"].asInt());
    setNodeText(m_perfectCostLabel.get(), std::to_string(m_perfectCost));
    showItemIcon(m_selectSprite.get(), row);
    TDNode* cell = entryOf(button);
    // The grid is not rebuilt after a forge, so the new level reaches the list entry through this
    // line.
    setNodeText(nodeAtPath(cell, entry::kLevel), "Lv." + std::to_string(m_selectedLevel));
    setVisibleAtPath(cell, entry::kHighlight, true);
}

TDNode* SmithyForgeLayer::entryOf(TDNode* button) const
{
    // button <- menu <- body <- entry
    TDNode* menu = button != nullptr ? button->getParent() : nullptr;
    TDNode* body = menu != nullptr ? menu->getParent() : nullptr;
    // A missing parent at any step gives null instead of reading past the top of the tree.
    return body != nullptr ? body->getParent() : nullptr;
}

void SmithyForgeLayer::onNormalForgeRadio(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    m_preselectedItemId = args().preselectedItemId;
    setNodeVisible(m_normalHigh.get(), true);
    setNodeVisible(m_perfectHigh.get(), false);
}

void SmithyForgeLayer::onPerfectForgeRadio(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    setNodeVisible(m_perfectHigh.get(), true);
    setNodeVisible(m_normalHigh.get(), false);
}

SmithyForgeLayer::ForgeKind SmithyForgeLayer::chosenKind() const
{
    // The choice lives only in the sprites' visibility. If the normal sprite was not bound, the
    // result is the perfect forge.
    return m_normalHigh.get() != nullptr && m_normalHigh->isVisible() ? kForgeNormal : kForgePerfect;
}

// Gives true when the forge may be sent; otherwise it shows the first reason that applies and
// gives false. Costs are tested before levels, so a player who lacks copper at the maximum level
// hears about the copper.
bool SmithyForgeLayer::passesForgeChecks(bool withGuide)
{
    const PlayerRecord& record = playerRecord();
    const RecordView row = RecordView(ItemTable)[RecordView(m_selectedItem)["key"].asText()];
    const int maxLevel = row["max_lv"].asInt();
    const int smithyLevel = RecordView(record.smithy)["lv"].asInt();
    std::string refusal;
    // The single forge asks for cash first, the batch for copper first; only one applies.
    if (m_forgeKind == kForgePerfect && record.cash < m_perfectCost) {
        refusal = lookUpText("@no_resource_4");
    } else if (m_forgeKind == kForgeNormal && record.copper < m_normalCost) {
        refusal = lookUpText("@no_resource_3");
    } else if (m_selectedLevel >= maxLevel) {
        refusal = withLineBreaks("@pop_smithy_4");
    } else if (m_selectedLevel >= 2 * smithyLevel) {
        // The same bound as in reachableLevel: with a smithy of level 8, a piece of level 15
        // passes and one of level 16 is refused.
        refusal = withLineBreaks("@pop_smithy_1");
    } else {
        return true;
    }
    // After a refusal no reply will come to move the guide on, so the single forge does it here;
    // the batch passes false and leaves the guide alone.
    if (withGuide) {
        continueSmithyGuide();
    }
    showDialog(refusal);
    return false;
}

void SmithyForgeLayer::onForge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Read first, since the checks and the request parameters both use m_forgeKind.
    m_forgeKind = chosenKind();
    if (!m_ready) {
        return;
    }
    if (m_entries.getSize() == 0) {
        showDialog(lookUpText("@pop_smithy_2"));
        return;
    }
    // The checks run first, so a refusal is still explained while a request is pending; only a
    // second request is held back.
    if (!passesForgeChecks(true) || requestInFlight) {
        return;
    }
    JsonCore::Array params;
    // The item id has to stay the first parameter, as forgedRecord finds the item in the reply by
    // it.
    params.pushBack(JsonCore::Value(selectedItemId()));
    params.pushBack(JsonCore::Value(static_cast<int>(m_forgeKind)));
    sendRequest("ritem.up_level", params, &SmithyForgeLayer::onForgeReply);
}

void SmithyForgeLayer::onBatchForge(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    m_forgeKind = chosenKind();
    if (!m_ready) {
        return;
    }
    if (m_entries.getSize() == 0) {
        showDialog(lookUpText("@pop_smithy_2"));
        return;
    }
    const int vipLevel = getVipLevelForFunction("vip_at_smithy");
    if (playerRecord().vip < vipLevel) {
        showTip(lookUpText("@pop_pay_5", {std::to_string(vipLevel)}));
        return;
    }
    // The checks cover the cost of one forge at the current level, not the sum of the whole batch.
    if (!passesForgeChecks(false)) {
        return;
    }
    // The perfect forge is paid in cash, so its batch goes through a confirmation that gets
    // sendBatchForge as its callback; the normal one is sent at once.
    if (m_forgeKind == kForgePerfect) {
        showConfirm(lookUpText("@forge_4"), this, callfuncO_selector(SmithyForgeLayer::sendBatchForge));
        return;
    }
    sendBatchForge(nullptr);
}

void SmithyForgeLayer::sendBatchForge(tide::TDObject* /*dialog*/)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(selectedItemId()));
    params.pushBack(JsonCore::Value(static_cast<int>(m_forgeKind)));
    sendRequest("ritem.batch_up_level", params, &SmithyForgeLayer::onBatchForgeReply);
}

void SmithyForgeLayer::onForgeReply(GameServiceResponse* response)
{
    // The guide moves on before the reply is judged, so a refused forge does not hold it up.
    continueSmithyGuide();
    showForgeResult(response, false);
}

void SmithyForgeLayer::onBatchForgeReply(GameServiceResponse* response)
{
    showForgeResult(response, true);
}

void SmithyForgeLayer::showForgeResult(GameServiceResponse* response, bool batch)
{
    static const auto replies = ReplyTable<SmithyForgeLayer>();
    if (!replies.accept(response, this)) {
        // No effect will play for a refused reply, so the page takes taps again straight away.
        m_ready = true;
        return;
    }
    // Every way on from here has to end in onEffectFinished, the only place on this path that sets
    // m_ready again.
    m_ready = false;
    playSoundEffect("sound_003.mp3", false);
    const RecordView forged = forgedRecord(response);
    // Always sent with a forge, but required here: a fallback its declaration gave would be merged
    // into the item's record.
    const int gained = forged.required("level").asInt() - m_selectedLevel;

    // An effect from an earlier forge must not report its end while the new one is being set up.
    stopEffectTimelines();
    tide::extension::TDBAnimationManager* timelines = nullptr;
    TDNode* effect = loadTdbiNode(kSmithyForgeEffectLayout, this,
                                  tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), &timelines);
    if (effect == nullptr || timelines == nullptr) {
        // Nothing would end the effect: the page refreshes and takes taps at once.
        tide::logMessage("%s: the forge effect did not load; the details refresh at once", kView);
        onEffectFinished();
        return;
    }
    // A batch shows variant 2, a single forge variant 0 for a gain of one level and variant 1 for
    // two or more. The gain is right because m_selectedLevel still holds the level before the
    // forge: 5 going to 7 gives 2, so variant 1.
    const int variant = batch ? 2 : (gained < 2 ? 0 : 1);
    TDNode* variants = effect->getChildByTag(1);
    for (int i = 0; i < 3; ++i) {
        setVisibleAtPath(variants, {i}, i == variant);
    }
    TDNode* shown = nodeAtPath(variants, {variant});
    setNodeText(nodeAtPath(shown, {0}), std::to_string(gained));
    setNodeText(nodeAtPath(shown, {1}), lookUpText(m_propertyKey));
    // Measured against the effect shown before the forge: 100 rising to 130 reads +30.
    setNodeText(nodeAtPath(shown, {2}), "+" + std::to_string(forged.required("effect").asInt() - m_selectedEffect));
    // The constant serves as drawing order and as tag; onEffectFinished finds and removes the
    // effect by that tag.
    addChild(effect, kEffectTag, kEffectTag);
    m_effectTimelines = timelines;
    timelines->setAnimationCompletedCallback(this, callfunc_selector(SmithyForgeLayer::onEffectFinished));
}

void SmithyForgeLayer::stopEffectTimelines()
{
    // Clearing the pointer along with the callback makes a second call harmless and keeps the page
    // from touching the timelines once their effect is removed.
    if (m_effectTimelines != nullptr) {
        m_effectTimelines->setAnimationCompletedCallback(nullptr, nullptr);
        m_effectTimelines = nullptr;
    }
}

void SmithyForgeLayer::onEffectFinished()
{
    // Detached before the effect is removed at the end of this method.
    stopEffectTimelines();
    // The entry takes the piece as the player now holds it; the list keeps its order.
    TDNode* button = m_selectedButton.get();
    const int index = button != nullptr ? button->getTag() : -1;
    const RecordView held = RecordView(playerRecord().items)[std::to_string(selectedItemId())];
    // Without a valid button, or when the player no longer holds the piece, the listed entry stays
    // as it was.
    if (index >= 0 && index < static_cast<int>(m_entries.getSize()) && !held.isNull()) {
        JsonCore::Value piece = playerRecord().items.find(std::to_string(selectedItemId()))->second;
        const RecordView listed(m_entries[static_cast<unsigned>(index)]);
        // Type and quality are carried over from the listed entry, so that replacing it with the
        // player's record does not change them.
        piece["type"] = JsonCore::Value(listed["type"].asInt());
        piece["quality"] = JsonCore::Value(listed["quality"].asInt());
        m_entries[static_cast<unsigned>(index)] = piece;
    }
    // Runs after the entry was replaced, so the level, effect and costs for the next forge come
    // from the new values.
    showSelectedEquipment(nullptr);
    m_ready = true;
    // When the effect failed to load there is no such child, hence the test before removing it.
    if (getChildByTag(kEffectTag) != nullptr) {
        removeChildByTag(kEffectTag, true);
    }
}

REGISTER_SCREEN(SmithyForgeLayer, openForgeFixture);
