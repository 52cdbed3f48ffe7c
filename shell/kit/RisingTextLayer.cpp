/*
 * Shows short tips on a single overlay that is found again through a global pointer. init sets
 * that pointer and the destructor clears it, so the overlay may vanish with its scene and the next
 * request makes another. The requests for errors and awards only build a text and end in showText,
 * which puts a label and a background picture into a container node. The container carries the
 * pop-in, the wait and the removal, so a whole tip comes and goes as one.
 */
#include "shell/kit/RisingTextLayer.h"

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDRemove.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

// The layer on show, not retained: init sets it and the destructor clears it.
RisingTextLayer* g_layer = nullptr;

constexpr float kRisingTextFontSize = 30.0f;
constexpr int kLabelZ = 101;
constexpr int kBackgroundZ = 100;
constexpr float kCapInset = 25.0f;

// The text of the table row's "name" ("" when the row or its name is missing).
std::string nameOfRow(const JsonCore::Object& table, const std::string& key)
{
    const auto row = table.find(key);
    if (row == table.getEnd()) {
        return "";
    }
    const JsonCore::Object& members = row->second.getObject();
    const auto name = members.find("name");
    return name != members.getEnd() ? lookUpText(name->second.getString()) : "";
}

// The gain text of a resource shown without a key; "" for resources that have none.
std::string gainTextKey(const std::string& type)
{
    // Pairs of resource type and text key, searched in order by exact match.
    static const char* const kGains[][2] = {
        {"copper", "@pop_lootcopper"}, {"cash", "@pop_lootcash"},     {"rum", "@pop_lootrum"},
        {"honor", "@pop_loothonor"},   {"renown", "@pop_lootrenown"}, {"compass", "@pop_lootcompass"},
        {"energy", "@pop_lootenergy"}, {"mana", "@pop_lootmana"},
    };
    for (const auto& gain : kGains) {
        if (type == gain[0]) {
            return gain[1];
        }
    }
    return "";
}

}  // namespace

RisingTextLayer* RisingTextLayer::sharedRisingTextLayer()
{
    if (g_layer != nullptr) {
        return g_layer;
    }
    RisingTextLayer* layer = create();
    // Without a running scene nothing but the autorelease pool holds the new layer: it can be used
    // for the moment, and its destructor clears g_layer when the pool lets go.
    tide::TDScene* scene = tide::TDDirector::sharedDirector()->getRunningScene();
    if (scene != nullptr) {
        scene->addChild(layer, kZOrder);
    } else {
        tide::logMessage("RisingTextLayer: no running scene to show tips on");
    }
    return layer;
}

RisingTextLayer* RisingTextLayer::existingLayer()
{
    return g_layer;
}

RisingTextLayer* RisingTextLayer::create()
{
    auto* layer = new RisingTextLayer();
    layer->init();
    layer->autorelease();
    return layer;
}

RisingTextLayer::~RisingTextLayer()
{
    // A newer layer may have taken over the pointer in its own init; the end of an older one must
    // not clear it.
    if (g_layer == this) {
        g_layer = nullptr;
    }
}

bool RisingTextLayer::init()
{
    if (!ScreenLayer::init()) {
        return false;
    }
    // Whichever layer was initialised last is the shared one, also when it was made by create and
    // added by the caller.
    g_layer = this;
    setTouchEnabled(false);
    setContentSize(tide::TDDirector::sharedDirector()->getWinSize());
    return true;
}

tide::TDNode* RisingTextLayer::getTipContainer()
{
    return getChildByTag(kContainerTag);
}

void RisingTextLayer::showText(const std::string& text)
{
    const tide::TDSize size = getContentSize();
    tide::TDNode* container = getTipContainer();
    // The container is removed at the end of each tip, so it is usually made afresh here. Its
    // origin sits at the middle of the window, and the label and picture are placed around that
    // point.
    if (container == nullptr) {
        container = tide::TDNode::create();
        container->setPosition(tide::TDPoint(size.width / 2, size.height / 2));
        container->setAnchorPoint(tide::TDPoint(0, 0));
        addChild(container, kZOrder, kContainerTag);
    }
    if (tide::TDArray* children = container->getChildren(); children != nullptr && children->count() > 0) {
        auto* last = dynamic_cast<tide::TDRGBAProtocol*>(children->lastObject());
        if (last != nullptr && last->getOpacity() == 0) {
            container->removeAllChildrenWithCleanup(true);
        }
    }
    // A tip with its picture is two children, so the next tip clears it. A label that had no
    // picture is one child and stays, with the new one stacked under it; stacked below is
    // therefore 0 or 1.
    if (container->getChildrenCount() >= 2) {
        container->removeAllChildrenWithCleanup(true);
    }
    const float stacked = static_cast<float>(container->getChildrenCount());

    std::string shown = text;
    replaceLineBreakMarks(shown);
    tide::TDLabelTTF* label = tide::TDLabelTTF::createWithString(shown.c_str(), "", kRisingTextFontSize);
    if (label == nullptr) {
        tide::logMessage("RisingTextLayer: no label for the tip \"%s\"", shown.c_str());
        return;
    }
    const tide::TDSize labelSize = label->getContentSize();
    label->setColor(tide::tdColor3B{0, 0, 0});
    label->setAnchorPoint(tide::TDPoint(0, 0));
    // The anchor is the lower left corner, so half the size is taken off to centre the text on the
    // container's origin. With a label 30 high and one already there, y is -15 - 30 = -45.
    label->setPosition(tide::TDPoint(-labelSize.width / 2, -labelSize.height / 2 - labelSize.height * stacked));
    // The black label is the shadow of the coloured one drawn just above it.
    if (tide::TDLabelTTF* face = tide::TDLabelTTF::createWithString(shown.c_str(), "", kRisingTextFontSize)) {
        face->setColor(tide::tdColor3B{66, 12, 0});
        face->setAnchorPoint(tide::TDPoint(0, 0));
        face->setPosition(tide::TDPoint(-1, 1));
        label->addChild(face);
    }
    label->runAction(tide::TDSequence::create(tide::TDDelayTime::create(4.0f), tide::TDFadeOut::create(1.0f), nullptr));

    // Raises the container by as much as the new label was lowered: at 30 high, the new text is
    // centred in the window again and the earlier one moves up by 30.
    container->setPosition(tide::TDPoint(size.width / 2, size.height / 2 + labelSize.height * stacked));
    container->addChild(label, kLabelZ);

    // A missing picture (the cache has logged it) leaves the label alone on screen.
    tide::extension::TDScale9Sprite* background = nullptr;
    if (tide::TDTextureCache::sharedTextureCache()->addImage(kBackgroundImage) != nullptr) {
        background = tide::extension::TDScale9Sprite::create(kBackgroundImage);
    }
    if (background != nullptr) {
        const tide::TDSize region = background->getRegionSize();
        // Keeps a border of 25 on each side unstretched: a region of 100 by 60 leaves a middle of
        // 50 by 10 to stretch.
        background->setCapInsets(
            tide::TDRect(kCapInset, kCapInset, region.width - 2 * kCapInset, region.height - 2 * kCapInset));
        // For a text that measures nothing, the padding alone would still show as an 80 by 20
        // plate.
        background->setVisible(labelSize.width != 0 || labelSize.height != 0);
        // The padding is 40 at each side and 10 above and below, matched by the offsets of the
        // position. A label of 200 by 30 gets a plate of 280 by 50 at (-140, -25), centred like
        // the text.
        background->setPreferredSize(tide::TDSize(labelSize.width + 80, labelSize.height + 20));
        background->setAnchorPoint(tide::TDPoint(0, 0));
        background->setPosition(tide::TDPoint(label->getPosition().x - 40, label->getPosition().y - 10));
        container->addChild(background, kBackgroundZ);
    }

    // An earlier tip's removal must not cut the new one short.
    container->stopAllActions();
    // Growing from 0 to full size takes 0.05 s and the wait 2 s, so the tip is removed about 2.05
    // s after this call.
    container->setScale(0);
    container->runAction(tide::TDSequence::create(tide::TDScaleTo::create(kPopSeconds, 1.0f),
                                                  tide::TDDelayTime::create(kShowSeconds),
                                                  tide::extension::TDRemove::create(), nullptr));
}

void RisingTextLayer::showRequestError(GameServiceResponse* response, int errorCode)
{
    GameServiceRequest* request = response != nullptr ? response->getRequest() : nullptr;
    const std::string name = request != nullptr ? request->getName() : "";
    // Code 5 of a request named "shop" ends in "(shop:5)"; without a reply or request the name
    // stays blank and it ends in "(:5)".
    showText(lookUpText("@connect_error_7") + "(" + name + ":" + std::to_string(errorCode) + ")");
}

void RisingTextLayer::showAwards(const RecordView& awards, int shape)
{
    std::string text;
    auto append = [&text](const std::string& line) {
        // The break goes in only once there is text, so awards without a line at the start of the
        // array leave no blank lines above the first one named.
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    };
    if (shape == 0) {
        const unsigned count = awards.asArray().getSize();
        for (unsigned i = 0; i < count; ++i) {
            append(formatAwardLine(awards.at(i)));
        }
    } else if (shape == 1 || shape == 2) {
        append(formatAwardLine(awards));
    }
    showText(text);
}

std::string RisingTextLayer::formatAwardLine(const RecordView& award)
{
    const std::string type = award["type"].asText();
    const std::string key = award["key"].asText();
    const std::string number = std::to_string(award["num"].asCount());

    std::string line;
    // Each kind leaves a pattern in line, and the count is put in for "{0}" at the end. An item
    // named "Rope" with a num of 5 goes from "Rope x {0}" to "Rope x 5". A name not found in its
    // table leaves only " x 5".
    switch (classifyAwardType(type)) {
        case kAwardKindItem:
            line = nameOfRow(ItemTable, key) + " x {0}";
            break;
        case kAwardKindCard: {
            const CardRow* card = CardTable.find(key);
            line = (card != nullptr ? lookUpText(card->name) : std::string()) + " x {0}";
            break;
        }
        case kAwardKindResource:
            // A resource that comes with a key is named from the table, where the row is found by
            // type and not by that key. One without a key uses its whole gain text, and a type
            // missing from that list gives an empty line.
            if (!award["key"].isNull()) {
                line = nameOfRow(ItemResourcesTable, type) + " x {0}";
            } else {
                const std::string gain = gainTextKey(type);
                line = gain.empty() ? "" : lookUpText(gain);
            }
            break;
        default:
            break;
    }
    formatPlaceholders(line, {number});
    return line;
}

namespace {

tide::TDNode* openRisingTextFixture(tide::TDNode* parent)
{
    // create also makes this layer the shared one, so tips asked for while the fixture is open
    // appear on it.
    RisingTextLayer* layer = RisingTextLayer::create();
    parent->addChild(layer, RisingTextLayer::kZOrder);
    layer->showText("Harbour gates{n}open at dawn");
    return layer;
}

}  // namespace

REGISTER_SCREEN(RisingTextLayer, openRisingTextFixture);
