#pragma once

#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "json/JsonValue.h"
#include "screens/chapters/ChapterInterfaceRules.h"
#include "shell/common/ScreenFacets.h"
#include "shell/common/ScreenResults.h"
#include "shell/kit/FunctionBar.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/TimeBinders.h"

struct ChapterClearClosed;
struct MissionBoxTaken;

// The chapter's heads-up layer over its map ("12_zhuxian_jiemian") for the chapter of its Args:
// the chapter's title, the player's compass and battle value (every 3 s), the stars won in the
// chapter, the chapter's
// task boxes and the hint marks of a foldable bar of buttons to the hero frame, line-up, card
// development, bag, shop and chapter pages (each once its level is reached), the arrows to the
// neighbouring chapters and the way back to the city. It takes no touch itself, so the map
// below is dragged through it. Every screen it opens is its child; the rules are
// chapter_interface's. Main thread.
class ChapterInterfaceLayer : public GameLayer<ChapterInterfaceLayer>, public ChapterInterface {
public:
    static constexpr char kLayout[] = "12_zhuxian_jiemian";
    struct Args {
        std::string chapterKey;
        static void fields(ArgFields<Args>& f) { f.field("chapter_key", &Args::chapterKey); }
    };

    static void bindings(Bindings<ChapterInterfaceLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Shows the last battle's outcome.
    void onEnter() override;

    // The chapter it shows.
    const std::string& chapterKey() const { return args().chapterKey; }

    // The compass and the battle value.
    void updateValueLabels();
    // The hint marks of the hero, line-up and training buttons.
    void updateMenuHints();
    // The chapter's task boxes: closed, ready or opened, four at most.
    void updateTaskBoxes();
    // The chapter's pass and perfect award boxes, as the task boxes: closed, ready or opened.
    void updateAwardBoxes();
    // The chapter-clear stamp, grown in and gone after 2 s.
    void playClearStamp();

    // ChapterInterface: the screens after a battle fill these in.
    void showBattleOutcome() override;
    void requestSeaMonster() override;

    // The status of each task box as last shown.
    const std::vector<int>& getTaskBoxStatuses() const { return taskBoxStatuses; }
    bool isMenuOpen() const { return fold.isOpen(); }
    int getSelectedBoxIndex() const { return selectedBoxIndex; }

    // Callbacks.
    void onBoxAward(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCommonMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPreviousChapter(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onNextChapter(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPlayerBaseChanged(tide::TDObject* object);
    void hideClearStamp(tide::TDNode* stamp);
    // Happy encounters: the icon list from the kept encounters, the one-second check of their
    // time (stopped while an encounter's screen is open), the list and detail requests.
    void refreshEncounterIcons();
    void updateEncounterTimers();
    void startEncounterTimer() override;
    void stopEncounterTimer();
    void requestHappyEncounterList() override;
    // What an encounter or the sea monster it opened hands back.
    void onEncounterOutcome(const EncounterOutcome& outcome);
    // The clear result closed: the map's clear effects, and the stamp when a chapter opened.
    void onClearClosed(const ChapterClearClosed& closed);
    void requestEncounterDetail();
    // The encounter the next detail request asks for, and whether a battle has just revealed it.
    void setPendingEncounter(int eventType, const std::string& eventId, bool afterBattle);
    void onEncounterIcon(tide::TDObject* sender);
    void onHappyEncounterList(GameServiceResponse* response);
    void onEncounterDetail(GameServiceResponse* response);
    void onSeaMonsterInfo(GameServiceResponse* response);
    void onSeaMonsterOpened(GameServiceResponse* response);
    void onSeaMonsterAward(GameServiceResponse* response);

protected:
    // Touches go through to the map: only the buttons take them.
    std::optional<TouchRegistration> touchRegistration() const override { return std::nullopt; }
    // A screen opened over it may have changed the cards, the compass, the battle value or the
    // chapter's awards taken.
    void onUncovered() override;

private:
    // An award taken from the award panel: the values and the task boxes follow.
    void onAwardTaken(const MissionBoxTaken& taken);
    void openBarScreen(const FunctionButton& button);
    void takeChapterStep(const chapter_interface::ChapterStep& step);
    // The fight and award buttons (groups 7 and 8) from the kept sea-monster state.
    void applySeaMonsterButtons();
    void onNoSeaMonster(const RefusedReply& reply);
    void onSeaMonsterGone(const RefusedReply& reply);

    // The icons shown, by tag; their times are checked every second.
    std::vector<chapter_interface::EncounterIcon> encounterIcons;
    HGVList* encounterList = nullptr;  // a child of the layer
    int pendingEncounterType = 0;
    std::string pendingEncounterId;
    bool pendingAfterBattle = true;
    RefreshBinder* encounterTicker = nullptr;  // a child while it runs

    std::vector<int> taskBoxStatuses;
    int selectedBoxIndex = 0;
    BarFold fold{true};

    Retained<tide::TDLabelTTF> m_compassValueLabel;
    Retained<tide::TDLabelTTF> m_chapterTitleLabel;
    Retained<tide::TDLabelTTF> m_battleValLabel;
    Retained<tide::TDLabelTTF> m_currPowerValueLabel;
    // The task boxes (0) and the pass and perfect award boxes (4, 5).
    Retained<tide::TDNode> m_boxNode;
    // The chapter's pass and perfect award boxes, under the box node.
    Retained<tide::TDNode> m_passAwardBox;
    Retained<tide::TDNode> m_perfectAwardBox;
    // The task boxes 0 to 3 (closed 0, opened 1, the menu 2, highlights 3 and 4) and their labels
    // 5 to 7.
    Retained<tide::TDNode> m_taskBoxes;
    Retained<tide::extension::TDControlButton> m_leftButton;
    Retained<tide::extension::TDControlButton> m_rightButton;
};
DEFINE_LAYER_LOADER(ChapterInterfaceLayer);
