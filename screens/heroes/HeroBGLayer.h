#pragma once

#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "engine/layouts/HGMenu.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/heroes/HeroFrameRules.h"
#include "shell/kit/GameLayer.h"

class CardStrip;
class HeroAttributeLayer;
class HeroBiographyLayer;
class HeroEquipmentPage;
class HeroLoveLayer;
class HeroTroopPage;
class TabFrame;

// The hero frame ("08_yingxiong"): every hero card of the player in a sortable strip (those
// of the line-up first), the chosen hero as a big card with its five equipment slots, and its
// pages behind the tab buttons, each loaded the first time its tab is chosen. The frame owns
// which hero is current: it hands it to each page in its Args as it loads it, and to every page
// it holds when the hero changes (HeroCardPage); it opens on the page and the hero its opener
// names (2 the troops, else the attributes; the strip's first hero when none is named). The equipment and troop pages
// are other screens, opened by name and called through HeroPage.h. What it decides without a node is in
// HeroFrameRules.h. Modal: it claims every touch that reaches it. Main thread.
class HeroBGLayer : public GameLayer<HeroBGLayer> {
public:
    static constexpr char kLayout[] = "08_yingxiong";
    struct Args {
        // The first page: HeroTab::Troop, else the attributes.
        int startTab = 0;
        // The hero current from the start (the line-up's shown one); below 1 the strip's first.
        int cardId = 0;
        static void fields(ArgFields<Args>& f)
        {
            f.field("startTab", &Args::startTab);
            f.field("cardId", &Args::cardId);
        }
    };
    static void bindings(Bindings<HeroBGLayer>& b);
    // The frame's layout also holds the drag-and-drop menu of the slots.
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library);

    // Where the pages stand in the frame (the equipment page stays at the origin).
    static constexpr float kPageY = 115.0f;
    // The equipment slots, 1 to 5.
    static constexpr int kSlotCount = 5;

    // The player's hero cards as the strip shows them (hero_frame::stripCards). Copies.
    static JsonCore::Array collectCards();

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // The first page, the card count and the jump link back here.
    void onEnterTransitionDidFinish() override;
    // Claims every touch: nothing below the frame reacts.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Makes the card current and marks its cells; the pages loaded keep the card for their next
    // redraw, and are not redrawn. Nothing for an id below 1.
    void selectCard(int cardId);
    // The big card and the five slots of the card; empty for an id the player lacks.
    void showCard(int cardId);

    // ---- what the pages reach ----

    int getCurrentCardId() const { return m_currentCardId; }
    HeroTab getCurrentTab() const;
    // The page of a tab while it is loaded, else null.
    tide::TDNode* pageOf(HeroTab tab);
    CardStrip* getStrip() const { return m_strip; }
    HGMenu* getEquipmentsMenu() const { return m_equipmentsMenu; }
    // The slot 1 to 5, or null.
    HGDroppableMenuItemImage* slotAt(int slot) const;
    tide::TDNode* getEquipmentBoxes() const { return m_equipmentBoxes; }
    tide::TDNode* getEquipDescNode() const { return m_equipDescNode; }

private:
    void onCardsValueChange(tide::TDObject* object);
    void onCardTapped(int index);

    void onClose(tide::TDObject* sender);
    void onAttributeTab(tide::TDObject* sender);
    void onEquipmentTab(tide::TDObject* sender);
    void onTroopTab(tide::TDObject* sender);
    void onLoveTab(tide::TDObject* sender);
    void onBiographyTab(tide::TDObject* sender);
    void onArmamentSlot(tide::TDObject* sender);
    void onArmorSlot(tide::TDObject* sender);
    void onAmuletSlot(tide::TDObject* sender);
    void onToolSlot(tide::TDObject* sender);
    void onCaligaSlot(tide::TDObject* sender);
    void onOpenSortMenu(tide::TDObject* sender);
    void onHeroIconTip(tide::TDObject* sender);
    void onEquippedItemTip(tide::TDObject* sender);

    void addTabs();
    tide::TDNode* loadEquipmentPage();
    void moveTabButtons();
    void setTroopMarkVisible(bool visible);
    void switchTab(HeroTab tab);
    void onSlotTapped(int slot, tide::TDObject* sender);
    void showEquippedItemDetail(int slot, tide::TDNode* anchor);
    void setEquipSlotsEnabled(bool enabled);
    void showSlots(const JsonCore::Value& card);
    void refreshPagesForNewCard();
    // What a page is handed as it loads: the current hero.
    ScreenArgs pageArgs() const;
    // Every page loaded takes the current hero as its own.
    void handHeroToPages();
    // An equipment drag under way on the equipment page: the tabs and close wait.
    bool isEquipmentDragging();

    // The page of the tab while it is loaded and of that class, else null.
    template <class Page>
    Page* pageAs(HeroTab tab)
    {
        return dynamic_cast<Page*>(pageOf(tab));
    }

    // The hero shown; the pages keep a copy each. Also tells whether a tapped card is another one.
    int m_currentCardId = 0;
    // The slots' accept handler is installed once, with the equipment page's first load.
    bool m_slotHandlersInstalled = false;

    Retained<tide::TDNode> m_cardIcon;
    Retained<HGMenu> m_equipmentsMenu;
    Retained<HGDroppableMenuItemImage> m_armamentSlot;
    Retained<HGDroppableMenuItemImage> m_armorSlot;
    Retained<HGDroppableMenuItemImage> m_amuletSlot;
    Retained<HGDroppableMenuItemImage> m_toolSlot;
    Retained<HGDroppableMenuItemImage> m_caligaSlot;
    Retained<tide::TDNode> m_equipText;
    Retained<tide::TDNode> m_equipmentBoxes;
    Retained<tide::TDNode> m_equipDescNode;
    Retained<tide::TDLabelTTF> m_equipNameLabel;
    Retained<tide::TDLabelTTF> m_equipLevelLabel;
    Retained<tide::TDLabelTTF> m_equipDesLabel;
    Retained<tide::TDLabelTTF> m_equipSkillDesLabel;
    Retained<tide::TDSprite> m_equipIcon;
    Retained<tide::TDSprite> m_equipBaseIcon;
    Retained<tide::TDLabelTTF> m_baseValLabel;
    Retained<tide::TDSprite> m_equipFirstIcon;
    Retained<tide::TDLabelTTF> m_firstValLabel;
    Retained<tide::TDSprite> m_equipSecondIcon;
    Retained<tide::TDLabelTTF> m_secondValLabel;
    Retained<tide::TDSprite> m_equipThirdIcon;
    Retained<tide::TDLabelTTF> m_thirdValLabel;
    Retained<tide::TDSprite> m_selectHeroSprite;
    Retained<tide::TDSprite> m_selectEquipSprite;
    Retained<tide::TDSprite> m_selectTroopSprite;
    // The troop button's "new" mark.
    Retained<tide::TDSprite> m_troopNewMark;
    Retained<tide::TDSprite> m_selectSkillSprite;
    Retained<tide::TDSprite> m_selectLoveSprite;
    Retained<tide::TDSprite> m_selectBiographySprite;
    Retained<tide::TDNode> m_cardNumNode;
    Retained<tide::TDMenu> m_closeButton;
    Retained<tide::TDMenu> m_sortButton;
    Retained<tide::TDMenu> m_attributeButton;
    Retained<tide::TDMenu> m_equipmentButton;
    Retained<tide::TDMenu> m_troopButton;
    Retained<tide::TDMenu> m_skillButton;
    Retained<tide::TDMenu> m_biographyButton;
    Retained<tide::TDMenu> m_loveButton;
    Retained<tide::TDMenu> m_hitPopButton;
    Retained<tide::TDMenu> m_showTipsButton;

    // Children of the frame, borrowed.
    CardStrip* m_strip = nullptr;
    TabFrame* m_tabs = nullptr;
};
DEFINE_NAMED_LAYER_LOADER(HeroBGLayer, "HeroLayer");
