#include "screens/activities/ActivityNoticeLayer.h"

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/activities/ActivityLogonLayer.h"
#include "screens/activities/NoticeDetailLayer.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"

using tide::TDNode;

namespace {

constexpr float kTitleWidth = 250;
// A notice in full goes under the board's Close, which stays lit over it and answers there.
constexpr int kNoticeZ = 0;
constexpr int kCloseZ = 1;

// After the start-up notices: the card turn while turns are left. The start-up is over once
// it opens, or at once with no turn left; a card turn that does not load leaves it pending.
void continueStartup()
{
    if (startupNoticesPending == 0) {
        return;
    }
    if (RecordView(playerRecord().turnCard)["award_count"].asInt() < 1) {
        startupNoticesPending = 0;
        return;
    }
    if (openScreen<ActivityLogonLayer>(nullptr, OpenOptions().on(ScreenPlace::OnSceneInterface)) != nullptr) {
        startupNoticesPending = 0;
    }
}

}  // namespace

void ActivityNoticeLayer::bindings(Bindings<ActivityNoticeLayer>& b)
{
    b.path("ListHolder", {0, 2});
    b.path("CloseButton", {1});
    b.control("CloseBtn", &ActivityNoticeLayer::onClose);
    b.cellMenu("ViewNoticeListItem", &ActivityNoticeLayer::onViewNotice);
}

void ActivityNoticeLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    if (!args().atStartup) {
        m_keptBoard = RecordView(playerRecord().boardInfo)["base"]["base"].asArray();
    }
    TDNode* holder = pathNode("ListHolder");
    m_list = holder != nullptr ? HGVList::create() : nullptr;
    if (m_list == nullptr) {
        return;
    }
    m_list->setContentSize(tide::TDSize(520, 345));
    m_list->setPosition(tide::TDPoint(45, 20));
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    m_list->setItemSpacing(5);
    holder->addChild(m_list);
    // Only the rows in view are made: a start-up with thousands of notices opens at once.
    showGrid(m_list, static_cast<int>(notices().getSize()), GridShape{1, tide::TDSize(520, 64), 0, 0},
             [this](int index) { return makeRow(index); });
}

void ActivityNoticeLayer::onEnter()
{
    GameLayer::onEnter();
    // At start-up the first notice opens over the board, once the board stands on the scene:
    // read while the board's own layout is, it would lose its timelines.
    if (args().atStartup && !m_firstNoticeShown && !notices().isEmpty()) {
        m_firstNoticeShown = true;
        openNotice(0);
    }
}

TDNode* ActivityNoticeLayer::makeRow(int index)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const RecordView notice = RecordView(notices()).at(static_cast<unsigned>(index));
    setNodeText(nodeAtPath(row, {0, 1}), notice["date"].asText());
    if (auto* title = nodeAtPath<tide::TDLabelTTF>(row, {0, 2})) {
        title->setString(notice["title_sc"].asText().c_str());
        title->setDimensions(tide::TDSize(kTitleWidth, 0));
    }
    // Rows are numbered from 1.
    if (TDNode* button = requiredNodeAtPath(kView, row, {0, 4, 0})) {
        button->setTag(index + 1);
    }
    return row;
}

void ActivityNoticeLayer::onViewNotice(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || (m_list != nullptr && m_list->hasMoved())) {
        return;
    }
    const int row = button->getTag();
    if (row >= 1 && row <= static_cast<int>(notices().getSize())) {
        openNotice(row - 1);
    }
}

void ActivityNoticeLayer::openNotice(int index)
{
    // The notice is part of the board: the board's Close is drawn over it, so it is served ahead
    // of it too, and closes the board with its notice.
    if (TDNode* close = pathNode("CloseButton")) {
        reorderChild(close, kCloseZ);
    }
    openScreen<NoticeDetailLayer>(this, NoticeDetailLayer::Args::of(notices()[static_cast<unsigned>(index)]),
                                  OpenOptions().withTimeline("in").at(kNoticeZ));
}

void ActivityNoticeLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const bool atStartup = args().atStartup;
    closeNow();  // the board may be gone from here on
    if (atStartup) {
        continueStartup();
    }
}

REGISTER_SCREEN(ActivityNoticeLayer, nullptr);
