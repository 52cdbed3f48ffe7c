/*
 * Shows one artifact combination with its properties and required parts, and asks the server to
 * merge it. Loading picks the combination by the index in the arguments and fills the fixed texts;
 * entering the scene, and each later item change, recounts the owned parts and refills the slots.
 * That refill sets the two things the buttons rely on: whether all shown parts suffice, and which
 * part key sits in which slot. A merge request goes out after the parts, storage and copper checks
 * pass, and an accepted reply plays the effect and hands back a changed result. Every way of
 * closing found here goes through closePopup, which hands a result before the layer closes.
 */
#include "screens/buildings/SmithyWillCombineLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/buildings/SmithyCombineLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {
// Bounds the index into the five-entry arrays of slotNode and bottomNode, so it has to change
// together with them and with the slot numbers in slotsForPartCount.
constexpr int kSlotCount = 5;
// In each slot: the icon, the count and the shortage mask.
constexpr int kSlotIconTag = 0;
constexpr int kSlotCountTag = 2;
constexpr int kSlotMaskTag = 3;

std::string itemPicture(const std::string& file)
{
    return resolveResourcePath(file, "item/");
}

// Over the window, for the first artifact.
TDNode* openWillCombineFixture(TDNode* parent)
{
    return openScreen<SmithyWillCombineLayer>(parent, SmithyWillCombineLayer::Args{0});
}
}  // namespace

void SmithyWillCombineLayer::bindings(Bindings<SmithyWillCombineLayer>& b)
{
    b.member("BasePropertyLabel", &SmithyWillCombineLayer::m_basePropertyLabel);
    b.member("PropertyLabel", &SmithyWillCombineLayer::m_propertyLabel);
    b.member("SpecialPropertyLabel_1", &SmithyWillCombineLayer::m_special1);
    b.member("SpecialPropertyLabel_2", &SmithyWillCombineLayer::m_special2);
    b.member("SpecialPropertyLabel_3", &SmithyWillCombineLayer::m_special3);
    b.member("SpeSkillValLabel_1", &SmithyWillCombineLayer::m_specialValue1);
    b.member("SpeSkillValLabel_2", &SmithyWillCombineLayer::m_specialValue2);
    b.member("SpeSkillValLabel_3", &SmithyWillCombineLayer::m_specialValue3);
    b.member("FirstSkillLabel", &SmithyWillCombineLayer::m_firstSkillLabel);
    b.member("SecondSkillLabel", &SmithyWillCombineLayer::m_secondSkillLabel);
    b.member("NameLabel", &SmithyWillCombineLayer::m_nameLabel);
    b.member("ArtSprite", &SmithyWillCombineLayer::m_artSprite);
    b.member("MengBanSprite", &SmithyWillCombineLayer::m_maskSprite);
    b.member("FirstNode", &SmithyWillCombineLayer::m_slot0);
    b.member("SecondNode", &SmithyWillCombineLayer::m_slot1);
    b.member("ThirdNode", &SmithyWillCombineLayer::m_slot2);
    b.member("FourthNode", &SmithyWillCombineLayer::m_slot3);
    b.member("FifthNode", &SmithyWillCombineLayer::m_slot4);
    b.member("FirBottomNode", &SmithyWillCombineLayer::m_bottom0);
    b.member("SecBottomNode", &SmithyWillCombineLayer::m_bottom1);
    b.member("ThiBottomNode", &SmithyWillCombineLayer::m_bottom2);
    b.member("FouBottomNode", &SmithyWillCombineLayer::m_bottom3);
    b.member("FifBottomNode", &SmithyWillCombineLayer::m_bottom4);
    b.menu("onPartItem", &SmithyWillCombineLayer::onPartItem);
    b.control("ArtCombineBtn", &SmithyWillCombineLayer::onArtCombine);
    b.control("CertainBtn", &SmithyWillCombineLayer::onCertain);
    // The same handler is called by onEnter with a null notice, so it must not read its argument.
    b.observe("items_value_change", &SmithyWillCombineLayer::onItemsChanged);
}

// Maps a number of parts to the slots that show them, in filling order. The slots used are not
// simply the first ones: three parts go to slots 0, 3 and 4, which are FirstNode, FourthNode and
// FifthNode in the layout. Each number returned must be below kSlotCount, or slotNode gives null
// for it.
std::vector<int> SmithyWillCombineLayer::slotsForPartCount(int count)
{
    switch (count) {
        case 0:
            return {};
        case 1:
            return {0};
        case 2:
            return {3, 4};
        case 3:
            return {0, 3, 4};
        case 4:
            return {1, 2, 3, 4};
        default:
            return {0, 1, 2, 3, 4};
    }
}

// Null for a slot outside 0 to 4. The array is built on each call from pointers to the members, so
// no reference is taken on the nodes.
TDNode* SmithyWillCombineLayer::slotNode(int slot) const
{
    const Retained<TDNode>* slots[] = {&m_slot0, &m_slot1, &m_slot2, &m_slot3, &m_slot4};
    return slot >= 0 && slot < kSlotCount ? slots[slot]->get() : nullptr;
}

TDNode* SmithyWillCombineLayer::bottomNode(int slot) const
{
    const Retained<TDNode>* bottoms[] = {&m_bottom0, &m_bottom1, &m_bottom2, &m_bottom3, &m_bottom4};
    return slot >= 0 && slot < kSlotCount ? bottoms[slot]->get() : nullptr;
}

void SmithyWillCombineLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // m_combination is set here and not again, and fillPartSlots and onArtCombine both read it, so
    // this has to run before onEnter fills the slots.
    const int index = args().artifactIndex;
    m_combination = SmithyCombineLayer::combinationAt(index);
    if (m_combination.isNull()) {
        tide::logMessage("%s: no artifact combination at %d", kView, index);
    }
    const RecordView combination(m_combination);
    showPictureOn(m_artSprite.get(), itemPicture(combination["equip_icon"].asText()), itemPicture("item_nothing.jpg"));
    // The combination's equip_key is the link to the item table: name, property, extras and skill
    // text come from that row, while the icon comes from the combination itself.
    const RecordView row = RecordView(ItemTable)[combination["equip_key"].asText()];
    setNodeText(m_nameLabel.get(), lookUpText(row["name"].asText()));
    setNodeText(m_basePropertyLabel.get(), lookUpText("@" + row["property"].asText()));
    setNodeText(m_propertyLabel.get(), std::to_string(row["provalue"].asInt()));

    tide::TDLabelTTF* names[] = {m_special1.get(), m_special2.get(), m_special3.get()};
    tide::TDLabelTTF* values[] = {m_specialValue1.get(), m_specialValue2.get(), m_specialValue3.get()};
    const RecordView extra = row["extra"];
    const RecordView extraValues = row["extra_num"];
    for (unsigned k = 0; k < 3; ++k) {
        const bool shown = k < extra.size();
        setNodeVisible(names[k], shown);
        setNodeVisible(values[k], shown);
        if (shown) {
            setNodeText(names[k], lookUpText("@" + extra.at(k).asText()));
            setNodeText(values[k], extraValues.at(k).asText());
        }
    }
    const RecordView skills = row["skilldesc"];
    // A row with no skill descriptions clears the label instead of reading entry 0 of an empty
    // list.
    setNodeText(m_firstSkillLabel.get(), skills.size() > 0 ? lookUpText(skills.at(0).asText()) : std::string());
}

void SmithyWillCombineLayer::onEnter()
{
    // The base class enters first; the slots are filled after it, since that also hands a result
    // through refreshPage.
    GameLayer<SmithyWillCombineLayer, PopBaseLayer>::onEnter();
    onItemsChanged(nullptr);
}

bool SmithyWillCombineLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // A touch closes the pop-up until a merge succeeds; after that m_closable is false and
    // onCertain is the way out. The return value is true in both cases.
    if (m_closable) {
        closePopup();
    }
    return true;
}

void SmithyWillCombineLayer::onItemsChanged(tide::TDObject* /*notice*/)
{
    // The order matters: fillPartSlots compares against m_ownedParts, so the count has to be
    // renewed first or the masks would show the stock from before the change.
    m_ownedParts = SmithyCombineLayer::collectOwnedParts();
    fillPartSlots();
    refreshPage();
}

void SmithyWillCombineLayer::fillPartSlots()
{
    // Both results are rebuilt from scratch on every refill. The flag starts true and one short
    // part turns it false, so without this reset a part gained later could never enable the merge.
    m_allPartsSufficient = true;
    m_partKeyBySlot.clear();
    const RecordView parts = RecordView(m_combination)["parts"];
    const std::vector<int> slots = slotsForPartCount(static_cast<int>(parts.size()));
    auto part = parts.asObject().getBegin();
    // Parts are taken in the object's own iteration order and paired with the slot list; the loop
    // ends with whichever runs out first. With two parts, the first goes to slot 3 and the second
    // to slot 4.
    for (std::size_t i = 0; i < slots.size() && part != parts.asObject().getEnd(); ++i, ++part) {
        const int slot = slots[i];
        TDNode* node = slotNode(slot);
        const RecordView needed(part->second);
        setNodeVisible(node, true);
        setNodeVisible(bottomNode(slot), true);
        m_partKeyBySlot[slot] = needed["key"].asText();
        showPictureOn(nodeAtPath(node, {kSlotIconTag}), itemPicture(needed["icon"].asText()),
                      itemPicture("item_nothing.jpg"));
        // Owned parts are looked up by the entry's key in the parts object, whereas onPartItem
        // uses the "key" field inside the entry. A part absent from the owned list counts as 0.
        const auto found = m_ownedParts.find(part->first);
        const int owned = found != m_ownedParts.getEnd() ? RecordView(found->second)["num"].asInt() : 0;
        const bool enough =
            showHaveNeed(nodeAtPath(node, {kSlotCountTag}), owned, needed["num"].asInt(), cost_colours::kWhite);
        if (!enough) {
            m_allPartsSufficient = false;
        }
        // Set on every pass, not just when short, so that a mask shown earlier disappears once
        // enough of the part has been collected.
        setVisibleAtPath(node, {kSlotMaskTag}, !enough);
    }
}

void SmithyWillCombineLayer::onArtCombine(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Uses the flag from the last refill instead of counting again, so it is as fresh as the last
    // item change notice.
    if (!m_allPartsSufficient) {
        showTip(lookUpText("@pop_equip_combine"));
        return;
    }
    const PlayerRecord& record = playerRecord();
    // The merge needs a free place before it starts: with a limit of 100, 99 items pass and 100
    // stop here.
    if (static_cast<int>(record.items.getSize()) >= record.maxItemCount) {
        showDialog(lookUpText("@pop_wareroom_12"));
        return;
    }
    // On the combination itself "num" is the copper price, unlike the "num" of a part, which is a
    // quantity. Holding exactly the price is enough.
    if (record.copper < RecordView(m_combination)["num"].asInt()) {
        // Every part is there: the player is told what is missing rather than nothing.
        showDialog(lookUpText("@no_resource_3"));
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(RecordView(m_combination)["equip_key"].asText()));
    sendRequest("ritem.merge_equip", params, &SmithyWillCombineLayer::onMergeReply);
}

void SmithyWillCombineLayer::onMergeReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<SmithyWillCombineLayer>();
    // A reply that is not accepted ends here, so the pop-up stays closable and neither the effect
    // nor a changed result follows.
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect("sound_007.mp3", false);
    // Cleared before the effect starts, so that a stray touch can't close the pop-up while it
    // plays.
    m_closable = false;
    runTimeline("fx");
    handResult(CombinationChanged{true});
}

void SmithyWillCombineLayer::onPartItem(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // The button's tag is used as the slot number, so the tags in the layout must match the
    // numbers from slotsForPartCount. A sender that is not a node becomes -1, which is never a key
    // in the map, and the tap is ignored.
    const auto part = m_partKeyBySlot.find(button != nullptr ? button->getTag() : -1);
    if (part == m_partKeyBySlot.end()) {
        return;
    }
    JsonCore::Value where{JsonCore::Object()};
    where["item_key"] = JsonCore::Value(part->second);
    // The guide moves on only if the screen really opened; otherwise its step would be passed with
    // nothing shown to the player.
    if (openNamed("DropLinkLayer", this, where) == nullptr) {
        return;
    }
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kCombination)) {
        guide->continueGuide(GuideKind::kCombination, true);
    }
}

void SmithyWillCombineLayer::onCertain(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Closes without looking at m_closable, which lets the player leave after a merge.
    closePopup();
}

void SmithyWillCombineLayer::refreshPage()
{
    // False marks a plain refresh; true is handed only by onMergeReply. It goes out after every
    // refill and on closing.
    handResult(CombinationChanged{false});
}

void SmithyWillCombineLayer::closePopup()
{
    // The result is handed while the pop-up is still open, so this has to stay ahead of closeNow.
    refreshPage();
    closeNow();
}

REGISTER_SCREEN(SmithyWillCombineLayer, openWillCombineFixture);
