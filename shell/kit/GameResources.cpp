#include "shell/kit/GameResources.h"

#include <algorithm>
#include <cmath>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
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

// The mark beside an amount: a child of the amount's label. An emblem's side is this much of
// the label's font size (a line of figures), and the gap to the figures this much of it.
constexpr int kAmountMarkTag = 0x4d6b;
constexpr float kEmblemShare = 1.25f;
constexpr float kMarkGapShare = 0.25f;

tide::TDSprite* readPicture(const std::string& file)
{
    // A row without a picture name gives a folder: no read that can only fail.
    const bool named = !file.empty() && file.back() != '/';
    return named ? tide::TDSprite::createWithFile(file.c_str()) : nullptr;
}

// The height of a line of the label: what an emblem beside it is scaled to.
float lineHeightOf(TDNode* label)
{
    if (auto* text = dynamic_cast<tide::TDLabelTTF*>(label)) {
        return text->getFontSize() * kEmblemShare;
    }
    return label->getContentSize().height;
}

// The mark beside an amount: the emblem or the name it shows (its one child, filling it), and
// what it was asked to show, so that asking again only moves it. (A node's user object would not
// do: the layout reader clears those once a screen has loaded.)
class AmountMark : public TDNode {
public:
    // Null when neither the picture nor the text can be shown beside the label.
    static AmountMark* create(TDNode* label, const std::string& picture, const std::string& text)
    {
        TDNode* shown = nullptr;
        std::string shownPicture;
        if (tide::TDSprite* emblem = readPicture(picture)) {
            const tide::TDSize size = emblem->getContentSize();
            const float side = std::max(size.width, size.height);
            if (side > 0) {
                emblem->setScale(lineHeightOf(label) / side);
            }
            shown = emblem;
            shownPicture = picture;
        } else {
            shown = nameBeside(label, text);
        }
        if (shown == nullptr) {
            return nullptr;
        }
        auto* mark = new AmountMark();
        mark->init();
        mark->autorelease();
        mark->m_request = requestOf(picture, text);
        mark->m_shown = shownPicture.empty() ? text : shownPicture;
        shown->setAnchorPoint(tide::TDPoint(0, 0));
        shown->setPosition(tide::TDPoint(0, 0));
        mark->setContentSize(tide::TDSize(shown->getContentSize().width * shown->getScaleX(),
                                          shown->getContentSize().height * shown->getScaleY()));
        mark->addChild(shown);
        return mark;
    }
    static std::string requestOf(const std::string& picture, const std::string& text) { return picture + '\n' + text; }

    bool shows(const std::string& request) const { return request == m_request; }
    // The full path of the picture shown, or the text.
    const std::string& shown() const { return m_shown; }

private:
    AmountMark() = default;

    // The text in the amount's font and colour; null (logged) beside a label of another kind.
    static TDNode* nameBeside(TDNode* label, const std::string& text)
    {
        if (text.empty()) {
            return nullptr;
        }
        auto* amount = dynamic_cast<tide::TDLabelTTF*>(label);
        if (amount == nullptr) {
            tide::logMessage("resources: \"%s\" cannot be written beside an amount that no system-font label shows",
                             text.c_str());
            return nullptr;
        }
        tide::TDLabelTTF* name =
            tide::TDLabelTTF::createWithString(text.c_str(), amount->getFontName(), amount->getFontSize());
        if (name != nullptr) {
            name->setColor(amount->getColor());
            name->setOpacity(amount->getOpacity());
        }
        return name;
    }

    std::string m_request;
    std::string m_shown;
};

// Beside the label's figures on its open side: after the last one, or before the first on a
// right-aligned label (whose right end the layout lines up with something).
void placeMark(TDNode* label, TDNode* mark)
{
    const tide::TDSize size = label->getContentSize();
    const float gap = lineHeightOf(label) / kEmblemShare * kMarkGapShare;
    const bool before = label->getAnchorPoint().x > 0.5f;
    mark->setAnchorPoint(tide::TDPoint(before ? 1.0f : 0.0f, 0.5f));
    mark->setPosition(tide::TDPoint(before ? -gap : size.width + gap, size.height / 2));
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

int currencyGain(const std::string& type, int num)
{
    if (num <= 0) {
        return 0;
    }
    const PlayerRecord& player = playerRecord();
    const struct {
        const char* type;
        int value;
        int most;
    } capped[] = {
        {"compass", player.compass, player.maxCompass},
        {"energy", player.energy, player.maxEnergy},
        {"hp", player.hp, player.maxHp},
    };
    for (const auto& value : capped) {
        // A record without the maximum (0) keeps none.
        if (type == value.type && value.most > 0) {
            const long long room = static_cast<long long>(value.most) - value.value;
            return static_cast<int>(std::max(0LL, std::min<long long>(num, room)));
        }
    }
    return num;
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
    const std::string key = RecordView(ItemResourcesTable)[type]["name"].asText();
    std::string name = key.empty() ? std::string() : lookUpOptionalText(key);
    if (name.empty()) {
        name = lookUpOptionalText("@res_" + type);
    }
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

std::string currencyCaptionOf(TDNode* amountLabel)
{
    auto* caption = dynamic_cast<tide::TDLabelTTF*>(
        amountLabel != nullptr ? amountLabel->getChildByTag(kCurrencyCaptionTag) : nullptr);
    return caption != nullptr ? caption->getString() : std::string();
}

void markCurrency(TDNode* amountLabel, const std::string& type)
{
    if (amountLabel == nullptr) {
        return;
    }
    if (type.empty()) {
        markAmount(amountLabel, std::string(), std::string());
        return;
    }
    // A currency without an emblem is named, not an error: no log line for the missing icon.
    const std::string icon = RecordView(ItemResourcesTable)[type]["iconx30"].asText();
    markAmount(amountLabel, icon.empty() ? std::string() : getFullPath(icon, "game_common/"), currencyName(type));
}

void markAmount(TDNode* amountLabel, const std::string& picture, const std::string& text)
{
    if (amountLabel == nullptr) {
        return;
    }
    TDNode* old = amountLabel->getChildByTag(kAmountMarkTag);
    auto* mark = dynamic_cast<AmountMark*>(old);
    if (mark == nullptr || !mark->shows(AmountMark::requestOf(picture, text))) {
        if (old != nullptr) {
            amountLabel->removeChild(old, true);
        }
        mark = picture.empty() && text.empty() ? nullptr : AmountMark::create(amountLabel, picture, text);
        if (mark == nullptr) {
            return;
        }
        mark->setTag(kAmountMarkTag);
        amountLabel->addChild(mark);
    }
    placeMark(amountLabel, mark);
}

std::string amountMarkOf(TDNode* amountLabel)
{
    auto* mark =
        dynamic_cast<AmountMark*>(amountLabel != nullptr ? amountLabel->getChildByTag(kAmountMarkTag) : nullptr);
    return mark != nullptr ? mark->shown() : std::string();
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
