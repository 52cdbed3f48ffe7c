#include "shell/login/ChooseServerLayer.h"

#include <algorithm>

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/TDLog.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/common/GameSound.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/LoginLayer.h"
#include "shell/login/LoginRoad.h"
#include "state/player/RecordReading.h"
#include "state/scene/LoginSceneLoadData.h"

namespace {

constexpr int kControlsPriority = -17;
constexpr int kListPriority = -18;
const tide::TDSize kListSize(700, 260);
const tide::TDPoint kListPosition(110, 95);
constexpr float kListSpacing = 7;
const tide::TDSize kRowSize(700, 80);
constexpr float kCellMargin = 20;

void setVisibleChild(tide::TDNode* node, int tag, bool visible)
{
    if (tide::TDNode* child = node != nullptr ? node->getChildByTag(tag) : nullptr) {
        child->setVisible(visible);
    }
}

}  // namespace

void ChooseServerLayer::bindings(Bindings<ChooseServerLayer>& b)
{
    b.touch(TouchPriority::kPopUp);
    b.member("RecommendLoginTitle", &ChooseServerLayer::m_recommendTitle);
    b.member("LastLoginTitle", &ChooseServerLayer::m_lastTitle);
    b.member("CurServerNode", &ChooseServerLayer::m_curServerNode);
    b.member("ChooseCurServerButton", &ChooseServerLayer::m_curServerButton);
    b.member("BackButton", &ChooseServerLayer::m_backButton);
    b.menu("ChooseCurServerBtn", &ChooseServerLayer::onChooseCurrentServer);
    b.menu("ChooseListServerBtn", &ChooseServerLayer::onChooseListServer);
    b.control("BackBtn", &ChooseServerLayer::close);
}

void ChooseServerLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    if (m_backButton) {
        m_backButton->setTouchPriority(kControlsPriority);
    }
    if (m_curServerButton) {
        if (auto* menu = dynamic_cast<tide::TDLayer*>(m_curServerButton->getParent())) {
            menu->setTouchPriority(kControlsPriority);
        }
    }

    serverList = HGVList::create();
    serverList->setContentSize(kListSize);
    serverList->setItemSpacing(kListSpacing);
    serverList->setPosition(kListPosition);
    serverList->setClipEnabled(true);
    serverList->setScrollBar(nullptr);
    serverList->setHandlerPriority(kListPriority);
    tide::TDNode* frame = getChildByTag(0) != nullptr ? getChildByTag(0)->getChildByTag(1) : nullptr;
    if (frame != nullptr) {
        frame->addChild(serverList);
    } else {
        tide::logMessage("ChooseServerLayer: the layout has no list frame at 0/1; the list is not shown");
        serverList = nullptr;
    }

    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    const DefaultServer picked = pickDefaultServer(*login);
    hasDefault = picked.found;
    if (picked.found) {
        defaultServerId = picked.id;
        if (tide::TDSprite* title = picked.lastEntered ? m_lastTitle.get() : m_recommendTitle.get()) {
            title->setVisible(true);
        }
        if (const JsonCore::Value* server = findServer(*login, defaultServerId)) {
            fillServerNode(m_curServerNode, *server);
        }
    }

    servers = JsonCore::Array();
    for (auto it = login->allServers.getBegin(); it != login->allServers.getEnd(); ++it) {
        servers.pushBack(it->second);
    }
    // Equal statuses keep their key order: a stable sort, so the list does not reshuffle.
    std::stable_sort(servers.getBegin(), servers.getEnd(), [](const JsonCore::Value& a, const JsonCore::Value& b) {
        return record_reading::intOf(a, "status") < record_reading::intOf(b, "status");
    });
    fillServerList();
}

void ChooseServerLayer::fillServerNode(tide::TDNode* node, const JsonCore::Value& server)
{
    if (node == nullptr) {
        return;
    }
    setVisibleChild(node, 2, false);
    setVisibleChild(node, 4, false);
    if (auto* name = dynamic_cast<tide::TDLabelTTF*>(node->getChildByTag(3))) {
        name->setString(record_reading::stringOf(server, "name").c_str());
    }
    const int status = record_reading::intOf(server, "status");
    tide::TDNode* marks = node->getChildByTag(1);
    if (marks != nullptr && marks->getChildByTag(status) != nullptr) {
        marks->getChildByTag(status)->setVisible(true);
    }
    // A status without its mark shows none.
}

void ChooseServerLayer::fillServerList()
{
    if (serverList == nullptr) {
        return;
    }
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    const unsigned count = servers.getSize();
    unsigned i = 0;
    while (i < count) {
        tide::TDNode* row = tide::TDNode::create();
        row->setContentSize(kRowSize);
        for (int column = 0; column < 2 && i < count; ++column, ++i) {
            tide::TDNode* cell = loadTdbiNode(kCellLayout, this, library, nullptr);
            if (cell == nullptr) {
                // The server is skipped, not retried: the list still ends.
                continue;
            }
            cell->setPositionX(row->getPositionX() + cell->getContentSize().width * column + kCellMargin);
            row->addChild(cell);
            tide::TDNode* serverNode = cell->getChildByTag(0);
            fillServerNode(serverNode, servers[i]);
            auto* menu = dynamic_cast<tide::TDLayer*>(serverNode != nullptr ? serverNode->getChildByTag(0) : nullptr);
            if (menu != nullptr) {
                menu->setTouchPriority(kControlsPriority);
                if (tide::TDNode* item = menu->getChildByTag(0)) {
                    item->setTag(static_cast<int>(i));
                }
            }
        }
        serverList->addItem(row);
    }
}

bool ChooseServerLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ChooseServerLayer::onChooseCurrentServer(tide::TDObject* /*sender*/)
{
    // With no server listed there is no id to store: the button only closes.
    if (hasDefault) {
        LoginSceneLoadData::sharedLoginSceneLoadData()->selectedServerId = defaultServerId;
    }
    close();
}

void ChooseServerLayer::onChooseListServer(tide::TDObject* sender)
{
    if (serverList != nullptr && serverList->hasMoved()) {
        return;
    }
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    const int index = item != nullptr ? item->getTag() : -1;
    if (index < 0 || static_cast<unsigned>(index) >= servers.getSize()) {
        tide::logMessage("ChooseServerLayer: a cell with index %d has no server", index);
        return;
    }
    LoginSceneLoadData::sharedLoginSceneLoadData()->selectedServerId =
        record_reading::intOf(servers[static_cast<unsigned>(index)], "server_id");
    close();
}

void ChooseServerLayer::close(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    if (auto* login = dynamic_cast<LoginLayer*>(getParent())) {
        login->showCurrentServerName();
    }
    leaveWithTimeline("out");
}

namespace {

// Five servers over three rows, the recommended one in the header.
tide::TDNode* openServerFixture(tide::TDNode* parent)
{
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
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
