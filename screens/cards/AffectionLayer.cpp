/*
 * Manages the friendship slots, where the player places cards, and lists which affections of the
 * fielded heroes are active as a result. Loading draws the slots, collects the heroes with their
 * affection entries, and draws the list. Tapping a slot selects it; the picker or the remove
 * button then sends the slot and a card id to the server. An accepted reply redraws slots and list
 * from the player record, without collecting again: the entries remember their last state, and
 * that is how a redraw finds what changed and shows it in a pop-up.
 */
#include "screens/cards/AffectionLayer.h"

#include <sstream>
#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/cards/ChooseCardLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/CardViews.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;
using tide::TDPoint;

namespace {

constexpr char kFont[] = "tdbResources/font/DFFangYuanGB-W7.ttf";
// Passed to the card picker as its only argument when it is opened from here.
constexpr int kAffectionPickerMode = 3;
// The server's answer for a slot that is not open yet.
constexpr int kSlotClosed = 3;
// How many affection places of a card row are read; it must not exceed the size of the row's loves
// array.
constexpr int kLovePairs = 8;

// Values of an entry's lock_state. A third value, 0, is set at collection and means the entry has
// not been drawn yet.
constexpr int kActive = 2;
constexpr int kInactive = 1;

const TDPoint kListPosition(255, 135);
const tide::TDSize kListSize(480, 260);
const tide::TDSize kHeroBlock(480, 120);
const tide::tdColor3B kTitleColor{255, 127, 0};
const tide::tdColor3B kGrey{166, 166, 166};
const tide::tdColor3B kGreen{0, 255, 0};
const tide::tdColor3B kWhite{255, 255, 255};

// The player's slots, keyed by slot number as text; the entries read here hold is_unlock and
// card_id.
const RecordView friendship()
{
    return RecordView(playerRecord().modules)["friendship"];
}

// Gives 0 when the card is not among the player's cards or has no table row. onCardChosen() takes
// 0 as "no role", so such a card clashes with nothing.
int roleOfCard(int cardId)
{
    const std::string key = RecordView(playerRecord().cards)[std::to_string(cardId)]["key"].asText();
    const CardRow* row = key.empty() ? nullptr : CardTable.find(key);
    return row != nullptr ? row->role : 0;
}

// Used only for texts; whether a slot is open is decided by is_unlock in the record.
int slotUnlockLevel(int slot)
{
    return RecordView(ConfigTable)["loves"][std::to_string(slot)]["unlock_lv"].asInt();
}

tide::TDLabelTTF* makeLabel(const std::string& text, float size, const TDPoint& anchor, const TDPoint& position,
                            const tide::tdColor3B& color)
{
    tide::TDLabelTTF* label = tide::TDLabelTTF::createWithString(text.c_str(), kFont, size);
    if (label != nullptr) {
        label->setAnchorPoint(anchor);
        label->setPosition(position);
        label->setColor(color);
    }
    return label;
}

}  // namespace

void AffectionLayer::bindings(Bindings<AffectionLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("SlotsNode", &AffectionLayer::m_slots);
    b.member("CloseButton", &AffectionLayer::m_closeButton);
    b.member("UpdateButton", &AffectionLayer::m_updateButton);
    b.member("DebusButton", &AffectionLayer::m_debusButton);
    b.menu("CheckItemBtn", &AffectionLayer::onCheckItem);
    b.control("CloseBtn", &AffectionLayer::onClose);
    b.control("UpdateBtn", &AffectionLayer::onUpdate);
    b.control("DebusBtn", &AffectionLayer::onDebus);
}

void AffectionLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_list = HGVList::create();
    if (m_list != nullptr) {
        m_list->setPosition(kListPosition);
        m_list->setContentSize(kListSize);
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        m_list->setItemSpacing(10.0f);
        addChild(m_list);
    }
    // Collecting must come before drawing the list, which reads m_heroIds and m_affections. The
    // slots depend on neither and are drawn even if the list could not be created.
    drawSlots();
    collectAffections();
    drawAffections();
}

bool AffectionLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

// ---- the slots ----

void AffectionLayer::drawSlots()
{
    const JsonCore::Object& slots = friendship().asObject();
    for (auto it = slots.getBegin(); it != slots.getEnd(); ++it) {
        const int s = std::atoi(it->first.c_str());
        // Paths below a slot node: {0} is its menu and {0, s} the item in it, {1} the card with
        // its view at {1, 0}, {3} the lock cover with the level label at {3, 1}. A change to the
        // layout has to be matched here.
        TDNode* slot = nodeAtPath(m_slots, {s});
        if (slot == nullptr) {
            tide::logMessage("%s: no node for slot %s; skipped", kView, it->first.c_str());
            continue;
        }
        const RecordView entry(it->second);
        auto* menu = dynamic_cast<tide::TDMenu*>(nodeAtPath(slot, {0}));
        // A locked slot takes no tap: its menu and its item are off.
        const bool open = entry["is_unlock"].asInt() != 0;
        if (menu != nullptr) {
            menu->setEnabled(open);
        }
        if (auto* item = dynamic_cast<tide::TDMenuItem*>(nodeAtPath(slot, {0, s}))) {
            item->setEnabled(open);
        }
        if (!open) {
            setVisibleAtPath(slot, {3}, true);
            setNodeText(nodeAtPath(slot, {3, 1}), std::to_string(slotUnlockLevel(s)));
            continue;
        }
        setVisibleAtPath(slot, {3}, false);
        const int cardId = entry["card_id"].asInt();
        if (cardId < 1) {
            // Needed on a redraw too: a slot just emptied would otherwise go on showing its former
            // card.
            setVisibleAtPath(slot, {1}, false);
            continue;
        }
        setVisibleAtPath(slot, {1}, true);
        TDNode* view = nodeAtPath(slot, {1, 0});
        std::string key;
        fillSmallCardView(view, cardId, key);
        // Comes after the fill so that this part of the card view ends up hidden whatever the fill
        // did with it.
        setVisibleAtPath(view, {0, 1, 3, 5}, false);
    }
}

void AffectionLayer::setSlotHighlight(int slot, bool visible)
{
    // Slot 0 means nothing is selected, as before the first tap. The mark lies inside the card
    // part of the slot, so on an empty slot it stays unseen until drawSlots() shows that part.
    if (slot == 0) {
        return;
    }
    setVisibleAtPath(nodeAtPath(m_slots, {slot}), {1, 0, 0, 3}, visible);
}

// ---- the affections ----

void AffectionLayer::collectAffections()
{
    const PlayerRecord& player = playerRecord();
    // The main card comes first, then the line-up without empty places and without the main card
    // again: main card 7 and line-up 7, 0, 12 give 7, 12.
    m_heroIds = JsonCore::Array();
    m_heroIds.pushBack(JsonCore::Value(player.mainCardId));
    const RecordView base(player.baseLineupInfo);
    for (unsigned i = 0; i < base.size(); ++i) {
        const int id = base.at(i).asInt();
        if (id != 0 && id != player.mainCardId) {
            m_heroIds.pushBack(JsonCore::Value(id));
        }
    }
    m_affections = JsonCore::Object();
    for (unsigned i = 0; i < m_heroIds.getSize(); ++i) {
        const RecordView card = RecordView(player.cards)[std::to_string(RecordView(m_heroIds).at(i).asInt())];
        const CardRow& row = cardRowOrEmpty(kView, card["key"].asText());
        JsonCore::Array entries;
        for (int pair = 0; pair < kLovePairs; ++pair) {
            // Skips rather than stops, so an empty place between two filled ones does not hide the
            // later one.
            if (row.loves[pair].key.empty()) {
                continue;
            }
            JsonCore::Value entry = makeAffectionEntry(row.loves[pair].key, row.loves[pair].unlocklv);
            if (!entry.isNull()) {
                entries.pushBack(entry);
            }
        }
        // Keyed by the hero's position in m_heroIds, not by card id. The two must be rebuilt
        // together, or the list would show one hero's affections under another's name.
        m_affections[std::to_string(i)] = JsonCore::Value(entries);
    }
}

JsonCore::Value AffectionLayer::makeAffectionEntry(const std::string& key, int level)
{
    const RecordView love = RecordView(LovesTable)[key];
    // Only rows with cf_type 0 become entries; for others and for unknown keys the null result
    // tells collectAffections() to leave the affection out.
    if (love.isNull() || love["cf_type"].asInt() != 0) {
        return JsonCore::Value();
    }
    JsonCore::Value entry;
    entry["love"] = JsonCore::Value(key);
    entry["Unlocklv"] = JsonCore::Value(level);
    entry["cf_key"] = JsonCore::Value(love["cf_key"].asText());
    // Starting at 0 rather than at kInactive keeps the first draw from reporting each active
    // affection as newly gained.
    entry["lock_state"] = JsonCore::Value(0);
    return entry;
}

// Compares card table keys, not the player's card ids, so any card with that key will do. It may
// sit in a friendship slot or be one of the collected heroes.
bool AffectionLayer::isPartnerPresent(const std::string& cardKey) const
{
    const PlayerRecord& player = playerRecord();
    const JsonCore::Object& slots = friendship().asObject();
    for (auto it = slots.getBegin(); it != slots.getEnd(); ++it) {
        const int id = RecordView(it->second)["card_id"].asInt();
        if (id >= 1 && RecordView(player.cards)[std::to_string(id)]["key"].asText() == cardKey) {
            return true;
        }
    }
    for (unsigned i = 0; i < m_heroIds.getSize(); ++i) {
        const std::string id = std::to_string(RecordView(m_heroIds).at(i).asInt());
        if (RecordView(player.cards)[id]["key"].asText() == cardKey) {
            return true;
        }
    }
    return false;
}

void AffectionLayer::drawAffections()
{
    if (m_list == nullptr) {
        return;
    }
    m_list->removeAllItems();
    // Emptied on each draw, so the pop-up shows only what this redraw changed.
    m_changes = JsonCore::Array();
    const PlayerRecord& player = playerRecord();
    for (unsigned i = 0; i < m_heroIds.getSize(); ++i) {
        const RecordView card = RecordView(player.cards)[std::to_string(RecordView(m_heroIds).at(i).asInt())];
        const CardRow& row = cardRowOrEmpty(kView, card["key"].asText());
        TDNode* block = TDNode::create();
        block->setContentSize(kHeroBlock);
        block->setTag(static_cast<int>(i));
        const std::string title = "--------------" + lookUpText(row.name) + "--------------";
        if (tide::TDLabelTTF* label = makeLabel(title, 24, TDPoint(0.5f, 1), TDPoint(240, 120), kTitleColor)) {
            block->addChild(label);
        }
        JsonCore::Value& entries = m_affections[std::to_string(i)];
        // Anything but an array counts as no entries, leaving the hero's block with its title
        // alone.
        const unsigned count = entries.getType() == JsonCore::kArray ? entries.getArray().getSize() : 0;
        for (unsigned j = 0; j < count; ++j) {
            // Taken by reference because lock_state is written back below; in a copy the state
            // would be lost and the next draw could not notice a change.
            JsonCore::Value& entry = entries[j];
            const RecordView love = RecordView(LovesTable)[RecordView(entry)["love"].asText()];
            // Lines run downwards from the title, 22 apart: the first is at 120 - 5 - 22 = 93, the
            // second at 71.
            const float y = 120 - 5 - 22 * static_cast<float>(j + 1);
            tide::TDLabelTTF* name =
                makeLabel(lookUpText(love["name"].asText()) + ":", 20, TDPoint(0, 1), TDPoint(0, y), kGrey);
            const float nameWidth = name != nullptr ? name->getContentSize().width : 0;
            tide::TDLabelTTF* desc =
                makeLabel(lookUpText(love["desc"].asText()), 20, TDPoint(0, 1), TDPoint(nameWidth, y), kGrey);
            // A long description is set smaller rather than cut at the list's edge.
            fitNodeWidth(desc, kHeroBlock.width - nameWidth);
            bool partner = false;
            std::stringstream keys{RecordView(entry)["cf_key"].asText()};
            // cf_key is a comma-separated list of which one present card is enough, so the search
            // stops at the first hit. Empty pieces are skipped, and an empty list never finds a
            // partner.
            for (std::string key; !partner && std::getline(keys, key, ',');) {
                partner = !key.empty() && isPartnerPresent(key);
            }
            // Both conditions must hold: the hero's own level has reached Unlocklv, and a partner
            // is present.
            const bool active = card["level"].asInt() >= RecordView(entry)["Unlocklv"].asInt() && partner;
            const int before = RecordView(entry)["lock_state"].asInt();
            if (active) {
                setNodeColor(name, kGreen);
                setNodeColor(desc, kWhite);
                entry["lock_state"] = JsonCore::Value(kActive);
                // Only a real switch is reported. An entry going 0 to 1 on the first draw is
                // silent; going 1 to 2 after a partner is placed is added, with its new state
                // already written, which the sorting below relies on.
                if (before == kInactive) {
                    m_changes.pushBack(entry);
                }
            } else {
                entry["lock_state"] = JsonCore::Value(kInactive);
                if (before == kActive) {
                    m_changes.pushBack(entry);
                }
            }
            for (tide::TDLabelTTF* label : {name, desc}) {
                if (label != nullptr) {
                    block->addChild(label);
                }
            }
        }
        m_list->addItem(block);
    }
    if (m_changes.getSize() == 0) {
        return;
    }
    JsonCore::Array shown;
    // Two passes put the gained affections before the lost ones and keep the list's order within
    // each group.
    for (int state : {kActive, kInactive}) {
        for (unsigned i = 0; i < m_changes.getSize(); ++i) {
            if (RecordView(m_changes).at(i)["lock_state"].asInt() == state) {
                shown.pushBack(m_changes[i]);
            }
        }
    }
    LongPressPopLayer* popup = LongPressPopLayer::show(this);
    // The list is already complete here, so without a pop-up only the announcement is dropped.
    if (popup == nullptr) {
        return;
    }
    popup->setAnchorPoint(TDPoint(0.5f, 0.5f));
    popup->setPosition(TDPoint(400, 270));
    popup->showLoveDetail(shown);
}

// ---- the buttons ----

void AffectionLayer::onCheckItem(tide::TDObject* sender)
{
    continueGuideIfUnfinished(GuideKind::kLove);
    auto* item = dynamic_cast<TDNode*>(sender);
    if (item == nullptr) {
        return;
    }
    // The menu item's tag carries the slot number that the record and the requests use.
    const int slot = item->getTag();
    // The old mark is cleared before the new one is set; the other way round, tapping the selected
    // slot again would switch its mark off.
    setSlotHighlight(m_selectedSlot, false);
    setSlotHighlight(slot, true);
    m_selectedSlot = slot;
    // An empty slot leads straight to the picker. A filled one is only selected, and its card is
    // then changed or removed with the two buttons.
    if (friendship()[std::to_string(slot)]["card_id"].asInt() < 1) {
        openCardPicker();
    }
}

void AffectionLayer::onUpdate(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_selectedSlot == 0) {
        showTip(lookUpText("@guide_0404_text"));
        return;
    }
    openCardPicker();
}

void AffectionLayer::onDebus(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_selectedSlot == 0) {
        showTip(lookUpText("@guide_0404_text"));
        return;
    }
    // Card id 0 asks for the slot to be emptied, in line with drawSlots(), which takes a card_id
    // below 1 as no card.
    sendFriendship(0);
}

void AffectionLayer::openCardPicker()
{
    openForResult<ChooseCardLayer>(this, ChooseCardLayer::Args{kAffectionPickerMode},
                                   resultTo(this, &AffectionLayer::onCardPicked));
}

void AffectionLayer::onCardPicked(const CardPicked& picked)
{
    onCardChosen(picked.cardId);
}

void AffectionLayer::onCardChosen(int cardId)
{
    // A result without a card, or one with no slot selected, sends nothing.
    if (cardId <= 0 || m_selectedSlot == 0) {
        return;
    }
    const int role = roleOfCard(cardId);
    bool clash = false;
    const JsonCore::Object& slots = friendship().asObject();
    for (auto it = slots.getBegin(); it != slots.getEnd() && !clash; ++it) {
        const int id = RecordView(it->second)["card_id"].asInt();
        // Two cards of the same role may not be together, whether in the friendship slots or among
        // the heroes. Role 0 is left out, otherwise two cards without a known role would count as
        // a clash.
        clash = id >= 1 && role != 0 && roleOfCard(id) == role;
    }
    for (unsigned i = 0; i < m_heroIds.getSize() && !clash; ++i) {
        clash = role != 0 && roleOfCard(RecordView(m_heroIds).at(i).asInt()) == role;
    }
    if (clash) {
        showTip(lookUpText("@pop_castle_1"));
        return;
    }
    sendFriendship(cardId);
}

void AffectionLayer::sendFriendship(int cardId)
{
    JsonCore::Array params;
    // The server expects the slot first, then the card. Both callers make sure a slot is selected
    // before they get here.
    params.pushBack(JsonCore::Value(m_selectedSlot));
    params.pushBack(JsonCore::Value(cardId));
    sendRequest("rcard.friendship", params, &AffectionLayer::onFriendshipReply);
}

void AffectionLayer::onFriendshipReply(GameServiceResponse* response)
{
    // The kSlotClosed answer gets its own message through onSlotClosed(). After any reply that is
    // not accepted the screen stays as it was.
    static const auto replies = ReplyTable<AffectionLayer>().handle(kSlotClosed, &AffectionLayer::onSlotClosed);
    if (!replies.accept(response, this)) {
        return;
    }
    drawSlots();
    // Drawn without calling collectAffections() first, since that would set each lock_state back
    // to 0 and no change would be announced.
    drawAffections();
}

void AffectionLayer::onSlotClosed(const RefusedReply& reply)
{
    showTip(lookUpText("@op_qingyi_desc", {std::to_string(slotUnlockLevel(m_selectedSlot))}));
}

void AffectionLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    closeNow();
}

namespace {

// The affection screen over the demo's returning player, alone.
TDNode* openAffectionFixture(TDNode* parent)
{
    return openScreen<AffectionLayer>(parent);
}

}  // namespace

REGISTER_SCREEN(AffectionLayer, openAffectionFixture);
