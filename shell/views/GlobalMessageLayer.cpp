/*
 * Scrolls the first entry of the player record's broadcast queue across the scene as one line of
 * labels, then drops it and goes on to the next. showNextMessage builds a line container, fills it
 * by the entry's type and runs one action sequence on it; the end of that sequence calls
 * onMessageScrolled, which shortens the queue and calls showNextMessage again. The loop ends at an
 * empty queue and has to be started anew from outside, which GlobalMessageTicker offers to the
 * player record.
 */
#include "shell/views/GlobalMessageLayer.h"

#include "base/TDLog.h"
#include "data/ArenaTables.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "data/TextMap.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/layouts/TDScissorClip.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenLayer.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/StartupDoors.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"

using record_reading::arrayOf;
using record_reading::intOf;
using record_reading::memberOf;
using record_reading::objectOf;
using record_reading::stringOf;
using tide::TDNode;
using tide::TDPoint;

namespace {

// Not an owner: the scene holds the layer as its child, and the destructor resets this pointer, so
// a later request builds a new ticker on the scene then running.
GlobalMessageLayer* g_sharedTicker = nullptr;

constexpr char kStripFile[] = "res/tdb/tdbResources/fx_par/31_hei_beijing.png";
constexpr int kTickerZOrder = 10000;
constexpr int kArenaNews = 2;
constexpr int kSummonNews = 1;
constexpr int kMainCitySceneKind = 4;
constexpr float kLineStartX = 960;
constexpr float kLineY = 530;
constexpr float kLabelY = 14;
constexpr float kFontSize = 30;
constexpr int kPointsPerSecond = 30;
constexpr float kWaitBetweenLines = 5;

const JsonCore::Array& broadcastQueue()
{
    return PlayerLoadData::sharedPlayerLoadData()->record.broadcasts;
}

// The card row of the key, or null after a log line.
const CardRow* newsCardRow(const std::string& key)
{
    const CardRow* row = CardTable.find(key);
    if (row == nullptr) {
        tide::logMessage("news ticker: no card row for key '%s'", key.c_str());
    }
    return row;
}

std::string textOfNamedEntry(const JsonCore::Object& table, const std::string& key)
{
    auto found = table.find(key);
    return found != table.getEnd() ? lookUpText(stringOf(found->second, "name")) : std::string();
}

}  // namespace

GlobalMessageLayer* GlobalMessageLayer::sharedGlobalMessageLayer()
{
    if (g_sharedTicker != nullptr) {
        return g_sharedTicker;
    }
    tide::TDScene* scene = tide::TDDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        tide::logMessage("news ticker: no running scene to show on");
        return nullptr;
    }
    GlobalMessageLayer* layer = create();
    if (layer == nullptr) {
        return nullptr;
    }
    g_sharedTicker = layer;
    scene->addChild(layer, kTickerZOrder);
    return layer;
}

GlobalMessageLayer* GlobalMessageLayer::create()
{
    auto* layer = new GlobalMessageLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GlobalMessageLayer::~GlobalMessageLayer()
{
    // A layer from create() can die while the shared one lives, so the pointer is cleared only by
    // the layer it names.
    if (g_sharedTicker == this) {
        g_sharedTicker = nullptr;
    }
}

bool GlobalMessageLayer::init()
{
    if (!tide::TDLayer::init()) {
        return false;
    }
    m_strip = tide::extension::TDScale9Sprite::create(kStripFile);
    if (m_strip == nullptr) {
        // The lines still scroll, only without their backdrop.
        tide::logMessage("news ticker: the strip %s cannot be read", kStripFile);
        return true;
    }
    m_strip->setPreferredSize(tide::TDSize(530, 65));
    m_strip->setAnchorPoint(TDPoint(0, 0));
    m_strip->setPosition(TDPoint(245, 530));
    m_strip->setOpacity(50);
    addChild(m_strip);
    m_strip->setVisible(false);
    return true;
}

void GlobalMessageLayer::visit()
{
    // The clip object has to live until the children are drawn, hence a named local; 255 + 520
    // puts the right edge at 775, where the strip ends too.
    tide::extension::TDScissorClip clip(tide::TDRect(255, 0, 520, 640));
    tide::TDLayer::visit();
}

// Needs m_line, so showNextMessage makes the container before any text. The x counts inside the
// container, so a second label can follow the first and both move together.
tide::TDLabelTTF* GlobalMessageLayer::addLabel(const std::string& text, float x)
{
    tide::TDLabelTTF* label = tide::TDLabelTTF::create();
    if (label == nullptr) {
        return nullptr;
    }
    label->setFontSize(kFontSize);
    label->setString(text.c_str());
    label->setAnchorPoint(TDPoint(0, 0));
    label->setPosition(TDPoint(x, kLabelY));
    m_line->addChild(label);
    return label;
}

namespace {

// A label that could not be made counts as width 0, so the line still runs its sequence and its
// broadcast still leaves the queue.
float widthOf(const TDNode* label)
{
    return label != nullptr ? label->getContentSize().width : 0;
}

}  // namespace

std::string GlobalMessageLayer::awardsText(const JsonCore::Array& awards)
{
    std::string text;
    for (auto it = awards.getBegin(); it != awards.getEnd(); ++it) {
        const std::string& type = stringOf(*it, "type");
        const std::string& key = stringOf(*it, "key");
        std::string part;
        switch (classifyAwardType(type)) {
            case kAwardKindCard:
                if (const CardRow* row = newsCardRow(key)) {
                    part = std::to_string(row->quality) + lookUpText("@common_news_1") + lookUpText(row->name);
                } else {
                    part = lookUpText("@common_news_1");
                }
                break;
            case kAwardKindItem:
                part = textOfNamedEntry(ItemTable, key);
                break;
            case kAwardKindResource:
                part = textOfNamedEntry(ItemResourcesTable, type);
                break;
            default:
                // This goes on to the next award, so an unknown kind leaves no lone count in the
                // text.
                continue;
        }
        // An item named Sword with num 3 adds "Swordx3" and four spaces, which part it from the
        // next award.
        text += part + "x" + std::to_string(intOf(*it, "num")) + "    ";
    }
    return text;
}

std::string GlobalMessageLayer::arenaNewsText(const JsonCore::Value& data)
{
    auto arenas = ArenaConfigTable.find("arenas");
    const JsonCore::Object& arenaTable =
        arenas != ArenaConfigTable.getEnd() ? arenas->second.getObject() : JsonCore::sharedEmptyObject();
    std::string text = lookUpText("@arena_news");
    // The order of this list fixes the placeholder numbers: {0} the player, {1} the arena, {2} the
    // rank, {3} the awards. Reordering it would misplace the values in the text.
    formatPlaceholders(text, {stringOf(data, "player_name"), textOfNamedEntry(arenaTable, stringOf(data, "arena_key")),
                              std::to_string(intOf(data, "rank")), awardsText(arrayOf(data, "award_list"))});
    return text;
}

std::string GlobalMessageLayer::summonNewsText(const JsonCore::Value& data)
{
    std::string text = lookUpText("@summon_news");
    formatPlaceholders(text, {stringOf(data, "player_name")});
    return text;
}

void GlobalMessageLayer::showNextMessage()
{
    m_line = TDNode::create();
    m_line->setAnchorPoint(TDPoint(0, 1));
    m_line->setPosition(TDPoint(kLineStartX, kLineY));
    addChild(m_line);
    const JsonCore::Array& queue = broadcastQueue();
    if (queue.isEmpty()) {
        return;
    }
    if (!m_shown) {
        m_shown = true;
        logScreenShown(typeid(*this));
    }
    const JsonCore::Value entry = queue[0];
    const JsonCore::Value& data = memberOf(entry, "data");
    int width = 0;
    switch (intOf(entry, "type_id")) {
        case kArenaNews:
            setNodeVisible(m_strip, true);
            width = static_cast<int>(widthOf(addLabel(arenaNewsText(data), 0)));
            break;
        case kSummonNews: {
            setNodeVisible(m_strip, true);
            // Two labels, since only the name takes the quality colour. With a first label 200
            // wide the name starts at x 200; if it is 90 wide, the line counts as 290.
            const float first = widthOf(addLabel(summonNewsText(data), 0));
            const CardRow* row = newsCardRow(stringOf(data, "card_key"));
            tide::TDLabelTTF* name = addLabel(row != nullptr ? lookUpText(row->name) : std::string(), first);
            if (row != nullptr && name != nullptr) {
                name->setColor(qualityColor(row->quality));
            }
            width = static_cast<int>(first + widthOf(name));
            break;
        }
        // An unknown type shows nothing but must not block the queue: with width 0 the move takes
        // no time, and after the wait the entry is dropped like the others.
        default:
            break;
    }
    // The move time comes from the text width alone, in whole seconds since both operands are
    // ints: 290 / 30 gives 9. The end point -width brings the line's right end to x 0, left of the
    // clip window. The strip goes before the wait, the entry after it.
    m_line->runAction(tide::TDSequence::create(
        tide::TDMoveTo::create(static_cast<float>(width / kPointsPerSecond), TDPoint(-width, kLineY)),
        tide::TDCallFuncN::create(this, callfuncN_selector(GlobalMessageLayer::hideStrip)),
        tide::TDDelayTime::create(kWaitBetweenLines),
        tide::TDCallFuncN::create(this, callfuncN_selector(GlobalMessageLayer::onMessageScrolled)), nullptr));
}

void GlobalMessageLayer::hideStrip(TDNode* sender)
{
    setNodeVisible(m_strip, false);
}

void GlobalMessageLayer::onMessageScrolled(TDNode* sender)
{
    // Dropped before the queue is read, or showNextMessage would find the same entry in front and
    // scroll it again.
    progress_record::dropShownBroadcast();
    const JsonCore::Array& queue = broadcastQueue();
    if (queue.isEmpty()) {
        return;
    }
    if (sender != nullptr) {
        // Cleared before the removal, so that m_line does not point at a removed container.
        if (sender == m_line) {
            m_line = nullptr;
        }
        sender->removeFromParentAndCleanup(true);
    }
    showNextMessage();
}

bool GlobalMessageTicker::isMainCityCurrent() const
{
    return door<SceneFlowDoor>()->currentSceneKind() == kMainCitySceneKind;
}

// Without a running scene there is no ticker and nothing happens; the broadcast stays queued, as
// it is dropped in onMessageScrolled.
void GlobalMessageTicker::showNextMessage()
{
    if (GlobalMessageLayer* ticker = GlobalMessageLayer::sharedGlobalMessageLayer()) {
        ticker->showNextMessage();
    }
}

void installNewsTicker()
{
    // Static because the player record is handed its address and may call it long after this
    // function returns.
    static GlobalMessageTicker ticker;
    setNewsTicker(&ticker);
}

namespace {

// The ticker as the city shows it: an arena result scrolling in from the right.
TDNode* openTickerFixture(TDNode* parent)
{
    // A look-up of a missing key holds it with an empty text, so an empty text is a missing one.
    std::string& news = textMap["@arena_news"];
    if (news.empty()) {
        news = "{0} #{2}";
    }
    installTextMapLookup();
    JsonCore::Value entry;
    entry["type_id"] = kArenaNews;
    entry["data"]["player_name"] = "Ana";
    entry["data"]["rank"] = 1;
    JsonCore::Array queue;
    queue.pushBack(entry);
    // The queue has to be filled before showNextMessage, which reads its front at once. With the
    // fallback text the line reads "Ana #1".
    progress_record::replaceBroadcasts(std::move(queue));
    GlobalMessageLayer* ticker = GlobalMessageLayer::create();
    if (ticker == nullptr) {
        return nullptr;
    }
    parent->addChild(ticker, kTickerZOrder);
    ticker->showNextMessage();
    return ticker;
}

REGISTER_SCREEN(GlobalMessageLayer, openTickerFixture);

}  // namespace
