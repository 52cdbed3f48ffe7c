/*
 * Lists the account's servers and hands the chosen id to the screen that opened it. On loading,
 * the default server fills the header, and the login data's server map is copied into an array,
 * sorted by status and laid out as cells. A cell's menu item carries its array index as a tag,
 * which is how a tap finds its server again, so the array must keep its order while the list
 * stands. The header button, the cells and Back all leave through close.
 */
#include "shell/login/ChooseServerLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameSound.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/scene/LoginSceneLoadData.h"

namespace {

// Three rows of 80 with two gaps of 7 take 254 of the 260 in height, so up to six servers fit
// before the list has to scroll. Across, two cells of 330 take 660 of the 700.
const tide::TDSize kListSize(700, 260);
const tide::TDPoint kListPosition(110, 95);
constexpr float kListSpacing = 7;
const tide::TDSize kRowSize(700, 80);
constexpr float kCellMargin = 20;
// The width of a "0_denglu_fwq" cell: the second column stands one cell to the right.
constexpr float kCellWidth = 330;
// A server's name stays on its button, right of its status mark.
constexpr float kChooseServerServerNameWidth = 140.0f;

// Fills a server node (the header, or a cell's child 0) with a server entry.
void fillServerNode(tide::TDNode* node, const JsonCore::Value& server)
{
    if (node == nullptr) {
        return;
    }
    const RecordView entry(server);
    // Children 2 and 4 take nothing from the entry, so both are hidden whatever the server.
    setVisibleAtPath(node, {2}, false);
    setVisibleAtPath(node, {4}, false);
    if (auto* name = nodeAtPath<tide::TDLabelTTF>(node, {3})) {
        name->setString(entry["name"].asText().c_str());
        // Fitted after the text is set, since the width to fit is that of the new name.
        fitNodeWidth(name, kChooseServerServerNameWidth);
    }
    // A status without its mark shows none.
    setVisibleAtPath(node, {1, entry["status"].asInt()}, true);
}

}  // namespace

void ChooseServerLayer::bindings(Bindings<ChooseServerLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("ListFrame", {0, 1});
    b.member("RecommendLoginTitle", &ChooseServerLayer::m_recommendTitle);
    b.member("LastLoginTitle", &ChooseServerLayer::m_lastTitle);
    b.member("CurServerNode", &ChooseServerLayer::m_curServerNode);
    b.member("ChooseCurServerButton", &ChooseServerLayer::m_curServerButton);
    b.member("BackButton", &ChooseServerLayer::m_backButton);
    b.menu("ChooseCurServerBtn", &ChooseServerLayer::onChooseCurrentServer);
    b.menu("ChooseListServerBtn", &ChooseServerLayer::onChooseListServer);
    b.control("BackBtn", &ChooseServerLayer::onBack);
}

void ChooseServerLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Without the frame serverList stays null: the header and Back still work, and the methods
    // that use the list test for it first.
    if (tide::TDNode* frame = pathNode("ListFrame")) {
        serverList = HGVList::create();
        serverList->setContentSize(kListSize);
        serverList->setItemSpacing(kListSpacing);
        serverList->setPosition(kListPosition);
        // Rows beyond the list's height are cut at its edge instead of being drawn over the rest
        // of the page.
        serverList->setClipEnabled(true);
        serverList->setScrollBar(nullptr);
        frame->addChild(serverList);
    }

    const LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const DefaultServer picked = pickDefaultServer(*login);
    hasDefault = picked.found;
    if (picked.found) {
        defaultServerId = picked.id;
        // The title says why this server is offered: the last one entered, or the recommended one.
        setNodeVisible(picked.lastEntered ? m_lastTitle.get() : m_recommendTitle.get(), true);
        // An id that is not in the list leaves the header as the layout has it.
        if (const JsonCore::Value* server = findServer(*login, defaultServerId)) {
            fillServerNode(m_curServerNode, *server);
        }
    }

    // The sort needs a sequence, so the map's values are copied out first; the login data itself
    // keeps its order.
    servers = JsonCore::Array();
    for (auto it = login->allServers.getBegin(); it != login->allServers.getEnd(); ++it) {
        servers.pushBack(it->second);
    }
    // Equal statuses keep their key order: a stable sort, so the list does not reshuffle.
    std::stable_sort(servers.getBegin(), servers.getEnd(), [](const JsonCore::Value& a, const JsonCore::Value& b) {
        // Lower statuses come first. In the fixture below, ids 1 to 5 have statuses 1, 2, 0, 1, 2,
        // so they are shown in the order 3, 1, 4, 2, 5.
        return RecordView(a)["status"].asInt() < RecordView(b)["status"].asInt();
    });
    fillServerList();
}

void ChooseServerLayer::fillServerList()
{
    if (serverList == nullptr) {
        return;
    }
    // The callback gets the index of a server, not of a row: five servers make three rows, the
    // last with one cell.
    buildGrid(serverList, static_cast<int>(servers.getSize()), GridShape{2, kRowSize, kCellWidth, kCellMargin},
              [this](int i) {
                  tide::TDNode* cell = loadTdbiNode(
                      kCellLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
                  if (cell == nullptr) {
                      return cell;
                  }
                  fillServerNode(nodeAtPath(cell, {0}), servers[static_cast<unsigned>(i)]);
                  // The tag goes on the menu item, not on the cell, because the item is the sender
                  // onChooseListServer receives.
                  if (tide::TDNode* item = nodeAtPath(cell, {0, 0, 0})) {
                      item->setTag(i);
                  }
                  return cell;
              });
}

// Claims the touch for this layer, so that a tap beside the buttons is not left to the login
// screen underneath.
bool ChooseServerLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ChooseServerLayer::onChooseCurrentServer(tide::TDObject* /*sender*/)
{
    // With no server listed there is no id to hand back: the button only closes.
    close(hasDefault ? defaultServerId : -1);
}

void ChooseServerLayer::onChooseListServer(tide::TDObject* sender)
{
    // A drag that ends over a cell is scrolling, not a choice, so it is dropped.
    if (serverList != nullptr && serverList->hasMoved()) {
        return;
    }
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    // A sender that is no node gets -1 and is turned away by the range test, together with any tag
    // outside the array.
    const int index = item != nullptr ? item->getTag() : -1;
    if (index < 0 || static_cast<unsigned>(index) >= servers.getSize()) {
        tide::logMessage("ChooseServerLayer: a cell with index %d has no server", index);
        return;
    }
    close(RecordView(servers[static_cast<unsigned>(index)])["server_id"].asInt());
}

void ChooseServerLayer::onBack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    close(-1);
}

// The result is handed over before the timeline plays, so the opener already shows the new server
// while this screen is leaving. The login screen keeps its selected server when it receives -1.
void ChooseServerLayer::close(int chosenServerId)
{
    playSoundEffect("sound_008.mp3", false);
    handResult(ServerListClosed{chosenServerId});
    leaveWithTimeline("out");
}

namespace {

// Five servers over three rows, the recommended one in the header.
tide::TDNode* openServerFixture(tide::TDNode* parent)
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    // Empties the shared server map first, so that the screen shows just these five, whatever was
    // loaded before.
    login->allServers = JsonCore::Object();
    const char* names[] = {"Saltmarsh Quay", "Lantern Reach", "Gull Point", "Tidewater", "Old Anchorage"};
    for (int id = 1; id <= 5; ++id) {
        JsonCore::Value server{JsonCore::Object()};
        server["server_id"] = JsonCore::Value(id);
        server["name"] = JsonCore::Value(names[id - 1]);
        server["status"] = JsonCore::Value(id % 3);
        login->allServers[std::to_string(id)] = server;
    }
    login->recommendedServerId = 2;
    return openScreen<ChooseServerLayer>(parent);
}

}  // namespace

REGISTER_SCREEN(ChooseServerLayer, openServerFixture);
