/*
 * Draws the sea map of one room grade and turns taps on its islands into information pop-ups. The
 * rooms come first with the screen's arguments and later with "island.get_list" replies; either
 * way they are cut to the map's size, kept in m_rooms and drawn by refreshIslands through
 * drawRoom. For the player's own island that drawing also sets the capture end and the island's
 * number, which a repeating tick reads to write the countdown. While the capture effect plays,
 * m_showGarrisonMark is false and keeps that tick from showing the garrison mark. A tap goes from
 * the sea through onTap, which searches the same rooms, to openIslandInfo.
 */
#include "screens/pvp/LoadAllIslandLayer.h"

#include <array>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouch.h"
#include "engine/core/TDUserDefault.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "foundation/GameUtils.h"
#include "screens/pvp/ContestIslandLayer.h"
#include "screens/pvp/ContestIslandPopInfoLayer.h"
#include "screens/pvp/IslandNotices.h"
#include "screens/pvp/IslandRules.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"

namespace {

using island_rules::islandNumberOf;
using island_rules::roomOfIsland;

// The islands under the sea, and the parts of an island's look.
constexpr int kSeaTag = 0;
// These tags chain into paths: {0, 30, 7} leads from the map to island 7, and from there {7, 0,
// type} leads to the look drawn for an offer type.
constexpr int kIslandsTag = 30;
constexpr int kLooksTag = 0;
constexpr int kFreeMark = 0;
constexpr int kCountdown = 1;
constexpr int kHeldMark = 2;
constexpr int kEnemyHeldMark = 3;
constexpr int kGarrisonMark = 4;
// Its child 0 holds the rectangle that onTap tests. drawRoom hides this part, yet taps still work,
// since the test reads place and scale and not visibility.
constexpr int kHitArea = 5;
// The capture effect, drawn a little under the island's middle.
const char* const kCaptureSheet = "fx_lvup_build.sprites";
const char* const kCaptureAnimation = "fx_lvup_build.hanims";
const tide::TDPoint kCaptureEffectPlace(0, -40);

// The map of the demo's first grade, with one island of each kind of room.
tide::TDNode* openIslandMapFixture(tide::TDNode* parent)
{
    JsonCore::Value rooms;
    rooms.loadFromString(R"([{"room_id": "1", "status": 0},
                             {"room_id": "2", "status": 1, "capture_second": 600},
                             {"room_id": "3", "status": 2, "capture_name": "Orla Vane", "enmity_uid": "20417",
                              "card_status": 1}])");
    return openScreen<LoadAllIslandLayer>(parent, LoadAllIslandLayer::Args{rooms.getArray(), "copper"});
}

// Names of the islands, for tests and tap scripts: "Island1" to "Island30".
const std::array<std::string, island_rules::kIslandsPerMap>& islandNames()
{
    // Built once and kept for the whole run, so the c_str() pointers that bindings passes on stay
    // valid. Island n stands at index n - 1.
    static const std::array<std::string, island_rules::kIslandsPerMap> names = [] {
        std::array<std::string, island_rules::kIslandsPerMap> built;
        for (int n = 1; n <= island_rules::kIslandsPerMap; ++n) {
            built[static_cast<unsigned>(n - 1)] = "Island" + std::to_string(n);
        }
        return built;
    }();
    return names;
}

}  // namespace

// ---- the sea ----

IslandSeaLayer* IslandSeaLayer::create()
{
    auto* sea = new IslandSeaLayer();
    // A failed init gives back the reference that new took and the caller gets null; on success
    // the autorelease pool takes that reference over.
    if (!sea->init()) {
        sea->release();
        return nullptr;
    }
    sea->autorelease();
    return sea;
}

void IslandSeaLayer::tdTouchesEnded(tide::TDSet* touches, tide::TDEvent* event)
{
    // A lift is a tap when a single touch is tracked and its travel stayed under the click limit.
    // Both are read before the base class handles the end of the touch, and the base call follows
    // whether or not a tap was told.
    tide::TDArray* tracked = getTouches();
    if (m_onTap && getTouchDistance() < getMaxTouchDistanceToClick() && tracked != nullptr && tracked->count() == 1) {
        auto* touch = static_cast<tide::TDTouch*>(tracked->objectAtIndex(0));
        m_onTap(touch->getLocation());
    }
    TDLayerPanZoom::tdTouchesEnded(touches, event);
}

tide::TDNode* IslandSeaLayerLoader::createNode(tide::TDNode* /*parent*/, tide::extension::TDBReader* /*reader*/)
{
    return IslandSeaLayer::create();
}

// ---- the map ----

namespace {

// The map's island n is the room in place n of the list, so a longer list is cut there (with a
// line) rather than drawn and searched room by room on every tap.
JsonCore::Array roomsOfMap(const JsonCore::Array& rooms)
{
    const unsigned islands = static_cast<unsigned>(island_rules::kIslandsPerMap);
    if (rooms.getSize() <= islands) {
        return rooms;
    }
    tide::logMessage("%s: \"island.get_list\" lists %u rooms; the map shows the first %u", LoadAllIslandLayer::kView,
                     rooms.getSize(), islands);
    JsonCore::Array kept;
    // Entries are kept from the front in their order, so of 34 rooms the last four are dropped.
    for (unsigned i = 0; i < islands; ++i) {
        kept.pushBack(rooms[i]);
    }
    return kept;
}

}  // namespace

void LoadAllIslandLayer::bindings(Bindings<LoadAllIslandLayer>& b)
{
    b.member("IslandSea", &LoadAllIslandLayer::m_sea);
    b.observe(island_notices::kIslandRoomsStale, &LoadAllIslandLayer::onRoomsStale);
    for (int n = 1; n <= island_rules::kIslandsPerMap; ++n) {
        b.path(islandNames()[static_cast<unsigned>(n - 1)].c_str(), {kSeaTag, kIslandsTag, n});
    }
}

void LoadAllIslandLayer::registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
{
    GameLayer<LoadAllIslandLayer>::registerLoaders(library);
    library->registerTDNodeLoader("IslandSeaLayer", IslandSeaLayerLoader::create());
}

tide::extension::TDLayerPanZoom* LoadAllIslandLayer::sea() const
{
    return m_sea.get();
}

void LoadAllIslandLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Held in a member, as each accepted reply puts its own list in place of the one the screen
    // opened with.
    m_rooms = roomsOfMap(args().rooms);
    m_offer = args().offer;
    if (m_sea != nullptr) {
        const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
        m_sea->setPanBoundsRect(tide::TDRect(0, 0, window.width, window.height));
        m_sea->setAnchorPoint(tide::TDPoint(0, 0));
        // Both limits must be set before onEnter restores the saved scale, which relies on the sea
        // to clamp it.
        m_sea->setMinScale(kMinScale);
        m_sea->setMaxScale(kMaxScale);
        // The callback holds the map by a bare pointer, so the map must outlive the touches its
        // sea still receives.
        m_sea->setOnTap([this](const tide::TDPoint& tap) { onTap(tap); });
    } else {
        tide::logMessage("%s: the layout has no sea; the map neither pans nor opens islands", kView);
    }
    refreshIslands();
    RefreshBinder::attach(this, [this] { updateCaptureCountdown(); });
}

void LoadAllIslandLayer::onEnter()
{
    GameLayer<LoadAllIslandLayer>::onEnter();
    if (m_sea == nullptr) {
        return;
    }
    // Scale is restored before position, because how far the sea can move within its bounds
    // depends on how large it is drawn.
    tide::TDUserDefault* defaults = tide::TDUserDefault::sharedUserDefault();
    // The sea clamps both: a missing scale reads 0 and becomes the smallest.
    m_sea->setScale(defaults->getFloatForKey("Island_Scale"));
    // The saved point is in window coordinates, while setPosition expects the space of the sea's
    // parent, hence the conversion.
    const tide::TDPoint saved(defaults->getFloatForKey("Island_XPos"), defaults->getFloatForKey("Island_YPos"));
    m_sea->setPosition(convertToNodeSpace(saved));
}

// The grade is read from the panel at the moment of asking, so a change of grade there takes
// effect with the next request. The parameters go by position: grade first, then offer.
void LoadAllIslandLayer::requestIslandList()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_panel != nullptr ? m_panel->grade() : island_rules::kLowestGrade));
    params.pushBack(JsonCore::Value(m_offer));
    sendRequest("island.get_list", params, &LoadAllIslandLayer::onIslandList);
}

void LoadAllIslandLayer::onRoomsStale(tide::TDObject* /*object*/)
{
    requestIslandList();
}

void LoadAllIslandLayer::onIslandList(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<LoadAllIslandLayer>();
    // A refused reply ends here, with the rooms and marks held so far left as they were.
    if (!replies.accept(response, this)) {
        return;
    }
    const RecordView reply(replyData(response));
    m_rooms = roomsOfMap(reply["room_list"].asArray());
    // Stored before the redraw, because showOwnMarks reads the garrison end from the panel and may
    // run during it. The reply gives seconds left; the panel keeps the moment they run out.
    if (m_panel != nullptr) {
        m_panel->setGarrisonEndTime(secondsFromNow(reply["garrison_cd"].asInt()));
    }
    refreshIslands();
}

tide::TDNode* LoadAllIslandLayer::lookOf(int islandNumber, int type)
{
    tide::TDNode* island = nodeAtPath(this, {kSeaTag, kIslandsTag, islandNumber});
    return nodeAtPath(island, {islandNumber, kLooksTag, type});
}

// Clears the state of the player's own island before drawing, since drawRoom sets it again just
// for a room with the own status. If the list has no such room, the end stays -1 and the tick does
// nothing; if it had two, the later one would count.
void LoadAllIslandLayer::refreshIslands()
{
    m_captureEndTime = -1;
    m_ownIsland = -1;
    m_showGarrisonMark = true;
    for (unsigned i = 0; i < m_rooms.getSize(); ++i) {
        drawRoom(m_rooms.getAt(i));
    }
}

void LoadAllIslandLayer::drawRoom(const JsonCore::Value& value)
{
    const RecordView room(value);
    const int island = islandNumberOf(room["room_id"]);
    if (island == 0) {
        tide::logMessage("%s: room \"%s\" is no island of the map; skipped", kView, room["room_id"].asText().c_str());
        return;
    }
    // A status the reply did not give was logged as it came: the island stays as laid out.
    if (room["status"].isNull()) {
        return;
    }
    // The look depends on the offer as well as on the room: the offer table's row for the pair
    // names the type, and the type is the tag of the look.
    tide::TDNode* look = lookOf(island, island_rules::offerRow(m_offer, room)["type"].asInt());
    if (look == nullptr) {
        tide::logMessage("%s: island %d has no look for room \"%s\"", kView, island, room["room_id"].asText().c_str());
        return;
    }
    look->setVisible(true);
    // The parts are hidden first, so marks of an earlier status do not linger after a redraw. The
    // free mark is missing here because the status test below sets it either way.
    for (int part : {kHitArea, kCountdown, kHeldMark, kEnemyHeldMark, kGarrisonMark}) {
        setVisibleAtPath(look, {part}, false);
    }
    const int status = room["status"].asInt();
    setVisibleAtPath(look, {kFreeMark}, status < island_rules::kRoomOwn);
    if (status == island_rules::kRoomOwn) {
        // capture_second is time already held, so what remains is the longest holding less that.
        // With a longest holding of 7200 seconds, say, and 600 held, the end lies 6600 seconds
        // from now.
        m_captureEndTime = secondsFromNow(island_rules::longestHolding(m_offer) - room["capture_second"].asInt());
        m_ownIsland = island;
        playCaptureEffect(look);
    } else if (status == island_rules::kRoomHeld) {
        // The enemy mark depends on enmity_uid being the player's own id; another id, or none,
        // gives the plain held mark.
        const bool enemy = room["enmity_uid"].asText() == playerRecord().roleId;
        setVisibleAtPath(look, {enemy ? kEnemyHeldMark : kHeldMark}, true);
        setVisibleAtPath(look, {kGarrisonMark}, room["card_status"].asInt() == 1);
    } else if (status > island_rules::kRoomHeld) {
        // Beyond the held status, the number itself serves as the tag of the part to show.
        setVisibleAtPath(look, {status}, true);
    }
}

// Plays the effect over the player's island and leaves the countdown and garrison marks hidden
// until it ends. The marks come back through onCaptureEffectEnd, or at once when the effect cannot
// be loaded.
void LoadAllIslandLayer::playCaptureEffect(tide::TDNode* look)
{
    std::string sheet;
    std::string animation;
    getResFullPath(sheet, kCaptureSheet, "anim/");
    getResFullPath(animation, kCaptureAnimation, "anim/");
    auto* effect = new tide::extension::TDHierarchiesSprite();
    if (!effect->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "res/anim/")) {
        effect->release();
        // Without the effect the island shows at once what its end would show.
        tide::logMessage("%s: no capture effect %s; the holding shows at once", kView, sheet.c_str());
        showOwnMarks(look);
        return;
    }
    effect->autorelease();
    tide::TDArray* steps = tide::TDArray::create();
    // If the sheet has no "run" animation, the sequence holds the callback alone, so the marks
    // still appear and the sprite is still removed.
    if (auto* run = tide::extension::TDHierarchiesAnimate::create("run", effect->getAnimation())) {
        steps->addObject(run);
    }
    steps->addObject(tide::TDCallFuncN::create(this, callfuncN_selector(LoadAllIslandLayer::onCaptureEffectEnd)));
    effect->runAction(tide::TDSequence::createWithArray(steps));
    effect->setPosition(kCaptureEffectPlace);
    look->addChild(effect);
    // From here the tick may not show the garrison mark; showOwnMarks lifts the hold.
    m_showGarrisonMark = false;
}

void LoadAllIslandLayer::onCaptureEffectEnd(tide::TDNode* sprite)
{
    // Fetched before the sprite is removed, as the sprite is the one link from this callback to
    // its look.
    tide::TDNode* look = sprite->getParent();
    // A later redraw has started over: its own effect decides the marks.
    if (!m_showGarrisonMark) {
        showOwnMarks(look);
    }
    sprite->removeFromParentAndCleanup(true);
}

// Shows the countdown, and the garrison mark if at least one second of garrison time is left. An
// end of 0 means no garrison, as when there is no panel.
void LoadAllIslandLayer::showOwnMarks(tide::TDNode* look)
{
    setVisibleAtPath(look, {kCountdown}, true);
    const int garrisonEnd = garrisonEndTime();
    setVisibleAtPath(look, {kGarrisonMark}, garrisonEnd >= 1 && secondsUntil(garrisonEnd) >= 1);
    m_showGarrisonMark = true;
}

void LoadAllIslandLayer::updateCaptureCountdown()
{
    if (m_captureEndTime < 0) {
        return;
    }
    const int left = secondsUntil(m_captureEndTime);
    // Room and look are looked up anew on each tick rather than kept, because a reply may have
    // replaced the list in between.
    const RecordView room = roomOfIsland(m_rooms, m_ownIsland);
    tide::TDNode* look = lookOf(m_ownIsland, island_rules::offerRow(m_offer, room)["type"].asInt());
    // The end time is kept after it has passed, so later ticks come through here and hide both
    // marks again until a redraw resets it.
    if (left < 1) {
        setVisibleAtPath(look, {kCountdown}, false);
        setVisibleAtPath(look, {kGarrisonMark}, false);
        return;
    }
    setNodeText(nodeAtPath(look, {kCountdown, 0}), formatCountdown(left));
    const int garrisonEnd = garrisonEndTime();
    // An end of 0 leaves the garrison mark as it stands. Otherwise the mark follows the time left,
    // except while the effect holds it back.
    if (garrisonEnd > 0) {
        setVisibleAtPath(look, {kGarrisonMark}, secondsUntil(garrisonEnd) > 0 && m_showGarrisonMark);
    }
}

int LoadAllIslandLayer::garrisonEndTime() const
{
    return m_panel != nullptr ? m_panel->garrisonEndTime() : 0;
}

// Tests the tap against the islands in list order and opens the first one hit, so where two areas
// overlap the earlier room wins. Rooms without an island number, island node or hit node are
// passed over.
void LoadAllIslandLayer::onTap(const tide::TDPoint& tap)
{
    if (m_sea == nullptr) {
        return;
    }
    const float scale = m_sea->getScale();
    for (unsigned i = 0; i < m_rooms.getSize(); ++i) {
        const RecordView room(m_rooms.getAt(i));
        const int island = islandNumberOf(room["room_id"]);
        tide::TDNode* islandNode = nodeAtPath(this, {kSeaTag, kIslandsTag, island});
        tide::TDNode* look = lookOf(island, island_rules::offerRow(m_offer, room)["type"].asInt());
        tide::TDNode* hit = nodeAtPath(look, {kHitArea, 0});
        if (island == 0 || islandNode == nullptr || hit == nullptr) {
            continue;
        }
        // The hit node's scale is the size of its rectangle; its content size does not count.
        const tide::TDPoint centre = hit->getParent()->convertToWorldSpace(hit->getPosition());
        // Three scales make the size: the hit node's, the sea's and the island's. A hit scale of
        // 120 by 80 on a sea at 0.5 and an island at 1 gives 60 by 40; centred on (300, 200), the
        // area starts at (270, 180). A scale set on a node in between would not be counted in the
        // size.
        const float width = hit->getScaleX() * scale * islandNode->getScaleX();
        const float height = hit->getScaleY() * scale * islandNode->getScaleY();
        const tide::TDRect area(centre.x - width / 2, centre.y - height / 2, width, height);
        if (area.containsPoint(tap)) {
            openIslandInfo(island);
            return;
        }
    }
}

void LoadAllIslandLayer::openIslandInfo(int islandNumber)
{
    if (roomOfIsland(m_rooms, islandNumber).isNull()) {
        tide::logMessage("%s: island %d has no room in the list; no pop-up", kView, islandNumber);
        return;
    }
    // Over the panel, so the pop-up stays put while the sea pans.
    tide::TDNode* parent = m_panel != nullptr ? static_cast<tide::TDNode*>(m_panel) : static_cast<tide::TDNode*>(this);
    // The same fallback as in requestIslandList, so without a panel the pop-up gets the grade
    // whose rooms were asked for.
    const int grade = m_panel != nullptr ? m_panel->grade() : island_rules::kLowestGrade;
    openScreen<ContestIslandPopInfoLayer>(
        parent, ContestIslandPopInfoLayer::Args{m_rooms, islandNumber, m_offer, m_captureEndTime, grade});
}

REGISTER_SCREEN(LoadAllIslandLayer, openIslandMapFixture);
