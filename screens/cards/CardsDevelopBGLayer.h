#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The card development frame: five tab buttons over one page area. Composition, evolution,
// experience transfer and troop training each fill the area with their own page, loaded by
// name each time their tab is chosen (the page left is removed, and the card picked last is
// forgotten, so a new tab starts without a card; a page rebuilt after a pick is handed the
// card in its Args, DevelopPageArgs); skill learning only tells that it is not
// ready. Evolution and transfer open at the player levels of their unlock keys. The frame opens
// on composition, carries the newbie guides through these pages, and answers whether the
// evolution guide can run (canGuideEvolution). Opened by name ("CardsDevelopBGLayer") from the
// function menu, the chapter screen, the defeat advice and the task shortcuts. Main thread.
class TabFrame;

class CardsDevelopBGLayer : public GameLayer<CardsDevelopBGLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "15_hecheng_new";
    static void bindings(Bindings<CardsDevelopBGLayer>& b);

    // The tabs with a page, in the order of their slots.
    enum class Tab { Composite, Evolution, TrainTroop, TransferExp };
    static constexpr int kTabCount = 4;
    // The catalogue name of a tab's page.
    static const char* pageName(Tab tab);

    // Whether the evolution guide can start: the guide is still to do, and the first hero in
    // the evolution list order (quality, then level, highest first) that has an evolvable twin
    // after it (else the first) has a free twin and the copper for its evolution. The function
    // menu and the chapter screen ask too. Leaves cardSortKind at 2.
    static bool canGuideEvolution();

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The frame always opens on composition.
    void onEnterTransitionDidFinish() override;

    // What a page it opened asks (DevelopPageAsk).
    void onPageAsk(const DevelopPageAsk& ask);
    // The five tab buttons and the close button take taps or not (off while a page's effect
    // plays).
    void setButtonsEnabled(bool enabled);
    // The page is leaving the frame to make way for a fresh one of its tab: its slot empties
    // at once, and on the next tick a page of the same layout, showing the card (below 1:
    // none), is loaded into it, unless the player has left the tab meanwhile. Loads nothing
    // here, so a page may ask from its onExit. A page the frame does not hold is logged and
    // left alone.
    void replacePageLater(tide::TDNode* page, int cardId);

    // The page of the tab while the frame holds it, else null (borrowed).
    tide::TDNode* pageOf(Tab tab) const;
    // The tab shown; -1 before the first.
    int currentTab() const;

    // The layout's tab buttons and close button.
    void openCompositeTab(tide::TDObject* sender);
    void openEvolutionTab(tide::TDObject* sender);
    void openTransferExpTab(tide::TDObject* sender);
    void openTrainTroopTab(tide::TDObject* sender);
    void onLearnSkill(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void hideTabMarks();

private:
    struct TabSpec;
    static const TabSpec& specOf(Tab tab);

    // The four page tabs; each page is closed when another tab is chosen.
    void makeTabs();
    void openTab(Tab tab);
    tide::TDSprite* markOf(Tab tab) const;
    void rebuildPendingPage(float dt);
    // Loads the tab's page and places it as a page of the frame; null when it does not load.
    tide::TDNode* openPage(Tab tab);
    // The evolution guide, still running when the frame closes over a scene, counts as done
    // on this device.
    static void markEvolutionGuideDone();

    Retained<tide::TDSprite> m_compositeMark;
    Retained<tide::TDSprite> m_evolutionMark;
    Retained<tide::TDSprite> m_skillMark;
    Retained<tide::TDSprite> m_trainTroopMark;
    Retained<tide::TDSprite> m_transferExpMark;
    Retained<tide::TDMenuItem> m_compositeButton;
    Retained<tide::TDMenuItem> m_evolutionButton;
    Retained<tide::TDMenuItem> m_learnSkillButton;
    Retained<tide::TDMenuItem> m_trainTroopButton;
    Retained<tide::TDMenuItem> m_transferExpButton;
    Retained<tide::extension::TDControlButton> m_closeButton;

    TabFrame* m_tabs = nullptr;  // a child; borrowed
    // The tab whose page is rebuilt at the next tick, or -1, and the card it is to show.
    int m_pendingRebuild = -1;
    int m_pendingCardId = -1;
    // The card the next page loaded shows: none for a new tab, the one a leaving page named
    // for its fresh page.
    int m_cardPicked = -1;
};
DEFINE_LAYER_LOADER(CardsDevelopBGLayer);
