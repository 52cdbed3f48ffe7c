/*
 * Turns an award record into a look (picture, text keys, quality) and puts that look on an icon.
 * awardLookOf picks the source table by the award's type, and showAwardIcon works from the
 * finished look alone, so the two share no state. A missing item or resource row, or an unknown
 * award type, is logged under the caller's view name and gives an empty look.
 */
#include "shell/views/AwardViews.h"

#include <iterator>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/core/TDNode.h"
#include "engine/platform/TDLog.h"
#include "shell/common/GameUtils.h"
#include "shell/kit/GameResources.h"
#include "state/player/RecordReading.h"

using record_reading::intOf;
using record_reading::stringOf;

namespace {

// The look of a row of an item or resource table; the empty look after a log line when the
// table has no row of that key.
AwardLook tableRowLook(const char* view, const JsonCore::Object& table, const char* tableName, const std::string& key)
{
    AwardLook look;
    auto row = table.find(key);
    if (row == table.getEnd()) {
        tide::logMessage("%s: no %s row for key '%s'", view, tableName, key.c_str());
        return look;
    }
    const std::string& icon = stringOf(row->second, "icon");
    // A row without an icon leaves the picture empty rather than resolving an empty file name
    // under "item/".
    look.picture = icon.empty() ? std::string() : resolveResourcePath(icon, "item/");
    look.nameKey = stringOf(row->second, "name");
    look.descKey = stringOf(row->second, "desc");
    look.quality = intOf(row->second, "quality");
    return look;
}

}  // namespace

AwardLook awardLookOf(const char* view, const JsonCore::Value& award)
{
    const std::string& type = stringOf(award, "type");
    switch (classifyAwardType(type)) {
        case kAwardKindItem:
            return tableRowLook(view, ItemTable, "item", stringOf(award, "key"));
        case kAwardKindResource:
            // A resource award is looked up by its "type" itself, while items and cards name their
            // row in "key".
            return tableRowLook(view, ItemResourcesTable, "resource", type);
        case kAwardKindCard: {
            AwardLook look;
            const CardRow& row = cardRowOrEmpty(view, stringOf(award, "key"));
            look.picture = row.pic_small.empty() ? std::string() : resolveResourcePath(row.pic_small, "char/");
            look.nameKey = row.name;
            look.descKey = row.desc;
            look.quality = row.quality;
            return look;
        }
        default:
            tide::logMessage("%s: award of unknown type '%s'", view, type.c_str());
            return AwardLook();
    }
}

std::string awardFallbackPicture()
{
    return resolveResourcePath("item_nothing.jpg", "item/");
}

void showAwardIcon(const char* view, tide::TDNode* icon, const AwardLook& look)
{
    if (icon == nullptr) {
        tide::logMessage("%s: no icon to show the award on", view);
        return;
    }
    // The picture goes on before the frame is looked up, so an award with a bad quality still
    // shows its icon.
    showPictureOn(icon, look.picture, awardFallbackPicture());
    // Bad table data must not pick an untagged node (tag -1) or read past the frames.
    const bool known = look.quality >= 0 && look.quality < static_cast<int>(std::size(qualityColors));
    tide::TDNode* frames = icon->getParent();
    // The frames are siblings of the icon, tagged by quality: quality 3 picks the child tagged 3
    // of the icon's parent. A quality out of range or an icon without a parent gives null and ends
    // at the log line.
    tide::TDNode* frame = known && frames != nullptr ? frames->getChildByTag(look.quality) : nullptr;
    if (frame == nullptr) {
        tide::logMessage("%s: no frame for quality %d; none shown", view, look.quality);
        return;
    }
    frame->setVisible(true);
}
