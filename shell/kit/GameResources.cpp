#include "shell/kit/GameResources.h"

#include <algorithm>
#include <cmath>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "engine/base/TDLog.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

const tide::tdColor3B qualityColors[7] = {{0, 0, 0},     {193, 193, 193}, {255, 255, 255}, {0, 255, 0},
                                          {0, 255, 255}, {255, 0, 255},   {255, 255, 0}};

namespace {

// The caption that names a currency over its amount: a child of the amount's label, this much
// of its font size, and tucked this much of it into the space above the figures.
constexpr int kCurrencyCaptionTag = 0x4375;
constexpr float kCaptionShare = 0.7f;
constexpr float kSmallestCaption = 10.0f;
constexpr float kCaptionTuck = 0.1f;

tide::TDSprite* readPicture(const std::string& file)
{
    // A row without a picture name gives a folder: no read that can only fail.
    const bool named = !file.empty() && file.back() != '/';
    return named ? tide::TDSprite::createWithFile(file.c_str()) : nullptr;
}

}  // namespace

bool showPictureOn(TDNode* node, const std::string& file, const std::string& fallback)
{
    auto* sprite = dynamic_cast<tide::TDSprite*>(node);
    auto* item = dynamic_cast<tide::TDMenuItemImage*>(node);
    if (sprite == nullptr && item == nullptr) {
        return false;
    }
    tide::TDSprite* picture = readPicture(file);
    if (picture == nullptr) {
        picture = readPicture(fallback);
    }
    if (picture == nullptr) {
        tide::logMessage("pictures: neither \"%s\" nor \"%s\" can be read", file.c_str(), fallback.c_str());
        return false;
    }
    if (sprite != nullptr) {
        sprite->setDisplayFrame(picture->getDisplayFrame());
    } else {
        item->setNormalSpriteFrame(picture->getDisplayFrame());
    }
    return true;
}

tide::tdColor3B qualityColor(int quality)
{
    if (quality < 0) {
        quality = 0;
    } else if (quality > 6) {
        quality = 6;
    }
    return qualityColors[quality];
}

const CardRow& cardRowOrEmpty(const char* view, const std::string& key)
{
    static const CardRow kEmptyRow{};
    if (const CardRow* row = CardTable.find(key)) {
        return *row;
    }
    tide::logMessage("%s: no card row for key '%s'", view, key.c_str());
    return kEmptyRow;
}

int firstStackCount(const std::string& itemKey)
{
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const RecordView item(it->second);
        if (item["key"].asText() == itemKey) {
            return item["num"].asInt();
        }
    }
    return 0;
}

int ownedItemCount(const std::string& itemKey)
{
    long long total = 0;
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const RecordView item(it->second);
        if (item["key"].asText() == itemKey) {
            total += item["num"].asInt();
        }
    }
    return record_reading::saturateToInt(total);
}

std::optional<int> currencyBalance(const std::string& type)
{
    const PlayerRecord& player = playerRecord();
    const struct {
        const char* type;
        int value;
    } balances[] = {
        {"copper", player.copper},   {"gold", player.gold}, {"rum", player.rum},       {"cash", player.cash},
        {"compass", player.compass}, {"mana", player.mana}, {"energy", player.energy}, {"honor", player.honor},
    };
    for (const auto& balance : balances) {
        if (type == balance.type) {
            return balance.value;
        }
    }
    return std::nullopt;
}

std::string currencyIconPath(const std::string& type, CurrencyIcon size)
{
    const char* field = size == CurrencyIcon::Small ? "iconx30" : "iconx50";
    const std::string icon = RecordView(ItemResourcesTable)[type][field].asText();
    if (icon.empty()) {
        tide::logMessage("resources: no %s icon for the currency \"%s\"", field, type.c_str());
        return std::string();
    }
    return getFullPath(icon, "game_common/");
}

std::string currencyName(const std::string& type)
{
    std::string name = lookUpText("@res_" + type);
    if (name.empty()) {
        tide::logMessage("resources: no name for the currency \"%s\"", type.c_str());
        name = type;
    }
    return name;
}

void showCurrencyAmount(TDNode* amountLabel, const std::string& type, const std::string& amountText)
{
    if (amountLabel == nullptr) {
        return;
    }
    setNodeText(amountLabel, amountText);
    auto* amount = dynamic_cast<tide::TDLabelTTF*>(amountLabel);
    if (amount == nullptr) {
        tide::logMessage("resources: the amount of \"%s\" is shown by no system-font label", type.c_str());
        return;
    }
    const std::string name = currencyName(type);
    auto* caption = dynamic_cast<tide::TDLabelTTF*>(amount->getChildByTag(kCurrencyCaptionTag));
    if (caption == nullptr) {
        const float size = std::max(kSmallestCaption, std::round(amount->getFontSize() * kCaptionShare));
        caption = tide::TDLabelTTF::createWithString(name.c_str(), amount->getFontName(), size);
        if (caption == nullptr) {
            return;
        }
        caption->setAnchorPoint(tide::TDPoint(0, 0));
        caption->setTag(kCurrencyCaptionTag);
        amount->addChild(caption);
    } else {
        caption->setString(name.c_str());
    }
    caption->setColor(amount->getColor());
    caption->setOpacity(amount->getOpacity());
    // Its lower edge on the amount's upper one, into the space above the amount's figures (they
    // have no descenders), so both fit the height of a bar.
    caption->setPosition(tide::TDPoint(0, amount->getContentSize().height - amount->getFontSize() * kCaptionTuck));
}

TroopValues troopValuesAt(const std::string& troopKey, int level)
{
    TroopValues values;
    if (const TroopRow* troop = TroopTable.find(troopKey)) {
        values.attack = troop->troop_atk;
        values.defence = troop->troop_def;
        values.speed = troop->troop_spd;
    } else {
        tide::logMessage("resources: no troop row for \"%s\"", troopKey.c_str());
    }
    const RecordView gains = RecordView(TroopLvupTable)[troopKey];
    if (gains.isNull()) {
        tide::logMessage("resources: no troop level-up row for \"%s\"", troopKey.c_str());
        return values;
    }
    // Table values are outside input: a sum past the int range saturates rather than wraps.
    auto grown = [level](int base, const RecordView& gain) {
        return record_reading::saturateToInt(static_cast<long long>(base) +
                                             static_cast<long long>(gain.asInt()) * static_cast<long long>(level));
    };
    values.attack = grown(values.attack, gains["attackplus"]);
    values.defence = grown(values.defence, gains["defenceplus"]);
    values.speed = grown(values.speed, gains["speedplus"]);
    return values;
}
