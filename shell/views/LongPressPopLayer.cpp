/*
 * Fills a pop-up box with the details of a text, an item, a piece of equipment, a card, an award
 * or a list of affections, on child panels picked by tag. The calls come in order: show opens the
 * box under a parent, placeBeside sets its anchor and position next to the pressed node, then a
 * detail method hides the panels, fills its own and ends in fitPanel. fitPanel resizes that
 * panel's background and moves the box by the anchor placeBeside chose, so placing after filling
 * would overwrite its correction. The first touch removes the box.
 */
#include "shell/views/LongPressPopLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDDirector.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"

using record_reading::arrayOf;
using record_reading::intOf;
using record_reading::memberOf;
using record_reading::stringOf;
using tide::TDNode;
using tide::TDPoint;
using tide::TDSize;

namespace {

constexpr char kLongPressPopView[] = "long-press box";
constexpr int kPopupZOrder = 1001;
constexpr int kPopupTag = 1001;
constexpr int kBackgroundTag = 1000;
constexpr int kLastFillPanel = 6;
constexpr int kLovePanel = 7;
// The box is an overlay off the screens' stack, looking at touches at its own row: the
// equipment button answers just ahead of it.
constexpr int kEquipmentButtonPriority = TouchPriority::kLongPressPopUp.priority - 1;
constexpr float kGap = 5;
constexpr float kEdgeMargin = 40;
constexpr int kMaxExtras = 3;
constexpr char kLoveFont[] = "tdbResources/font/DFFangYuanGB-W7.ttf";
const tide::tdColor3B kGreen{0, 255, 0};
const tide::tdColor3B kWhite{255, 255, 255};

float heightOf(TDNode* node)
{
    return node != nullptr ? node->getContentSize().height : 0;
}

// The table's object of the key, or an empty one after a log line.
const JsonCore::Value& tableEntry(const JsonCore::Object& table, const char* tableName, const std::string& key)
{
    // Static, since the caller gets a reference that has to outlive this call.
    static const JsonCore::Value kNone{};
    auto found = table.find(key);
    if (found == table.getEnd()) {
        tide::logMessage("%s: no %s entry for key '%s'", kLongPressPopView, tableName, key.c_str());
        return kNone;
    }
    return found->second;
}

// A list entry as text: texts as they are, numbers in decimal.
std::string entryText(const JsonCore::Value& value)
{
    return value.isInteger() ? std::to_string(value.getInt()) : value.getString();
}

std::string skillText(const std::string& skillKey)
{
    const JsonCore::Value& skill = tableEntry(SkillTable, "skill", skillKey);
    return lookUpText(stringOf(skill, "name")) + "\n" + lookUpText(stringOf(skill, "desc"));
}

}  // namespace

void LongPressPopLayer::bindings(Bindings<LongPressPopLayer>& b)
{
    b.touch(TouchPriority::kLongPressPopUp);
}

LongPressPopLayer* LongPressPopLayer::show(TDNode* parent)
{
    if (parent == nullptr) {
        tide::logMessage("%s: no parent to show on", kLongPressPopView);
        return nullptr;
    }
    return openScreen<LongPressPopLayer>(parent, OpenOptions().at(kPopupZOrder, kPopupTag));
}

// Works in world coordinates: finds the target's lower left corner, picks the screen quarter it
// lies in and puts the box on the side towards the middle, tops aligned in the upper half and
// bottoms in the lower. A corner from 1 to 4 skips the choice: 1 is upper right, 2 upper left, 3
// lower left, 4 lower right.
void LongPressPopLayer::placeBeside(TDNode* target, int corner)
{
    if (target == nullptr) {
        tide::logMessage("%s: no target to place beside", kLongPressPopView);
        return;
    }
    const float w = target->getContentSize().width * target->getScaleX();
    const float h = target->getContentSize().height * target->getScaleY();
    const TDPoint anchor = target->getAnchorPoint();
    // The position is that of the anchor point, so the anchor's share of the scaled size is taken
    // off: a node 80 wide at x 200 with anchor 0.5 has its left edge at 160.
    TDPoint corner0(target->getPosition().x - w * anchor.x, target->getPosition().y - h * anchor.y);
    if (target->getParent() != nullptr) {
        corner0 = target->getParent()->convertToWorldSpace(corner0);
    }
    const float x = corner0.x;
    const float y = corner0.y;

    if (corner == 0) {
        const TDSize win = tide::TDDirector::sharedDirector()->getWinSize();
        const auto within = [&](float left, float bottom) {
            return x >= left && x <= left + win.width / 2 && y >= bottom && y <= bottom + win.height / 2;
        };
        // Bounds are inclusive, so on a centre line the first match wins: the exact middle of the
        // screen counts as upper right.
        if (within(win.width / 2, win.height / 2)) {
            corner = 1;
        } else if (within(0, win.height / 2)) {
            corner = 2;
        } else if (within(0, 0)) {
            corner = 3;
        } else if (within(win.width / 2, 0)) {
            corner = 4;
        } else {
            corner = -1;
        }
    }
    TDPoint point(0, 0);
    switch (corner) {
        case 1:
            setAnchorPoint(TDPoint(1, 1));
            point = TDPoint(x - kGap, y + h);
            break;
        case 2:
            setAnchorPoint(TDPoint(0, 1));
            point = TDPoint(x + w + kGap, y + h);
            break;
        case 3:
            setAnchorPoint(TDPoint(0, 0));
            // On a 960 by 640 window, an 80 by 80 target with its lower left corner at (200, 150)
            // lands here: the box gets its own lower left corner at (285, 150).
            point = TDPoint(x + w + kGap, y);
            break;
        case 4:
            setAnchorPoint(TDPoint(1, 0));
            point = TDPoint(x - kGap, y);
            break;
        case -1:
            // The target's corner lies off the screen.
            setAnchorPoint(TDPoint(0, 0));
            point = TDPoint(x, y + h);
            break;
        // Another number keeps the present anchor and puts the box at the world's origin.
        default:
            break;
    }
    setPosition(getParent() != nullptr ? getParent()->convertToNodeSpace(point) : point);
}

// Gives the panel's background its size, then moves the whole box in two stages: first to make up
// for the growth, then to bring the background back on screen. Reads the anchor as placeBeside
// left it.
void LongPressPopLayer::fitPanel(const TDSize& size, int panel)
{
    auto* background = dynamic_cast<tide::extension::TDScale9Sprite*>(
        requiredNodeAtPath(kLongPressPopView, this, {panel, kBackgroundTag}));
    if (background == nullptr) {
        return;
    }
    const TDSize old = background->getContentSize();
    background->setPreferredSize(size);
    const TDPoint anchor = getAnchorPoint();
    TDPoint position = getPosition();
    // For a background that grows downwards from a fixed top edge, lifting the box by the growth
    // keeps its bottom in place: from 200 to 260 high moves it up 60. The x step does the same for
    // a right edge: from 200 to 300 wide moves it left 100.
    if (anchor.y == 0 && (anchor.x == 0 || anchor.x == 1)) {
        position.y += size.height - old.height;
    }
    if (anchor.x == 1 && (anchor.y == 0 || anchor.y == 1)) {
        position.x += old.width - size.width;
    }
    // Has to be applied before the edges are measured, since the conversion to world space takes
    // in the box's own position.
    setPosition(position);

    const TDSize win = tide::TDDirector::sharedDirector()->getWinSize();
    const TDPoint backgroundAnchor = background->getAnchorPoint();
    const TDPoint b = background->getParent()->convertToWorldSpace(background->getPosition());
    const float right = b.x + size.width * (1 - backgroundAnchor.x);
    const float left = b.x - size.width * backgroundAnchor.x;
    const float top = b.y + size.height * (1 - backgroundAnchor.y);
    const float bottom = b.y - size.height * backgroundAnchor.y;
    // An edge that touches or crosses the border ends kEdgeMargin inside it: a right edge at 1000
    // on a 960 wide window moves the box 80 left, to 920. The edges are not measured again between
    // the steps.
    if (right >= win.width) {
        position.x -= right - win.width + kEdgeMargin;
    }
    if (left <= 0) {
        position.x += kEdgeMargin - left;
    }
    if (top >= win.height) {
        position.y -= top - win.height + kEdgeMargin;
    }
    if (bottom <= 0) {
        position.y += kEdgeMargin - bottom;
    }
    setPosition(position);
}

void LongPressPopLayer::hideAllPanels()
{
    // Panel 7 is not in this range; showLoveDetail switches it on itself.
    for (int panel = 0; panel <= kLastFillPanel; ++panel) {
        setNodeVisible(getChildByTag(panel), false);
    }
}

void LongPressPopLayer::showTextDetail(const std::string& text)
{
    hideAllPanels();
    setNodeVisible(requiredNodeAtPath(kLongPressPopView, this, {0}), true);
    TDNode* label = requiredNodeAtPath(kLongPressPopView, this, {0, 0});
    setNodeText(label, text);
    fitPanel(TDSize(300, heightOf(label) + 20 / tide::TDDirector::sharedDirector()->getContentScaleFactor()), 0);
}

void LongPressPopLayer::showItemDetail(const std::string& itemKey)
{
    hideAllPanels();
    setNodeVisible(requiredNodeAtPath(kLongPressPopView, this, {2}), true);
    const JsonCore::Value& item = tableEntry(ItemTable, "item", itemKey);
    TDNode* name = requiredNodeAtPath(kLongPressPopView, this, {2, 0});
    TDNode* description = requiredNodeAtPath(kLongPressPopView, this, {2, 1});
    setNodeText(name, lookUpText(stringOf(item, "name")));
    setNodeText(description, lookUpText(stringOf(item, "desc")));
    // A name 24 high and a description 60 high give 34 + 100, a panel of 134.
    fitPanel(TDSize(300, (heightOf(name) + 10) + (heightOf(description) + 40)), 2);
}

// With an itemId above 0 the values come from the player's own item, otherwise from the item
// table, as for a new piece at level 1. The height is summed after the texts are set, since it
// reads the labels' sizes.
void LongPressPopLayer::showEquipmentDetail(int itemId, std::string& itemKey)
{
    hideAllPanels();
    setNodeVisible(requiredNodeAtPath(kLongPressPopView, this, {1}), true);
    const PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    JsonCore::Value item;
    if (itemId > 0) {
        item = playerEntryOf(kLongPressPopView, record.items, "item", itemId, itemKey);
    }
    // Has to follow playerEntryOf, which is given itemKey to fill in with the key of the player's
    // item.
    const JsonCore::Value& row = tableEntry(ItemTable, "item", itemKey);

    const int level = itemId > 0 ? intOf(item, "level") : 1;
    // The level can rise to twice the smithy's level but not above the item's own max_lv: smithy
    // 10 and max_lv 50 give 20.
    const int smithyCap = 2 * intOf(record.smithy, "lv");
    const int maxLevel = smithyCap < intOf(row, "max_lv") ? smithyCap : intOf(row, "max_lv");
    int current = 0;
    int maximum = 0;
    if (itemId > 0) {
        current = intOf(item, "effect");
        // Takes the step to the next level as the same for the levels after it: effect 100,
        // next_effect 110, level 5 and cap 20 give 100 + 10 * 15 = 250.
        maximum = current + (intOf(item, "next_effect") - current) * (maxLevel - level);
    } else {
        current = intOf(row, "provalue");
        // Counted from level 1: provalue 50, upgrade 6 and cap 20 give 50 + 6 * 19 = 164.
        maximum = current + intOf(row, "upgrade") * (maxLevel - 1);
    }

    TDNode* name = requiredNodeAtPath(kLongPressPopView, this, {1, 0});
    setNodeText(name, lookUpText(stringOf(row, "name")));
    setNodeColor(name, qualityColor(intOf(row, "quality")));

    TDNode* owner = requiredNodeAtPath(kLongPressPopView, this, {1, 1});
    const int ownerId = intOf(item, "rcard_id");
    // Without an owner the label keeps the layout's content, and its height still counts in the
    // sum below.
    if (ownerId > 0) {
        auto card = record.cards.find(std::to_string(ownerId));
        const CardRow* ownerRow =
            card != record.cards.getEnd() ? CardTable.find(stringOf(card->second, "key")) : nullptr;
        if (ownerRow != nullptr) {
            std::string text = lookUpText("@card_name_on_Euqip");
            formatPlaceholders(text, {lookUpText(ownerRow->name)});
            setNodeText(owner, text);
            setNodeColor(owner, kGreen);
        } else {
            tide::logMessage("%s: the owner card %d of item %d is unknown", kLongPressPopView, ownerId, itemId);
        }
    }

    TDNode* levelLabel = requiredNodeAtPath(kLongPressPopView, this, {1, 2});
    setNodeText(levelLabel, std::to_string(level) + "(" + std::to_string(maxLevel) + ")");
    TDNode* value = requiredNodeAtPath(kLongPressPopView, this, {1, 3, 1});
    setNodeText(value, std::to_string(current) + "(" + std::to_string(maximum) + ")");
    showPictureOn(requiredNodeAtPath(kLongPressPopView, this, {1, 3, 0}),
                  getFullPath(stringOf(row, "property") + ".png", "game_common/"),
                  getFullPath("attack.png", "game_common/"));

    const JsonCore::Array& extras = arrayOf(row, "extra");
    const JsonCore::Array& extraNumbers = arrayOf(row, "extra_num");
    if (extras.getSize() > kMaxExtras) {
        tide::logMessage("%s: item '%s' has %u extras; the first %d are shown", kLongPressPopView, itemKey.c_str(),
                         extras.getSize(), kMaxExtras);
    }
    const int extraCount = std::min<int>(static_cast<int>(extras.getSize()), kMaxExtras);
    // Inside this loop row is a child tag and hides the item's row of the same name. Tags 4 to 6
    // are first all hidden, then shown again as far as there are extras.
    for (int row = 4; row < 4 + kMaxExtras; ++row) {
        setNodeVisible(requiredNodeAtPath(kLongPressPopView, this, {1, row}), false);
    }
    for (int i = 0; i < extraCount; ++i) {
        TDNode* extraRow = nodeAtPath(this, {1, 4 + i});
        setNodeVisible(extraRow, true);
        showPictureOn(nodeAtPath(extraRow, {0}), getFullPath(entryText(extras[i]) + ".png", "game_common/"),
                      getFullPath("might.png", "game_common/"));
        setNodeText(nodeAtPath(extraRow, {1}),
                    static_cast<unsigned>(i) < extraNumbers.getSize() ? entryText(extraNumbers[i]) : std::string());
    }

    TDNode* skill = requiredNodeAtPath(kLongPressPopView, this, {1, 7});
    const JsonCore::Array& skillDescriptions = arrayOf(row, "skilldesc");
    const bool hasSkill = !skillDescriptions.isEmpty();
    setNodeText(skill, hasSkill ? lookUpText(entryText(skillDescriptions[0])) : std::string());

    float height =
        (heightOf(name) + 10) + (heightOf(owner) + 10) + (heightOf(levelLabel) + 10) + (heightOf(value) + 10);
    if (hasSkill) {
        height += heightOf(skill);
    }
    const auto raiseSkill = [skill](float by) {
        if (skill != nullptr) {
            skill->setPosition(TDPoint(skill->getPosition().x, skill->getPosition().y + by));
        }
    };
    // The skill text moves up into the space of unused extra rows: by 60 with no extras, by 30
    // with one or two, not at all with three. The height grows the other way round, by 0, 30 or
    // 70.
    if (extraCount == 0) {
        raiseSkill(60);
    } else if (extraCount < kMaxExtras) {
        raiseSkill(30);
        height += 30;
    } else {
        height += 70;
    }

    TDNode* buttonRow = requiredNodeAtPath(kLongPressPopView, this, {1, 8});
    TDNode* button = nodeAtPath(buttonRow, {0});
    // The button belongs to one screen, recognised by the box's parent, so the box has to be under
    // its parent before it is filled.
    if (isScreenNamed(getParent(), "HeroEquipmentLayer") && buttonRow != nullptr && button != nullptr) {
        buttonRow->setVisible(true);
        if (auto* layer = dynamic_cast<tide::TDLayer*>(button)) {
            layer->setTouchPriority(kEquipmentButtonPriority);
        }
        // Read after raiseSkill, as the row is placed below the skill text: a skill at y -200 and
        // 40 high with a button 50 high puts it at -200 - 40 - 10 - 25 = -275.
        const float skillY = skill != nullptr ? skill->getPosition().y : 0;
        buttonRow->setPosition(TDPoint(150, skillY - heightOf(skill) - 10 - heightOf(button) / 2));
        height += heightOf(button);
    } else {
        setNodeVisible(buttonRow, false);
    }
    height += 40;
    fitPanel(TDSize(300, height), 1);
}

// Card type 1 fills panel 3, with eight values and the skills; type 3 fills panel 4, with level
// and description. For other types the panels stay hidden and no size is set. cardId and cardKey
// work like the id and key of showEquipmentDetail.
void LongPressPopLayer::showCardDetail(int cardId, std::string& cardKey)
{
    hideAllPanels();
    JsonCore::Value card;
    if (cardId > 0) {
        card = playerEntryOf(kLongPressPopView, PlayerLoadData::sharedPlayerLoadData()->record.cards, "card", cardId,
                             cardKey);
    }
    const CardRow& row = cardRowOrEmpty(kLongPressPopView, cardKey);
    if (row.type == 1) {
        setNodeVisible(requiredNodeAtPath(kLongPressPopView, this, {3}), true);
        static const TroopRow kNoTroop{};
        const TroopRow* troop = TroopTable.find(row.troop_default);
        if (troop == nullptr) {
            tide::logMessage("%s: no troop row for key '%s'", kLongPressPopView, row.troop_default.c_str());
            troop = &kNoTroop;
        }
        int values[8];  // level, hp, attack, defence, speed, might, leadership, wisdom
        // Both branches must keep the order of the labels tagged 1 to 8. A card that is not the
        // player's shows its max_level and basic values, with attack, defence and speed from its
        // troop.
        if (cardId > 0) {
            const char* keys[8] = {"level", "hp", "attack", "defence", "speed", "might", "leadership", "wisdom"};
            for (int i = 0; i < 8; ++i) {
                values[i] = intOf(card, keys[i]);
            }
        } else {
            const int table[8] = {row.max_level,    row.hp_basic,    troop->troop_atk,     troop->troop_def,
                                  troop->troop_spd, row.might_basic, row.leadership_basic, row.wisdom_basic};
            std::copy(table, table + 8, values);
        }
        TDNode* name = requiredNodeAtPath(kLongPressPopView, this, {3, 0});
        setNodeText(name, lookUpText(row.name));
        setNodeColor(name, qualityColor(row.quality));
        for (int i = 0; i < 8; ++i) {
            setNodeText(requiredNodeAtPath(kLongPressPopView, this, {3, i + 1}), std::to_string(values[i]));
        }

        std::string skills;
        for (int i = 0; i < 3; ++i) {
            if (!row.skills[i].key.empty()) {
                skills += (i == 0 ? "" : "\n \n") + skillText(row.skills[i].key);
            }
        }
        const JsonCore::Array& learnt = arrayOf(card, "learn_skills");
        for (auto it = learnt.getBegin(); it != learnt.getEnd(); ++it) {
            skills += "\n \n" + skillText(entryText(*it));
        }
        TDNode* skillsNode = requiredNodeAtPath(kLongPressPopView, this, {3, 10000});
        setNodeText(skillsNode, skills);
        if (auto* label = dynamic_cast<tide::TDLabelTTF*>(skillsNode)) {
            label->setDimensions(TDSize(240, 0));
        }
        // The six values from tag 3 to 8 count as three lines, each as high as label 3: heights of
        // 24, 20, 20, 20 and 200 for name, level, hp, attack and skills give 34 + 30 + 30 + 90 +
        // 210 = 394.
        const float height = (heightOf(name) + 10) + (heightOf(nodeAtPath(this, {3, 1})) + 10) +
                             (heightOf(nodeAtPath(this, {3, 2})) + 10) + 3 * (heightOf(nodeAtPath(this, {3, 3})) + 10) +
                             (heightOf(skillsNode) + 10);
        fitPanel(TDSize(300, height), 3);
    } else if (row.type == 3) {
        setNodeVisible(requiredNodeAtPath(kLongPressPopView, this, {4}), true);
        const int level = cardId > 0 ? intOf(card, "level") : row.max_level;
        TDNode* name = requiredNodeAtPath(kLongPressPopView, this, {4, 0});
        TDNode* levelLabel = requiredNodeAtPath(kLongPressPopView, this, {4, 1});
        TDNode* description = requiredNodeAtPath(kLongPressPopView, this, {4, 2});
        setNodeText(name, lookUpText(row.name));
        setNodeText(levelLabel, std::to_string(level));
        setNodeText(description, lookUpText(row.desc));
        fitPanel(TDSize(300, (heightOf(name) + 10) + (heightOf(levelLabel) + 10) + (heightOf(description) + 40)), 4);
    }
}

void LongPressPopLayer::showAwardDetail(const JsonCore::Value& award)
{
    const std::string& type = stringOf(award, "type");
    // A copy, because the detail methods take the key as a changeable reference.
    std::string key = stringOf(award, "key");
    switch (classifyAwardType(type)) {
        case kAwardKindItem:
            if (intOf(tableEntry(ItemTable, "item", key), "item_type") == 1) {
                showEquipmentDetail(0, key);
            } else {
                showItemDetail(key);
            }
            break;
        case kAwardKindCard:
            showCardDetail(0, key);
            break;
        case kAwardKindResource:
            // The text key is built from the type: "copper" looks up "@copper_desc".
            showTextDetail(lookUpText("@" + type + "_desc"));
            break;
        default:
            // No panel is touched here, so the box stays as it was.
            tide::logMessage("%s: award of unknown type '%s'", kLongPressPopView, type.c_str());
            break;
    }
}

// Builds a row of star, name and description for each entry at run time, where the other panels
// fill labels of the layout, and sizes the panel by the number of rows.
void LongPressPopLayer::showLoveDetail(const JsonCore::Array& list)
{
    hideAllPanels();
    TDNode* panel = requiredNodeAtPath(kLongPressPopView, this, {kLovePanel});
    if (panel == nullptr) {
        return;
    }
    panel->setVisible(true);
    float offset = 50;
    for (auto it = list.getBegin(); it != list.getEnd(); ++it) {
        const JsonCore::Value& love = tableEntry(LovesTable, "affection", stringOf(*it, "love"));
        const bool active = intOf(*it, "lock_state") == 2;
        TDNode* row = TDNode::create();
        row->setAnchorPoint(TDPoint(0, 0));
        row->setPosition(TDPoint(-130, 190 - offset));
        panel->addChild(row);
        // Advanced before the label check, so a row whose labels fail keeps its place and the next
        // is not drawn over it. The rows lie at y 140, 110, 80 and so on.
        offset += 30;

        tide::TDSprite* star =
            tide::TDSprite::createWithFile(active ? "res/tdb/tdbResources/30_xingli/30_xingli_wujiaoxing.png"
                                                  : "res/tdb/tdbResources/30_xingli/30_xingli_huiwujiaoxing.png");
        if (star != nullptr) {
            star->setScale(active ? 0.4f : 0.5f);
            star->setPosition(TDPoint(0, 0));
            star->setAnchorPoint(TDPoint(0, 0.5f));
            row->addChild(star);
        }
        const std::string nameText = lookUpText(stringOf(love, "name")) + ":";
        tide::TDLabelTTF* name = tide::TDLabelTTF::createWithString(nameText.c_str(), kLoveFont, 20);
        tide::TDLabelTTF* description =
            tide::TDLabelTTF::createWithString(lookUpText(stringOf(love, "desc")).c_str(), kLoveFont, 20);
        if (name == nullptr || description == nullptr) {
            continue;
        }
        name->setPosition(TDPoint(30, 0));
        name->setAnchorPoint(TDPoint(0, 0.5f));
        description->setPosition(TDPoint(name->getContentSize().width + 30, 0));
        description->setAnchorPoint(TDPoint(0, 0.5f));
        name->setColor(active ? kGreen : kWhite);
        description->setColor(kWhite);
        row->addChild(name);
        row->addChild(description);
    }
    // Three rows give 50 + 3 * 30 + 50 = 190 high; an empty list gives 100.
    fitPanel(TDSize(490, offset + 50), kLovePanel);
}

void LongPressPopLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    if (getParent() != nullptr) {
        getParent()->reorderChild(this, kPopupZOrder);
    }
}

bool LongPressPopLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    // A touch anywhere closes the box, since its position is not looked at. The removal can
    // destroy the object, so no member may be used after it.
    removeFromParentAndCleanup(true);
    return true;
}

namespace {

// The box as a list shows it: beside a cell in the lower left, with a text.
TDNode* openLongPressFixture(TDNode* parent)
{
    LongPressPopLayer* popup = LongPressPopLayer::show(parent);
    if (popup == nullptr) {
        return nullptr;
    }
    TDNode* cell = TDNode::create();
    cell->setContentSize(TDSize(80, 80));
    cell->setPosition(TDPoint(200, 150));
    // The cell needs a parent for placeBeside to convert its corner to world coordinates; once the
    // box is placed the cell has done its work and is removed.
    parent->addChild(cell);
    popup->placeBeside(cell, 0);
    popup->showTextDetail("Gold buys ships, crews and favours in every port.");
    cell->removeFromParentAndCleanup(true);
    return popup;
}

}  // namespace

REGISTER_SCREEN(LongPressPopLayer, openLongPressFixture);
