/*
 * Runs a feedback screen with two pages, one to write and send a question and one to read the
 * questions sent and their answers. The text label holds the question: the edit box takes its text
 * from there when editing begins and writes it back on return, and submitting reads the label. The
 * list tab only sends a request; its reply turns the page and sets up a grid that calls makeRow
 * for the rows in view. Closing plays the "out" timeline and then opens the settings page.
 */
#include "screens/tasks/GmQuestionLayer.h"

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/TextLookup.h"
#include "screens/tasks/FeedbackRows.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kSettingsPage[] = "SettingLayer";
constexpr int kAskPage = 0;
constexpr int kListPage = 1;
// Under a row: the reply mark 1, the asker's name 2, the text 3.
constexpr int kReplyMark = 1;
constexpr int kAskerName = 2;
constexpr int kRowText = 3;
const tide::TDSize kListSize(530, 325);
const tide::TDPoint kListPosition(-265, -162);
const tide::TDSize kRowSize(530, 60);
constexpr float kRowSpacing = 10;
const tide::TDPoint kEditBoxPosition(480, 320);
constexpr int kEditBoxFontSize = 20;

}  // namespace

void GmQuestionLayer::bindings(Bindings<GmQuestionLayer>& b)
{
    b.member("CentextLabel", &GmQuestionLayer::m_textLabel);
    b.member("TiwenButton", &GmQuestionLayer::m_askTab);
    b.member("SelectButton", &GmQuestionLayer::m_listTab);
    b.member("BugButton", &GmQuestionLayer::m_bugButton);
    b.member("JianyiButton", &GmQuestionLayer::m_suggestionButton);
    b.member("SubminButton", &GmQuestionLayer::m_submitButton);
    b.member("AskPage", &GmQuestionLayer::m_askPage);
    b.member("ListPage", &GmQuestionLayer::m_listPage);
    b.control("CloseBtn", &GmQuestionLayer::onClose);
    b.control("TiwenBtn", &GmQuestionLayer::onAskTab);
    b.control("SelectBtn", &GmQuestionLayer::onListTab);
    b.control("BugBtn", &GmQuestionLayer::onBug);
    b.control("JianyiBtn", &GmQuestionLayer::onSuggestion);
    b.control("SubmitBtn", &GmQuestionLayer::onSubmit);
}

void GmQuestionLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    TDNode* askPage = m_askPage.get();
    TDNode* listPage = m_listPage.get();
    m_pages = TabFrame::attach(this);
    if (m_pages != nullptr) {
        m_pages->addTab(kAskPage, [askPage] { return askPage; });
        m_pages->addTab(kListPage, [listPage] { return listPage; });
    }
    showAskTab();
}

void GmQuestionLayer::onAskTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showAskTab();
}

// Runs at loading and at each tap on the ask tab. Each time the kind falls back to "bug", while
// text already written stays in the label.
void GmQuestionLayer::showAskTab()
{
    chooseOfPair(m_askTab, m_listTab);
    if (m_pages != nullptr) {
        m_pages->choose(kAskPage);
    }
    selectBug();
    // The box is made once; later visits only bring back the one showList hid.
    if (m_editBox != nullptr) {
        m_editBox->setVisible(true);
        return;
    }
    if (m_textLabel == nullptr) {
        return;
    }
    m_editBox = GameEditBox::create(m_textLabel->getDimensions(), kEditBoxPosition);
    if (m_editBox == nullptr) {
        return;
    }
    m_editBox->setAnchorPoint(tide::TDPoint(0.5f, 0.5f));
    m_editBox->setFontName(m_textLabel->getFontName());
    m_editBox->setFontSize(kEditBoxFontSize);
    m_editBox->setFontColor(tide::tdColor3B{255, 255, 255});
    m_editBox->setInputText("");
    // Lets onEditingBegin and onReturn receive the box's events, which carry the text between box
    // and label.
    m_editBox->setDelegate(this);
    m_editBox->setMaxLength(kMaxTextLength);
    addChild(m_editBox, -1);
}

void GmQuestionLayer::onBug(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    selectBug();
}

void GmQuestionLayer::onSuggestion(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    selectSuggestion();
}

// The button pair and m_kind change together, since m_kind goes to the server as the first
// parameter of "feedback.send".
void GmQuestionLayer::selectBug()
{
    chooseOfPair(m_bugButton, m_suggestionButton);
    m_kind = "bug";
}

void GmQuestionLayer::selectSuggestion()
{
    chooseOfPair(m_suggestionButton, m_bugButton);
    m_kind = "suggest";
}

void GmQuestionLayer::onEditingBegin(tide::extension::TDEditBox* /*editBox*/)
{
    // Editing goes on from the text written so far.
    if (m_editBox != nullptr && m_textLabel != nullptr) {
        m_editBox->setInputText(m_textLabel->getString());
    }
}

void GmQuestionLayer::onReturn(tide::extension::TDEditBox* /*editBox*/)
{
    // Copies the box's text to the label, the only place onSubmit looks.
    if (m_editBox != nullptr) {
        setNodeText(m_textLabel, m_editBox->getInputText());
    }
}

void GmQuestionLayer::onSubmit(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const std::string text = m_textLabel != nullptr ? m_textLabel->getString() : "";
    // Only a wholly empty text is refused here; one of blanks alone is sent.
    if (text.empty()) {
        showTip(lookUpText("@set_question_error_1"));
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_kind));
    params.pushBack(JsonCore::Value(text));
    sendRequest("feedback.send", params, &GmQuestionLayer::onSubmitResponse);
}

void GmQuestionLayer::onSubmitResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<GmQuestionLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // Box and label are cleared together: the label is what a second submit would send and what
    // the next editing starts from. A refused reply leaves both, so the text can be sent again.
    if (m_editBox != nullptr) {
        m_editBox->setInputText("");
    }
    setNodeText(m_textLabel, "");
}

void GmQuestionLayer::onListTab(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showListTab();
}

void GmQuestionLayer::showListTab()
{
    chooseOfPair(m_listTab, m_askTab);
    // The page turns in showList, once the reply is accepted; until then the page shown before
    // stays.
    sendRequest("feedback.get_list", JsonCore::Array(), &GmQuestionLayer::onListResponse);
}

void GmQuestionLayer::onListResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<GmQuestionLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    showList(RecordView(replyData(response))["list"]);
}

void GmQuestionLayer::showList(const RecordView& list)
{
    if (m_pages != nullptr) {
        m_pages->choose(kListPage);
    }
    // The box is a child of the layer, not of the ask page, so turning the page does not hide it.
    if (m_editBox != nullptr) {
        m_editBox->setVisible(false);
    }
    // The list is made at the first accepted reply and used again for later ones; with no page to
    // hold it, nothing is filled.
    if (m_list == nullptr) {
        TDNode* page = m_pages != nullptr ? m_pages->page(kListPage) : nullptr;
        m_list = page != nullptr ? HGVList::create() : nullptr;
        if (m_list == nullptr) {
            return;
        }
        m_list->setContentSize(kListSize);
        m_list->setPosition(kListPosition);
        m_list->setItemSpacing(kRowSpacing);
        m_list->setScrollBar(nullptr);
        m_list->setClipEnabled(true);
        page->addChild(m_list);
    }
    // Stored before the grid is set up, because makeRow reads m_rows by index when a row is
    // needed, which can be long after this call.
    m_rows = feedbackRowsOf(list);
    // Only the rows in view are made: a list of thousands of questions shows at once.
    m_shownRows = showGrid(m_list, static_cast<int>(m_rows.size()), GridShape{1, kRowSize, 0, 0},
                           [this](int i) { return makeRow(i); });
}

TDNode* GmQuestionLayer::makeRow(int index)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const FeedbackRow& shown = m_rows[static_cast<std::size_t>(index)];
    // Mark and name are alternatives: an answer shows the mark, a question the player's name.
    setVisibleAtPath(row, {kReplyMark}, shown.isReply);
    setVisibleAtPath(row, {kAskerName}, !shown.isReply);
    setNodeText(nodeAtPath(row, {kAskerName}), playerRecord().name);
    setNodeText(nodeAtPath(row, {kRowText}), shown.text);
    return row;
}

void GmQuestionLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // If the timeline does not run, the closing step is called directly, so the button closes the
    // screen either way.
    if (!runTimeline("out", &GmQuestionLayer::onCloseAnimationDone)) {
        onCloseAnimationDone();
    }
}

void GmQuestionLayer::onCloseAnimationDone()
{
    // Cleared first, so that the manager keeps no callback into a layer about to close.
    if (tide::extension::TDBAnimationManager* manager = getAnimationManager()) {
        manager->setAnimationCompletedCallback(nullptr, nullptr);
    }
    // Kept until the end: this runs from its own timeline's callback.
    retain();
    // The settings page opens before this one closes. release() stays last: closeNow may drop the
    // last other reference, and after it nothing here may touch the layer.
    openNamed(kSettingsPage, nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::OnSceneInterface));
    closeNow();
    release();
}

REGISTER_SCREEN(GmQuestionLayer, nullptr);
