#pragma once

#include <optional>
#include <string>

#include "foundation/GameUtils.h"
#include "json/JsonValue.h"
#include "net/RecordView.h"
#include "shell/kit/TouchPriority.h"

namespace tide {
class TDNode;
class TDObject;
}  // namespace tide
class LongPressPopLayer;

// How an award ({"type", "key", "num"}) is shown: its look from the tables, and the cells that
// show one. Every screen that lists rewards fills its cells here, each with its style, never
// with a copy of these steps:
//
//     TDNode* cell = loadTdbiNode(kAwardCellLayout, this, library, nullptr);
//     fillAwardCell(kView, cell, award, award_cell_styles::kFirstRecharge);
//
// and its "ViewItemBtn" handler opens the award's detail box with openAwardDetail.
//
// The cells live with the shared views rather than in the kit: a cell's button opens the
// long-press detail box, which is a view, and every screen that shows awards stands above the
// views. Nothing here keeps a node or an award; every missing row, picture or node falls back
// (the style's fallback picture, no frame, an empty name) after one log line naming the view.
//
// An award is read through its view (a JSON value converts): a table row's or the record's
// reads silently, while a view of the reply in hand, or of a kept copy given the request and
// part it came from (RecordView(kept, "rmission.sweep data")), logs its "type", "key" or "num"
// of another type in one line naming the request and the field. Main thread.

// The layouts of the two cells: the award cell (count 0/0/1 over its backing 0/0/0, picture
// 0/1/0 over the quality frames 0/1/q, menu 0/2 with its button 0/2/0) and the item cell
// (count 0/0/0, name 0/0/1, picture and frames 0/1, menu 0/2 and button 0/2/0, holiday mark 2).
constexpr char kAwardCellLayout[] = "99_item_small_no_drag_no_ttf";
constexpr char kItemCellLayout[] = "99_item_small_no_drag";

// Quality frames are the icon group's children tagged 1 to kTopQuality.
constexpr int kTopQuality = 6;

// What an award looks like, from the table row of its kind: cards from the card table (small
// picture under "char/"), items from the item table by "key" and resources from the resource
// table by "type" (pictures under "item/"); the pictures resolved through the hot update.
struct AwardLook {
    AwardKind kind = kAwardKindUnknown;  // as it was read: an unknown type read as an item is an item
    std::string picture;                 // the full path; "" when nothing names one
    std::string nameKey;                 // text-map keys; "" without a row
    std::string descKey;
    int quality = 0;  // 0: no frame
};

// What an award of a type no kind knows shows.
enum class UnknownAward {
    NoFrame,     // nothing is looked up: the fallback picture, no frame, no name
    FirstFrame,  // the fallback picture in the quality-1 frame, no name
    AsItem,      // its "key" is looked up in the item table, as an item's
};

// The picture shown when the award's own does not load.
enum class AwardFallback {
    ItemNothing,  // "item_nothing.jpg" under "item/"
    CardNothing,  // "nothing_small_card.jpg" under "char/"
};

// The look of an award. A key without a row (a card's too) looks empty: no picture, no name,
// quality 0. A resource's "key" plays no part. A reply's award is read through its view, which
// logs a "type" or "key" that is no text.
AwardLook awardLookOf(const char* view, const RecordView& award, UnknownAward unknown = UnknownAward::NoFrame);

// The full path of the fallback picture.
std::string awardFallbackPicture(AwardFallback fallback);

// Shows the look on an icon group: its sprite tagged 0 takes the picture's frame (the
// fallback's when the picture does not load; position and scale stay the layout's) and its
// frame tagged with the quality is shown. The layout's frames are expected hidden: none is
// hidden here. Quality 0 shows no frame; one above kTopQuality none either, after a log line.
void showAwardLook(const char* view, tide::TDNode* iconGroup, const AwardLook& look, AwardFallback fallback);

// ---- the award cell ----

// The count shown under an award.
enum class AwardCount {
    Text,       // the "num" text as it is ("" when "num" is a number)
    Integer,    // the "num" integer in decimal (0 when "num" is a text)
    Untouched,  // the layout's
    Hidden,     // the count group's nodes 0 and 1 hidden
    AfterName,  // " x" and "num" in decimal after the name, on the name's label (a cell without a
                // count label of its own); the count group as the layout has it
};

// Where the award's name is written; nowhere on most cells.
enum class AwardNamePlace {
    None,
    ParentLabel1,       // the cell's parent's child tagged 1
    GrandparentLabel0,  // the child tagged 0 of the cell's parent's parent
    IconGroupLabel7,    // the icon group's child tagged 7
};

struct AwardCellStyle {
    UnknownAward unknown = UnknownAward::FirstFrame;
    AwardFallback fallback = AwardFallback::CardNothing;
    AwardCount count = AwardCount::Text;
    AwardNamePlace name = AwardNamePlace::None;
    // The cell's menu (0/2) is given this touch priority; left as it is when empty.
    std::optional<int> menuTouchPriority;
    // The widest the written name may stand; a longer one shrinks to it (0: as it comes).
    float nameWidth = 0;
};

// The styles the screens' cells are filled in, by the screens that use them.
namespace award_cell_styles {
// DailyTaskLayer, AchievementLayer.
inline constexpr AwardCellStyle kDailyTask{UnknownAward::AsItem, AwardFallback::ItemNothing, AwardCount::Text,
                                           AwardNamePlace::ParentLabel1, std::nullopt};
// ActivityGradeRewardLayer.
inline constexpr AwardCellStyle kGradeReward{UnknownAward::AsItem, AwardFallback::ItemNothing, AwardCount::Text,
                                             AwardNamePlace::None, std::nullopt};
// ActivityLogonLayer: the card shows no count of its own, so its name carries it, kept within
// the card.
inline constexpr AwardCellStyle kLogon{UnknownAward::FirstFrame,
                                       AwardFallback::CardNothing,
                                       AwardCount::AfterName,
                                       AwardNamePlace::IconGroupLabel7,
                                       std::nullopt,
                                       106};
// FirstRechargeLayer, ExChangeLayer.
inline constexpr AwardCellStyle kFirstRecharge{UnknownAward::FirstFrame, AwardFallback::CardNothing, AwardCount::Text,
                                               AwardNamePlace::None, std::nullopt};
// RechargeActivityLayer.
inline constexpr AwardCellStyle kRechargeActivity{UnknownAward::FirstFrame, AwardFallback::CardNothing,
                                                  AwardCount::Integer, AwardNamePlace::None, std::nullopt};
// ActivityHolidayLayer.
inline constexpr AwardCellStyle kHoliday{UnknownAward::FirstFrame, AwardFallback::CardNothing, AwardCount::Hidden,
                                         AwardNamePlace::GrandparentLabel0, std::nullopt};
// OpenServerBaglayer: its rows hold the cell as child 0 and the name label as child 1, so
// the cell handed over is the row's child 0.
inline constexpr AwardCellStyle kOpenServerBag{UnknownAward::FirstFrame, AwardFallback::CardNothing, AwardCount::Text,
                                               AwardNamePlace::ParentLabel1, std::nullopt};
// ActivityCanBaiLayer, the worship screen.
inline constexpr AwardCellStyle kWorship{UnknownAward::AsItem, AwardFallback::ItemNothing, AwardCount::Integer,
                                         AwardNamePlace::None, std::nullopt};
}  // namespace award_cell_styles

// Fills a fresh award cell from the award in the style: the picture and its quality frame,
// the count, the name where the style puts it, the menu's touch priority. The look it showed,
// for what the screen adds of its own.
AwardLook fillAwardCell(const char* view, tide::TDNode* cell, const RecordView& award, const AwardCellStyle& style);

// The encounter shop's goods row ("11_shangdian_wupin"): the picture and frame on the icon
// group 0/0, "num" as an integer on the label 0/6/0; an award of an unknown type looks empty.
AwardLook fillShopGoodsAward(const char* view, tide::TDNode* row, const RecordView& award);

// The sea monster's award: the look on the screen's icon group, and on one label the name,
// "x" and the integer count, coloured by quality (qualityColor: above 6 as 6). An award of an
// unknown type shows the fallback in the quality-1 frame.
AwardLook fillAwardLabel(const char* view, tide::TDNode* iconGroup, tide::TDNode* label, const RecordView& award);

// Marks what an award's count on a label counts, the label's text left as it is: a resource's
// currency (markCurrency: its emblem, or its name), an item's or a card's small picture from its
// table row, or its name where the picture does not load; an award of an unknown type is read
// as an item. A row that is missing (logged) takes the mark away.
void markAwardAmount(const char* view, tide::TDNode* countLabel, const RecordView& award);

// ---- the item cell ----

// The count of an item cell; every form reads "num" as an integer.
enum class ItemCount {
    Times,      // "x" and the number
    FromTwo,    // the number, "" below 2
    UnlessOne,  // the number; the label hidden for 1
    Hidden,     // the label hidden
    Untouched,  // the layout's
};

// The name of an item cell (0/0/1).
enum class ItemName {
    Plain,      // the text
    ByQuality,  // the text in the quality's colour
    Hidden,
};

struct ItemCellStyle {
    UnknownAward unknown = UnknownAward::NoFrame;
    ItemCount count = ItemCount::Times;
    ItemName name = ItemName::Plain;
    std::optional<int> menuTouchPriority;
};

namespace item_cell_styles {
// BattleResultLayer's drops.
inline constexpr ItemCellStyle kBattleDrop{UnknownAward::NoFrame, ItemCount::Times, ItemName::ByQuality, -127};
// AwardsLayer, the award box.
inline constexpr ItemCellStyle kAwardBox{UnknownAward::NoFrame, ItemCount::FromTwo, ItemName::Plain, std::nullopt};
// ShowPackGoodsLayer, a box's contents.
inline constexpr ItemCellStyle kPackGoods{UnknownAward::NoFrame, ItemCount::Times, ItemName::Plain,
                                          TouchPriority::kPopUp.priority - 1};
// StorehouseLayer: the player's items ({"key", "num"}, no "type"), read as items.
inline constexpr ItemCellStyle kStorehouse{UnknownAward::AsItem, ItemCount::UnlessOne, ItemName::Plain, std::nullopt};
}  // namespace item_cell_styles

// Fills a fresh item cell from the award in the style: the picture ("item_nothing.jpg" under
// "item/" when it does not load) and its quality frame, the count and the name, the menu's
// touch priority. The look it showed, for what the screen adds of its own (a level, a mark).
AwardLook fillItemCell(const char* view, tide::TDNode* cell, const RecordView& award, const ItemCellStyle& style);

// ---- the card head ----

// A card head, the small card's body (the picture 0/0 over the quality frames 0/q, the level
// 1/1, the rank 1/2): the card table row's small picture ("nothing_small_card.jpg" under
// "char/" when it does not load), its quality frame, the level in decimal; the rank hidden.
void fillCardHead(const char* view, tide::TDNode* head, const std::string& cardKey, int level);

// ---- the detail box ----

// What a cell's button opens: the long-press detail box of awards[the sender's tag - tagOfFirst]
// on parent, beside the sender. Nothing for a null sender; a tag outside the awards opens
// nothing after a log line. The box, or null when none opened.
LongPressPopLayer* openAwardDetail(const char* view, tide::TDNode* parent, tide::TDObject* sender,
                                   const JsonCore::Array& awards, int tagOfFirst = 0);
