#pragma once

#include <string>
#include <vector>

#include "engine/editbox/TDEditBoxDelegate.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/tasks/FeedbackRows.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class GameEditBox;
class HGVList;
class OnDemandList;
class TabFrame;

// Feedback to the game masters ("41_shezhi_gm", opened from the settings): the ask page, where
// the player picks a kind (a bug or a suggestion), writes a text of at most 80 characters and
// sends it ("feedback.send"), and the list page, which fetches the earlier questions with the
// game masters' answers ("feedback.get_list") and shows them as question and answer rows, made
// only while in view. The ask page always starts on "bug". Closing plays "out" and opens the
// settings again. Main thread.
class GmQuestionLayer : public GameLayer<GmQuestionLayer, SecondZOrderBaseLayer>,
                        public tide::extension::TDEditBoxDelegate {
public:
    static constexpr char kLayout[] = "41_shezhi_gm";
    static constexpr char kRowLayout[] = "41_shezhi_gm_item";
    static constexpr int kMaxTextLength = 80;
    static void bindings(Bindings<GmQuestionLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The kind the next question is sent as: "bug" or "suggest".
    const std::string& kind() const { return m_kind; }
    // Chooses the list's tab and asks for the list; the page changes when it arrives.
    void showListTab();
    // The rows of the last list received (a question and its answer per entry).
    const std::vector<FeedbackRow>& feedbackRows() const { return m_rows; }
    // The list's rows, made while in view; null before the first list arrived.
    OnDemandList* shownRows() const { return m_shownRows; }

    void onEditingBegin(tide::extension::TDEditBox* editBox) override;
    void onReturn(tide::extension::TDEditBox* editBox) override;

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAskTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onListTab(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBug(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSuggestion(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSubmit(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSubmitResponse(GameServiceResponse* response);
    void onListResponse(GameServiceResponse* response);
    void onCloseAnimationDone();

    void showAskTab();
    void selectBug();
    void selectSuggestion();
    void showList(const RecordView& list);
    tide::TDNode* makeRow(int index);

    Retained<tide::TDLabelTTF> m_textLabel;
    Retained<tide::extension::TDControlButton> m_askTab;
    Retained<tide::extension::TDControlButton> m_listTab;
    Retained<tide::extension::TDControlButton> m_bugButton;
    Retained<tide::extension::TDControlButton> m_suggestionButton;
    Retained<tide::extension::TDControlButton> m_submitButton;
    // The two tabs' pages.
    Retained<tide::TDNode> m_askPage;
    Retained<tide::TDNode> m_listPage;
    TabFrame* m_pages = nullptr;          // a child
    GameEditBox* m_editBox = nullptr;     // a child, made once
    HGVList* m_list = nullptr;            // a child of the list page, made once
    OnDemandList* m_shownRows = nullptr;  // a child of the list
    std::vector<FeedbackRow> m_rows;
    std::string m_kind = "bug";
};
DEFINE_LAYER_LOADER(GmQuestionLayer);
