#pragma once

#include <string>

#include "json/JsonValue.h"

namespace tide {
class TDNode;
}

// How an award ({"type", "key", "num"}) is pictured in a cell or pop-up: items and resources
// from their tables with pictures under "item/", cards from the card table with their small
// picture under "char/". An award of an unknown type or a key without a row looks empty (the
// "nothing" picture, empty texts, quality 0) after one log line naming the view. Main thread.

struct AwardLook {
    std::string picture;  // the full path of the picture; "" when nothing names one
    std::string nameKey;  // text-map keys
    std::string descKey;
    int quality = 0;  // as the table says: callers clamp it (qualityColor)
};

AwardLook awardLookOf(const char* view, const JsonCore::Value& award);

// The picture an award shows when its own does not load: "item_nothing.jpg" of "item/".
std::string awardFallbackPicture();

// The icon sprite shows the look's picture (else the fallback), and the child of the icon's
// parent tagged with the quality (its frame) is shown; a missing icon or frame, or a quality
// outside 0 to 6, is logged and skipped.
void showAwardIcon(const char* view, tide::TDNode* icon, const AwardLook& look);
