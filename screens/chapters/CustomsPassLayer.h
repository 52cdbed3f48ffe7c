#pragma once

#include <string>

#include "engine/core/TDGeometry.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

struct ChapterRow;

// The book of chapter pages ("12_guanka_xuanzejuqing_new"): a page per chapter the player has
// opened and the locked next one, each with its number, name, picture, synopsis, how much of it
// is done and its passed or perfect stamp. Pages turn by the arrows, a horizontal swipe or the
// drop-down list of chapters; the enter button switches to the chapter on show. Main thread.
class CustomsPassLayer : public GameLayer<CustomsPassLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "12_guanka_xuanzejuqing_new";
    // The show-all test mode of the debug switch: every chapter of the table has a page.
    static constexpr int kShowAllChapters = 110;
    // The drop-down list's tag under ChapterListBgNode.
    static constexpr int kChapterListTag = 1;

    static void bindings(Bindings<CustomsPassLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // Turns to page i (nothing outside the book): forward the synopsis first and the page face
    // after "fanyezheng", back the reverse with "fanyefan".
    void showPage(int i);
    void toggleChapterList();
    void enterSelectedChapter();

    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;

    void onClose(tide::TDObject* sender);
    void onToggleChapterList(tide::TDObject* sender);
    void onEnterChapter(tide::TDObject* sender);
    void onPreviousPage(tide::TDObject* sender);
    void onNextPage(tide::TDObject* sender);
    void onChapterListItem(tide::TDObject* sender);

private:
    void buildChapters();
    void fillSynopsis(const ChapterRow& row);
    void fillPage(const ChapterRow& row);
    void fillPendingPage();
    void fillPendingSynopsis();
    const ChapterRow* rowOfPage(int i) const;
    // Whether the page after the chapter's is an opened chapter's (not the locked one).
    bool nextPageIsOpened(const std::string& key) const;
    void markListItem(int i, bool current);
    // The chapter on show: the pages open on it next time too.
    void noteShownChapter(const std::string& key);

    JsonCore::Array chapters;
    // The chapter shown or chosen last, which the enter button enters.
    std::string selectedKey;
    HGVList* chapterList = nullptr;   // a child of ChapterListBgNode
    HGVList* synopsisList = nullptr;  // a child of the layer
    int currentPage = -1;
    // The page whose other face is filled when the turn's timeline ends.
    int pendingPage = -1;
    tide::TDPoint touchStart;

    // The book's page edges and their marks, the new-chapter mark, the stamps, the opened mark
    // and the spine, which moves onto the layer.
    Retained<tide::TDNode> m_previousEdge;
    Retained<tide::TDNode> m_nextEdge;
    Retained<tide::TDNode> m_previousEdgeMark;
    Retained<tide::TDNode> m_nextEdgeMark;
    Retained<tide::TDNode> m_newChapterMark;
    Retained<tide::TDNode> m_passedStamp;
    Retained<tide::TDNode> m_perfectStamp;
    Retained<tide::TDNode> m_openedMark;
    Retained<tide::TDNode> m_spine;
    Retained<tide::TDMenuItemImage> m_closeButton;
    Retained<tide::TDMenuItemImage> m_enterChapterButton;
    Retained<tide::TDMenuItemImage> m_menuLeftButton;
    Retained<tide::TDMenuItemImage> m_menuRightButton;
    Retained<tide::TDNode> m_chapterListBgNode;
    Retained<tide::TDSprite> m_chapterIconSprite;
    Retained<tide::TDLabelTTF> m_completePerLabel;
    Retained<tide::TDLabelTTF> m_chapterIndexLabel;
    Retained<tide::TDLabelTTF> m_chapterNameLabel;
    Retained<tide::TDLabelTTF> m_chapterMessLabel;
};
DEFINE_LAYER_LOADER(CustomsPassLayer);
