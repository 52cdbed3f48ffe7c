/*
 * Shows one notice, its title in a label and its text in a scrolling list, from the two strings in
 * its arguments. Args::of() takes those strings out of a notice record, and the fixture registered
 * with the screen uses it on the first notice the player holds. The page reads nothing from the
 * record once it is open.
 */
#include "screens/activities/NoticeDetailLayer.h"

#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// Width of both the list and the text's line wrap, so lines break where the list ends; change them
// together.
constexpr float kTextWidth = 520;

// The first of the notices the player holds.
tide::TDNode* openNoticeDetailFixture(TDNode* parent)
{
    // With no notices the page opens with default arguments, an empty title and text, because
    // notices[0] needs an element.
    const JsonCore::Array& notices = RecordView(playerRecord().boardInfo)["base"]["base"].asArray();
    return openScreen<NoticeDetailLayer>(parent, notices.isEmpty() ? NoticeDetailLayer::Args()
                                                                    : NoticeDetailLayer::Args::of(notices[0]));
}

}  // namespace

NoticeDetailLayer::Args NoticeDetailLayer::Args::of(const JsonCore::Value& notice)
{
    return Args{RecordView(notice)["title_sc"].asText(), RecordView(notice)["board_sc"].asText()};
}

void NoticeDetailLayer::bindings(Bindings<NoticeDetailLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("TitleLabel", {0, 1});
    b.path("TextHolder", {0, 2});
    b.control("BackBtn", &NoticeDetailLayer::onBack);
}

void NoticeDetailLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setNodeText(pathNode("TitleLabel"), args().title);
    TDNode* holder = pathNode("TextHolder");
    m_list = holder != nullptr ? HGVList::create() : nullptr;
    if (m_list == nullptr) {
        // The title is already set by now, so a page without a list still shows it.
        return;
    }
    m_list->setContentSize(tide::TDSize(kTextWidth, 260));
    m_list->setPosition(tide::TDPoint(20, 5));
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    holder->addChild(m_list);
    tide::TDLabelTTF* text = tide::TDLabelTTF::createWithString(args().text.c_str(), "Helvetica", 22);
    if (text != nullptr) {
        text->setColor(tide::tdColor3B{0, 0, 0});
        // Height 0 lets the label grow as tall as the wrapped text needs. Past the list's 260 the
        // text scrolls.
        text->setDimensions(tide::TDSize(kTextWidth, 0));
        text->setHorizontalAlignment(0);
        m_list->addItem(text);
    }
}

// Takes every touch offered to the page, so that the notice board under it does not react.
bool NoticeDetailLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void NoticeDetailLayer::onBack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Leaves through the layout's "out" timeline instead of closing at once.
    leaveWithTimeline("out");
}

REGISTER_SCREEN(NoticeDetailLayer, openNoticeDetailFixture);
