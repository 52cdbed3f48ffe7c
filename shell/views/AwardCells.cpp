/*
 * Turns an award into a look and the look into nodes. awardLookOf classifies the award's type and
 * reads the matching table row; showAwardLook then puts the picture and the quality frame on an
 * icon group. The functions that fill cells, goods rows and labels run these two in that order,
 * write the count and name on their own layout's paths and hand the look back. A missing row gives
 * an empty look rather than a failure, so the rest of the cell is still filled.
 */
#include "shell/views/AwardCells.h"

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/core/TDNode.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/RecordReading.h"

using record_reading::intOf;
using record_reading::stringOf;
using tide::TDNode;

namespace {

// The look of a row of an item or resource table; the empty look after a log line when the
// table has no row of that key.
AwardLook tableRowLook(const char* view, AwardKind kind, const JsonCore::Object& table, const char* tableName,
                       const std::string& key)
{
    AwardLook look;
    // Set before the row is searched, so a key without a row still reports its kind to the caller.
    look.kind = kind;
    auto row = table.find(key);
    if (row == table.getEnd()) {
        tide::logMessage("%s: no %s row for key '%s'", view, tableName, key.c_str());
        return look;
    }
    const std::string& icon = stringOf(row->second, "icon");
    // An empty icon skips the path resolving: joined with "item/" it would no longer be the empty
    // string that stands for no picture.
    look.picture = icon.empty() ? std::string() : resolveResourcePath(icon, "item/");
    look.nameKey = stringOf(row->second, "name");
    look.descKey = stringOf(row->second, "desc");
    look.quality = intOf(row->second, "quality");
    return look;
}

// A card's look; a key without a row looks empty, as an item's does.
AwardLook cardLook(const char* view, const std::string& key)
{
    AwardLook look;
    look.kind = kAwardKindCard;
    const CardRow& row = cardRowOrEmpty(view, key);
    look.picture = row.pic_small.empty() ? std::string() : resolveResourcePath(row.pic_small, "char/");
    look.nameKey = row.name;
    look.descKey = row.desc;
    look.quality = row.quality;
    return look;
}

// A look without a row has an empty key, which gives an empty name without a text look-up.
std::string nameText(const AwardLook& look)
{
    return look.nameKey.empty() ? std::string() : lookUpText(look.nameKey);
}

// Passes a null node on as null, so a cell without a parent or an icon group ends as "no label"
// instead of a crash.
TDNode* childTagged(TDNode* node, int tag)
{
    return node != nullptr ? node->getChildByTag(tag) : nullptr;
}

// The label a style writes the name on, relative to the cell.
TDNode* nameLabelOf(TDNode* cell, TDNode* iconGroup, AwardNamePlace place)
{
    switch (place) {
        case AwardNamePlace::ParentLabel1:
            return childTagged(cell->getParent(), 1);
        case AwardNamePlace::GrandparentLabel0:
            return childTagged(cell->getParent() != nullptr ? cell->getParent()->getParent() : nullptr, 0);
        case AwardNamePlace::IconGroupLabel7:
            return childTagged(iconGroup, 7);
        case AwardNamePlace::None:
            break;
    }
    return nullptr;
}

// With an empty priority the menu node is not even looked for.
void setMenuPriority(const char* view, TDNode* cell, const std::optional<int>& priority)
{
    if (priority.has_value()) {
        setNodeTouchPriority(requiredNodeAtPath(view, cell, {0, 2}), *priority);
    }
}

}  // namespace

AwardLook awardLookOf(const char* view, const RecordView& award, UnknownAward unknown)
{
    const std::string type = award["type"].asTextOnly();
    switch (classifyAwardType(type)) {
        case kAwardKindItem:
            return tableRowLook(view, kAwardKindItem, ItemTable, "item", award["key"].asTextOnly());
        case kAwardKindResource:
            // The type itself is the row's key here, while items and cards are found by the
            // award's "key".
            return tableRowLook(view, kAwardKindResource, ItemResourcesTable, "resource", type);
        case kAwardKindCard:
            return cardLook(view, award["key"].asTextOnly());
        case kAwardKindUnknown:
            break;
    }
    if (unknown == UnknownAward::AsItem) {
        // Expected of the styles that take whatever they are given as an item: no log line.
        return tableRowLook(view, kAwardKindItem, ItemTable, "item", award["key"].asTextOnly());
    }
    tide::logMessage("%s: award of unknown type '%s'", view, type.c_str());
    AwardLook look;
    // The picture stays empty, so the fallback is shown; quality 1 makes showAwardLook add the
    // frame tagged 1, and quality 0 makes it return before any frame.
    look.quality = unknown == UnknownAward::FirstFrame ? 1 : 0;
    return look;
}

std::string awardFallbackPicture(AwardFallback fallback)
{
    return fallback == AwardFallback::CardNothing ? resolveResourcePath("nothing_small_card.jpg", "char/")
                                                  : resolveResourcePath("item_nothing.jpg", "item/");
}

// Picture and frame are handled separately: a group without its picture node is logged but still
// gets its frame.
void showAwardLook(const char* view, TDNode* iconGroup, const AwardLook& look, AwardFallback fallback)
{
    if (iconGroup == nullptr) {
        tide::logMessage("%s: no icon group to show the award on", view);
        return;
    }
    TDNode* icon = iconGroup->getChildByTag(0);
    if (icon == nullptr) {
        tide::logMessage("%s: the icon group has no picture (tag 0)", view);
    } else {
        showPictureOn(icon, look.picture, awardFallbackPicture(fallback));
    }
    // No frame is wanted here, so this returns before the log line below.
    if (look.quality == 0) {
        return;
    }
    // Only the frames' tags: the group's other children (a name label at 7) are no frames.
    TDNode* frame = look.quality >= 1 && look.quality <= kTopQuality ? iconGroup->getChildByTag(look.quality) : nullptr;
    // Null for a quality outside the range, such as 7 or -1, and for a layout that lacks the
    // frame. The picture set above stays.
    if (frame == nullptr) {
        tide::logMessage("%s: no frame for quality %d; none shown", view, look.quality);
        return;
    }
    frame->setVisible(true);
}

// The cell has to be fresh, since frames are only ever switched on: filled with quality 2 and then
// with quality 4, it would show both frames.
AwardLook fillAwardCell(const char* view, TDNode* cell, const RecordView& award, const AwardCellStyle& style)
{
    if (cell == nullptr) {
        tide::logMessage("%s: no award cell to fill", view);
        return AwardLook();
    }
    const AwardLook look = awardLookOf(view, award, style.unknown);
    // A missing group is reported by showAwardLook, so it is not demanded here. The same pointer
    // serves the name label that sits inside the group.
    TDNode* iconGroup = nodeAtPath(cell, {0, 1});
    showAwardLook(view, iconGroup, look, style.fallback);
    switch (style.count) {
        case AwardCount::Text:
            setNodeText(requiredNodeAtPath(view, cell, {0, 0, 1}), award["num"].asTextOnly());
            break;
        case AwardCount::Integer:
            setNodeText(requiredNodeAtPath(view, cell, {0, 0, 1}), std::to_string(award["num"].asInteger()));
            break;
        case AwardCount::Hidden:
            setNodeVisible(requiredNodeAtPath(view, cell, {0, 0, 0}), false);
            setNodeVisible(requiredNodeAtPath(view, cell, {0, 0, 1}), false);
            break;
        case AwardCount::Untouched:
        case AwardCount::AfterName:
            break;
    }
    // AfterName takes effect only inside this block, so a style that pairs it with no name place
    // shows no count from here.
    if (style.name != AwardNamePlace::None) {
        TDNode* label = nameLabelOf(cell, iconGroup, style.name);
        if (label == nullptr) {
            tide::logMessage("%s: no label for the award's name; none written", view);
        }
        std::string name = nameText(look);
        // A name "Rope" with "num" 3 becomes "Rope x3".
        if (style.count == AwardCount::AfterName) {
            name += " x" + std::to_string(award["num"].asInt());
        }
        setNodeText(label, name);
        // Fitted after the text is written and with the count already in it, so name and count
        // together keep within the width.
        if (style.nameWidth > 0) {
            fitNodeWidth(label, style.nameWidth);
        }
    }
    setMenuPriority(view, cell, style.menuTouchPriority);
    return look;
}

AwardLook fillShopGoodsAward(const char* view, TDNode* row, const RecordView& award)
{
    if (row == nullptr) {
        tide::logMessage("%s: no goods row to fill", view);
        return AwardLook();
    }
    // An unknown type is logged and shown as the fallback picture without a frame; its count is
    // still written below.
    const AwardLook look = awardLookOf(view, award, UnknownAward::NoFrame);
    showAwardLook(view, nodeAtPath(row, {0, 0}), look, AwardFallback::ItemNothing);
    setNodeText(requiredNodeAtPath(view, row, {0, 6, 0}), std::to_string(award["num"].asInteger()));
    return look;
}

AwardLook fillAwardLabel(const char* view, TDNode* iconGroup, TDNode* label, const RecordView& award)
{
    // The look is shown before the label is checked, so a missing label costs only the text. An
    // unknown type has no name and quality 1: with "num" 5 the label reads "x5" in that quality's
    // colour.
    const AwardLook look = awardLookOf(view, award, UnknownAward::FirstFrame);
    showAwardLook(view, iconGroup, look, AwardFallback::ItemNothing);
    if (label == nullptr) {
        tide::logMessage("%s: no label for the award", view);
        return look;
    }
    setNodeText(label, nameText(look) + "x" + std::to_string(award["num"].asInteger()));
    setNodeColor(label, qualityColor(look.quality));
    return look;
}

void markAwardAmount(const char* view, TDNode* countLabel, const RecordView& award)
{
    if (countLabel == nullptr) {
        return;
    }
    const std::string type = award["type"].asTextOnly();
    // Resources leave early because markCurrency works from the type alone; their table row is not
    // read here.
    if (classifyAwardType(type) == kAwardKindResource) {
        markCurrency(countLabel, type);
        return;
    }
    const AwardLook look = awardLookOf(view, award, UnknownAward::AsItem);
    markAmount(countLabel, look.picture, nameText(look));
}

AwardLook fillItemCell(const char* view, TDNode* cell, const RecordView& award, const ItemCellStyle& style)
{
    if (cell == nullptr) {
        tide::logMessage("%s: no item cell to fill", view);
        return AwardLook();
    }
    const AwardLook look = awardLookOf(view, award, style.unknown);
    showAwardLook(view, nodeAtPath(cell, {0, 1}), look, AwardFallback::ItemNothing);

    const int num = award["num"].asInteger();
    // Tested before the switch so that an untouched count does not ask for the label at all.
    if (style.count != ItemCount::Untouched) {
        TDNode* count = requiredNodeAtPath(view, cell, {0, 0, 0});
        switch (style.count) {
            case ItemCount::Times:
                setNodeText(count, "x" + std::to_string(num));
                break;
            case ItemCount::FromTwo:
                // 1 gives an empty text and 2 gives "2"; the label itself stays visible.
                setNodeText(count, num < 2 ? std::string() : std::to_string(num));
                break;
            case ItemCount::UnlessOne:
                setNodeText(count, std::to_string(num));
                // Set both ways: 1 hides the label, while 0 or 5 shows it with its number.
                setNodeVisible(count, num != 1);
                break;
            case ItemCount::Hidden:
                setNodeVisible(count, false);
                break;
            case ItemCount::Untouched:
                break;
        }
    }

    TDNode* name = requiredNodeAtPath(view, cell, {0, 0, 1});
    if (style.name == ItemName::Hidden) {
        setNodeVisible(name, false);
    } else {
        setNodeText(name, nameText(look));
        if (style.name == ItemName::ByQuality) {
            setNodeColor(name, qualityColor(look.quality));
        }
    }
    setMenuPriority(view, cell, style.menuTouchPriority);
    return look;
}

// Goes straight to the card table, as there is no award to classify. Child 0 of the head serves as
// the icon group, holding the picture and the frames.
void fillCardHead(const char* view, TDNode* head, const std::string& cardKey, int level)
{
    if (head == nullptr) {
        tide::logMessage("%s: no card head to fill", view);
        return;
    }
    showAwardLook(view, nodeAtPath(head, {0}), cardLook(view, cardKey), AwardFallback::CardNothing);
    setNodeText(requiredNodeAtPath(view, head, {1, 1}), std::to_string(level));
    setNodeVisible(requiredNodeAtPath(view, head, {1, 2}), false);
}

LongPressPopLayer* openAwardDetail(const char* view, TDNode* parent, tide::TDObject* sender,
                                   const JsonCore::Array& awards, int tagOfFirst)
{
    // A null sender and one that is not a node both give null here, and both end without a log
    // line.
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr) {
        return nullptr;
    }
    // Widened before subtracting, so extreme tags cannot overflow. With tagOfFirst 10 and three
    // awards, tag 12 gives index 2 and opens; tag 13 gives 3 and is refused.
    const long long index = static_cast<long long>(button->getTag()) - tagOfFirst;
    if (index < 0 || index >= static_cast<long long>(awards.getSize())) {
        tide::logMessage("%s: no award %lld to show (%u shown)", view, index, awards.getSize());
        return nullptr;
    }
    // Opened only after the index has passed, so a bad tag never leaves an empty box on the
    // parent.
    LongPressPopLayer* popup = LongPressPopLayer::show(parent);
    if (popup == nullptr) {
        return nullptr;
    }
    popup->placeBeside(button, 0);
    popup->showAwardDetail(awards[static_cast<unsigned>(index)]);
    return popup;
}
