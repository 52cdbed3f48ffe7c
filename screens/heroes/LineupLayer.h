#pragma once

#include <string>
#include <vector>

#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/heroes/FormationRules.h"
#include "shell/kit/GameLayer.h"

class CardStrip;
class HGMenu;
class HGVList;
class SortCardsLayerModule;

// The line-up ("16_buzhen"): the player's heroes in a sortable strip of dragged small cards,
// the formations in a column, a board of nine places of which the chosen formation opens
// some, and the panel of one hero. Heroes are dragged from the strip onto open places,
// between places and back to the strip; no two heroes of one role stand on the board or in
// the affection slots together, and the leader (the player's main card) never leaves it. The
// working line-up (FormationRules) lives on the screen until it is saved ("rplayer.set_lineup"),
// which every way out does first. Opens the hero frame over itself (hidden under it, shown
// again with the hero refreshed when it closes) and the affection screen ("AffectionLayer") as
// its child (the cards taken afresh when it closes). The rest of what it decides without a node
// is in LineupRules.h. Modal. Main thread.
class LineupLayer : public GameLayer<LineupLayer> {
public:
    static constexpr char kLayout[] = "16_buzhen";
    struct Args {
        // How the opener came to the line-up; every opener hands 0.
        int mode = 0;
        static void fields(ArgFields<Args>& f) { f.field("mode", &Args::mode); }
    };
    static void bindings(Bindings<LineupLayer>& b);
    // The board and the card cells are drag-and-drop menus.
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch: nothing under the line-up reacts.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The card whose details the panel shows, and whether it was chosen on the board.
    int getShownCardId() const { return m_shownCardId; }
    bool isShownFromSlot() const { return m_shownFromSlot; }
    // Shows the details of the card (nothing for an id below 1).
    void showHeroDetail(int cardId, bool fromSlot);

    // ---- the board ----

    // The accept handlers of the places and of the card area: they always answer false (the
    // dragged picture goes back) and apply the move to the working line-up themselves.
    bool onPositionDrop(HGDroppable* source, tide::TDNode* node, HGDroppable* target);
    bool onCardAreaDrop(HGDroppable* source, tide::TDNode* node, HGDroppable* target);
    // 1 to 9 for the places' droppables, 0 for anything else.
    int positionIndexOf(HGDroppable* droppable) const;
    // Draws the board from the working line-up.
    void redrawLineup();
    // The cells' marks and drag slots from the cards' "status".
    void refreshCardMarks();

    // The chosen formation and the working line-up on it.
    const FormationRules& rules() const { return m_rules; }
    const JsonCore::Array& getCards() const { return m_cards; }
    CardStrip* getStrip() const { return m_strip; }
    HGVList* getFormationList() const { return m_formationList; }
    // Whether a drag is under way on the board, the card area or a card cell.
    bool isDragging();

protected:
    void onUncovered() override;

private:
    // The screen this one opened over itself, which its return refreshes for.
    enum class Cover { Nothing, HeroFrame, Affection };

    void collectHeroCards();
    // Sorts the card list by the kind (-1: the kind last chosen) and rebuilds its cells.
    void sortHeroCards(int kind);
    // The affection button's hint mark, from the player record.
    void updateHintMarks();
    void onCardsChanged(tide::TDObject* object);
    void rebuildCardList(tide::TDNode* sortMenu);
    void onCellBuilt(tide::TDNode* cell, int index);
    void viewHero(int index);
    void buildFormationList();
    void selectFormation(tide::TDObject* sender);
    void onViewLineupHero(tide::TDObject* sender);
    void onSortButton(tide::TDObject* sender);

    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsure(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onHeroDetailInfo(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onSetLeader(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onAffection(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onRefresh(tide::TDObject* sender, tide::extension::TDControlEvent event);

    // Saves the line-up; fromButton false for Close and Refresh.
    void ensure(bool fromButton);
    void sendLineup(void (LineupLayer::*handler)(GameServiceResponse* response));
    void onEnsureReply(GameServiceResponse* response);
    void onSortSaveReply(GameServiceResponse* response);
    void onLeaderLineupReply(GameServiceResponse* response);
    void onMainCardReply(GameServiceResponse* response);
    void onAffectionSaveReply(GameServiceResponse* response);
    void openAffection();
    void checkFormationGuide();
    void redrawLineupLater(float dt);

    // A card cell's mark of the status (none for 0) and its drag slot (off while marked).
    void markCell(int index, int status);
    HGDroppableMenuItemImage* placeDroppable(int place) const;
    tide::TDNode* place(int place) const;
    void hideHighlights();

    JsonCore::Array m_cards;
    SortCardsLayerModule* m_sortMenu = nullptr;  // a child
    bool m_firstSort = true;
    int m_sortKind = 0;
    // The save under way was asked by the Ensure button (not Close or Refresh).
    bool m_saveFromButton = true;
    bool m_refresh = false;
    bool m_shownFromSlot = false;
    int m_shownCardId = 0;
    int m_slotCardId = 0;
    Cover m_coveredBy = Cover::Nothing;
    FormationRules m_rules;
    JsonCore::Object m_formationIndex;
    CardStrip* m_strip = nullptr;        // a child
    HGVList* m_formationList = nullptr;  // a child

    Retained<tide::TDNode> m_lineupNode;
    Retained<tide::TDLabelTTF> m_heroNameLabel;
    Retained<tide::TDLabelTTF> m_troopNameLabel;
    Retained<tide::TDLabelTTF> m_heroLevelLabel;
    Retained<tide::TDLabelTTF> m_mightLabel;
    Retained<tide::TDLabelTTF> m_leadershipLabel;
    Retained<tide::TDLabelTTF> m_wisdomLabel;
    Retained<tide::TDLabelTTF> m_attackLabel;
    Retained<tide::TDLabelTTF> m_defenceLabel;
    Retained<tide::TDLabelTTF> m_speedLabel;
    Retained<tide::TDLabelTTF> m_fightLabel;
    Retained<tide::TDLabelTTF> m_troopProcessLabel;
    Retained<tide::TDSprite> m_troopProcessBar;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_setLeaderButton;
    Retained<tide::extension::TDControlButton> m_heroDetailInfoButton;
    Retained<tide::extension::TDControlButton> m_ensureButton;
    Retained<tide::extension::TDControlButton> m_openSortButton;
    Retained<tide::extension::TDControlButton> m_affectionButton;
    Retained<tide::TDSprite> m_affectionHintMark;
    Retained<tide::extension::TDControlButton> m_refreshButton;
    Retained<HGDroppableMenuItemImage> m_cardsAreaDroppable;
    Retained<HGDroppableMenuItemImage> m_position1;
    Retained<HGDroppableMenuItemImage> m_position2;
    Retained<HGDroppableMenuItemImage> m_position3;
    Retained<HGDroppableMenuItemImage> m_position4;
    Retained<HGDroppableMenuItemImage> m_position5;
    Retained<HGDroppableMenuItemImage> m_position6;
    Retained<HGDroppableMenuItemImage> m_position7;
    Retained<HGDroppableMenuItemImage> m_position8;
    Retained<HGDroppableMenuItemImage> m_position9;
};
DEFINE_LAYER_LOADER(LineupLayer);
