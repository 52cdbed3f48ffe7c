#pragma once

#include <string>
#include <vector>

#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/heroes/LineupScreen.h"
#include "shell/common/ScreenFacets.h"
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
// working line-up lives on the screen until it is saved ("rplayer.set_lineup"), which every
// way out does first. Opens the hero frame over itself (the frame shows it again on closing)
// and the affection screen ("AffectionLayer") as its child. Modal. Main thread.
class LineupLayer : public GameLayer<LineupLayer>, public LineupScreen, public LineupCardsHost {
public:
    static constexpr char kLayout[] = "16_buzhen";
    static void bindings(Bindings<LineupLayer>& b);
    // The board and the card cells are drag-and-drop menus.
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Claims every touch: nothing under the line-up reacts.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // ---- LineupScreen (the hero frame) ----
    int getShownCardId() override { return m_shownCardId; }
    bool isShownFromSlot() override { return m_shownFromSlot; }
    void showHeroDetail(int cardId, bool fromSlot) override;

    // ---- LineupCardsHost (the affection screen) ----
    void collectHeroCards() override;
    void sortHeroCards(int kind) override;
    void updateHintMarks() override;

    // ---- the board ----

    // The accept handlers of the places and of the card area: they always answer false (the
    // dragged picture goes back) and apply the move to the working line-up themselves.
    bool onPositionDrop(HGDroppable* source, tide::TDNode* node, HGDroppable* target);
    bool onCardAreaDrop(HGDroppable* source, tide::TDNode* node, HGDroppable* target);
    // 1 to 9 for the places' droppables, 0 for anything else.
    int positionIndexOf(HGDroppable* droppable) const;
    // The ids sent with every save: the card on each open box of the formation, in box order
    // (0 for an empty one); empty for a locked formation.
    JsonCore::Array buildLineupParam() const;
    // Draws the board from the working line-up.
    void redrawLineup();
    // The cells' marks and drag slots from the cards' "status".
    void refreshCardMarks();

    const std::string& getFormationKey() const { return m_formationKey; }
    // Place number text -> card id (0 empty), one member per open box.
    const JsonCore::Object& getWorkingLineup() const { return m_lineup; }
    const JsonCore::Array& getCards() const { return m_cards; }
    CardStrip* getStrip() const { return m_strip; }
    HGVList* getFormationList() const { return m_formationList; }
    // Whether a drag is under way on the board, the card area or a card cell.
    bool isDragging();

private:
    // A box of a formation: its place (1 to 9) and the level on its lock cover (-1 unknown).
    struct Box {
        int place;
        int level;
    };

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

    // The formation key is one the player has not opened.
    bool isFormationLocked() const;
    // The boxes of a formation: places outside 1 to 9 are left out.
    std::vector<Box> boxesOf(const std::string& key) const;
    // The formation's open boxes: its "unlock_count", at most its boxes.
    int openBoxCount(const std::string& key, const std::vector<Box>& boxes) const;
    // The card list's index of the card id; -1 when it is not listed.
    int indexOfCard(int cardId) const;
    // The role of the player's card of that id: 0 when the player lacks it or its row.
    int roleOfCard(int cardId) const;
    // A card cell's mark of the status (none for 0) and its drag slot (off while marked).
    void markCell(int index, int status);
    HGDroppableMenuItemImage* placeDroppable(int place) const;
    tide::TDNode* place(int place) const;
    void hideHighlights();

    JsonCore::Array m_cards;
    SortCardsLayerModule* m_sortMenu = nullptr;  // a child
    bool m_firstSort = true;
    int m_sortKind = 0;
    int m_closeAfterSave = 0;
    bool m_refresh = false;
    bool m_shownFromSlot = false;
    int m_shownCardId = 0;
    int m_slotCardId = 0;
    std::string m_formationKey;
    JsonCore::Object m_lineup;
    JsonCore::Object m_formationIndex;
    JsonCore::Object m_lineups;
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
