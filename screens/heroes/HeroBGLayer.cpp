/*
 * Builds and runs the hero frame: a card strip, a big card with five equipment slots, and tabbed
 * pages that share one current hero id. Loading fills the strip, shows the first hero, registers
 * the tabs and then applies the hero the opener named; the first page is chosen only once the
 * enter transition is over. A tap on another card stores the new id, hands it to the pages already
 * loaded and has them redraw. Pages loaded later get the id through their Args. The slots belong
 * to the frame, but the equipment page works on them while it is loaded.
 */
#include "screens/heroes/HeroBGLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenuLoader.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/HeroAttributeLayer.h"
#include "screens/heroes/HeroBiographyLayer.h"
#include "screens/heroes/HeroLoveLayer.h"
#include "screens/heroes/HeroPage.h"
#include "screens/heroes/HeroScreens.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "shell/views/CostCell.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr int kHeroBGSortMenuZOrder = 100;

// TabFrame knows tabs by plain number; getCurrentTab casts the same number back, so the two must
// stay in step.
int tabId(HeroTab tab)
{
    return static_cast<int>(tab);
}

// Cards are keyed by the id written as decimal text, so card 12 is found under "12". An unknown id
// gives a view whose isNull() is true, which callers have to test.
RecordView heroCardView(int cardId)
{
    return RecordView(playerRecord().cards)[std::to_string(cardId)];
}

// A page stands at the frame's page line.
TDNode* placed(TDNode* page)
{
    // A page that failed to load passes through as null, so the tab loaders can wrap any load in
    // this.
    if (page != nullptr) {
        page->setPosition(tide::TDPoint(0, HeroBGLayer::kPageY));
    }
    return page;
}

// The picture of an equipped item, centred in its slot; the "nothing" picture for an item the
// player or the item table lacks.
tide::TDSprite* equippedItemIcon(int itemId, const tide::TDSize& slotSize)
{
    // Two lookups in a row: the item id gives the player's item, and that item's key gives its row
    // in the item table. A missing item leaves no row to find either, so it is tested first and
    // only one message is logged.
    const RecordView item = RecordView(playerRecord().items)[std::to_string(itemId)];
    const std::string key = item["key"].asText();
    const RecordView row = RecordView(ItemTable)[key];
    if (item.isNull()) {
        tide::logMessage("%s: the player has no item %d to show in a slot", HeroBGLayer::kView, itemId);
    } else if (row.isNull()) {
        tide::logMessage("%s: no item row for key '%s' (item %d)", HeroBGLayer::kView, key.c_str(), itemId);
    }
    tide::TDSprite* icon = tide::TDSprite::create();
    showPictureOn(icon, resolveResourcePath(row["icon"].asText(), "item/"),
                  resolveResourcePath("item_nothing.jpg", "item/"));
    icon->setPosition(tide::TDPoint(slotSize.width / 2, slotSize.height / 2));
    // Item pictures are drawn larger than the slots: shrunk to the slot, they cover no neighbour.
    const tide::TDSize size = icon->getContentSize();
    // The smaller of the two ratios keeps the proportions and fits both sides: a 120 x 100 picture
    // in an 80 x 80 slot gets min(0.67, 0.8) = 0.67 and is drawn about 80 x 67. Pictures that
    // already fit are not enlarged.
    if (size.width > slotSize.width || size.height > slotSize.height) {
        icon->setScale(std::min(slotSize.width / size.width, slotSize.height / size.height));
    }
    return icon;
}

}  // namespace

void HeroBGLayer::bindings(Bindings<HeroBGLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    // These names are matched with the ones in the layout, odd spellings included, so a name can
    // be changed here only together with the layout.
    b.member("CardIconNode", &HeroBGLayer::m_cardIcon);
    b.member("HeroEquipmentsMenu", &HeroBGLayer::m_equipmentsMenu);
    b.member("ArmamentDroppable", &HeroBGLayer::m_armamentSlot);
    b.member("ArmorDroppable", &HeroBGLayer::m_armorSlot);
    b.member("AmuletDroppable", &HeroBGLayer::m_amuletSlot);
    b.member("NBToolDroppable", &HeroBGLayer::m_toolSlot);
    b.member("CaligaDroppable", &HeroBGLayer::m_caligaSlot);
    b.member("EquipTextNode", &HeroBGLayer::m_equipText);
    b.member("HeroEquipmentBoxes", &HeroBGLayer::m_equipmentBoxes);
    b.member("EquipDescNode", &HeroBGLayer::m_equipDescNode);
    b.member("EquipNameLabel", &HeroBGLayer::m_equipNameLabel);
    b.member("EquipLevelLabel", &HeroBGLayer::m_equipLevelLabel);
    b.member("EquipDesLabel", &HeroBGLayer::m_equipDesLabel);
    b.member("EquipSkillDesLabel", &HeroBGLayer::m_equipSkillDesLabel);
    b.member("EquipIcon", &HeroBGLayer::m_equipIcon);
    b.member("EquipBaseIcon", &HeroBGLayer::m_equipBaseIcon);
    b.member("BaseValLabel", &HeroBGLayer::m_baseValLabel);
    b.member("EquipFirstIcon", &HeroBGLayer::m_equipFirstIcon);
    b.member("FirstValLabel", &HeroBGLayer::m_firstValLabel);
    b.member("EquipSecondIcon", &HeroBGLayer::m_equipSecondIcon);
    b.member("SecondValLabel", &HeroBGLayer::m_secondValLabel);
    b.member("EquipThirdIcon", &HeroBGLayer::m_equipThirdIcon);
    b.member("ThirdValLabel", &HeroBGLayer::m_thirdValLabel);
    b.member("SelectHeroSprite", &HeroBGLayer::m_selectHeroSprite);
    b.member("SelectEquipSprite", &HeroBGLayer::m_selectEquipSprite);
    b.member("SelectTroopSprite", &HeroBGLayer::m_selectTroopSprite);
    b.member("TroopNewMark", &HeroBGLayer::m_troopNewMark);
    b.member("SelectSKillSprite", &HeroBGLayer::m_selectSkillSprite);
    b.member("SelectLoveSprite", &HeroBGLayer::m_selectLoveSprite);
    b.member("SelectBiographySprite", &HeroBGLayer::m_selectBiographySprite);
    b.member("CardNumNode", &HeroBGLayer::m_cardNumNode);
    b.member("CloseButton", &HeroBGLayer::m_closeButton);
    b.member("SortButton", &HeroBGLayer::m_sortButton);
    b.member("AttributeLayerButton", &HeroBGLayer::m_attributeButton);
    b.member("EquipmentLayerButton", &HeroBGLayer::m_equipmentButton);
    b.member("ArmTypeLayerButton", &HeroBGLayer::m_troopButton);
    b.member("SKillLayerButton", &HeroBGLayer::m_skillButton);
    b.member("BiographyLayerButton", &HeroBGLayer::m_biographyButton);
    b.member("LoveLayerButton", &HeroBGLayer::m_loveButton);
    b.member("HitPressPopLayerButton", &HeroBGLayer::m_hitPopButton);
    b.member("ShowTipsPopLayerButton", &HeroBGLayer::m_showTipsButton);
    b.menu("CloseBtn", &HeroBGLayer::onClose);
    b.menu("AttributeLayerBtn", &HeroBGLayer::onAttributeTab);
    b.menu("EquipmentLayerBtn", &HeroBGLayer::onEquipmentTab);
    b.menu("ArmTypeLayerBtn", &HeroBGLayer::onTroopTab);
    b.menu("LoveLayerBtn", &HeroBGLayer::onLoveTab);
    b.menu("BiographyLayerBtn", &HeroBGLayer::onBiographyTab);
    b.menu("ArmamentBtn", &HeroBGLayer::onArmamentSlot);
    b.menu("ArmorBtn", &HeroBGLayer::onArmorSlot);
    b.menu("AmuletBrn", &HeroBGLayer::onAmuletSlot);
    b.menu("NBToolBtn", &HeroBGLayer::onToolSlot);
    b.menu("CaligaBtn", &HeroBGLayer::onCaligaSlot);
    b.menu("OpenSortMenuBtn", &HeroBGLayer::onOpenSortMenu);
    b.menu("HeroBGLayerHitPopBtn", &HeroBGLayer::onHeroIconTip);
    b.menu("HeroBGLayerShowTipsPopBtn", &HeroBGLayer::onEquippedItemTip);
    // Keeps the big card and the attribute page current when card values change while the frame is
    // open.
    b.observe("cards_value_change", &HeroBGLayer::onCardsValueChange);
}

void HeroBGLayer::registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
{
    // The two extra loaders build the slot menu and its droppable slots, so they must be in the
    // library before the layout is read.
    GameLayer::registerLoaders(library);
    library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
    library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
}

// Static, so the strip's card source can call it without holding on to the frame.
JsonCore::Array HeroBGLayer::collectCards()
{
    return hero_frame::stripCards(playerRecord().cards);
}

void HeroBGLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // The strip comes first because everything after it, from the first card id to selectCard,
    // reads or marks it.
    m_strip = CardStrip::attachTo(this, CardStripLook{tide::TDPoint(160, 0), tide::TDSize(800, 120), 5.0f});
    m_strip->attachSortMenu(kHeroBGSortMenuZOrder);
    m_strip->setCardSource([] { return collectCards(); });
    m_strip->setOnCardTapped([this](int index) { onCardTapped(index); });
    m_strip->setCards(collectCards());

    // Without heroes no card is current.
    const int first = m_strip->cardIdAt(0);
    // The strip's first hero is the fallback: selectCard below does nothing when the opener named
    // no hero, and this one then stays current.
    m_currentCardId = first;
    showCard(first);
    if (!m_strip->getCards().isEmpty()) {
        m_strip->markCell(0);
    }

    moveTabButtons();
    addTabs();
    // Before any page loads: each reads the current hero as it does.
    selectCard(args().cardId);
}

void HeroBGLayer::moveTabButtons()
{
    // The skill page is gone: the tabs after it close up, the troop tab last.
    TDNode* skill = m_selectSkillSprite != nullptr ? m_selectSkillSprite->getParent() : nullptr;
    // The marks are bound but the groups are not, so each group is reached as its mark's parent.
    // Moving the group carries the button and its mark together.
    TDNode* love = m_selectLoveSprite != nullptr ? m_selectLoveSprite->getParent() : nullptr;
    TDNode* biography = m_selectBiographySprite != nullptr ? m_selectBiographySprite->getParent() : nullptr;
    TDNode* troop = m_selectTroopSprite != nullptr ? m_selectTroopSprite->getParent() : nullptr;
    // All four groups or none: moving only some of them could leave two tabs on the same spot. The
    // skill group is still hidden, as it has no page.
    if (skill == nullptr || love == nullptr || biography == nullptr || troop == nullptr) {
        tide::logMessage("%s: a tab button's group is missing; the tabs stay as laid out", HeroBGLayer::kView);
        setNodeVisible(skill, false);
        return;
    }
    // Every position is read before any group moves, since each tab takes the old place of
    // another. With skill at x 400, love at 500 and biography at 600, love goes to 400, biography
    // to 500 and troop to 600.
    const tide::TDPoint skillAt = skill->getPosition();
    const tide::TDPoint loveAt = love->getPosition();
    const tide::TDPoint biographyAt = biography->getPosition();
    skill->setVisible(false);
    love->setPosition(skillAt);
    biography->setPosition(loveAt);
    troop->setPosition(biographyAt);
}

void HeroBGLayer::addTabs()
{
    // No tab is registered with this mark, so the tab frame will not manage it and it has to be
    // hidden here.
    setNodeVisible(m_selectSkillSprite, false);
    m_tabs = TabFrame::attach(this);
    m_tabs->setTimelines("in");
    // The loaders run when a tab is first chosen, not here, so pageArgs() picks up the hero
    // current at that later moment.
    m_tabs->addTab(
        tabId(HeroTab::Attribute), [this] { return placed(loadScreen<HeroAttributeLayer>(this, pageArgs())); },
        m_selectHeroSprite);
    m_tabs->addTab(
        tabId(HeroTab::Equipment), [this] { return loadEquipmentPage(); }, m_selectEquipSprite);
    m_tabs->addTab(
        tabId(HeroTab::Troop),
        [this] {
            TDNode* page = placed(loadNamed("HeroTroopLayer", this, pageArgs()));
            // The page is opened by name and known here only through HeroTroopPage. Its layout's
            // timelines are handed over once it exists; a failed load makes the cast null and
            // skips this.
            if (auto* troop = dynamic_cast<HeroTroopPage*>(page)) {
                troop->setAnimationManager(layoutTimelines(page));
            }
            return page;
        },
        m_selectTroopSprite);
    m_tabs->addTab(
        tabId(HeroTab::Love), [this] { return placed(loadScreen<HeroLoveLayer>(this, pageArgs())); },
        m_selectLoveSprite);
    m_tabs->addTab(
        tabId(HeroTab::Biography), [this] { return placed(loadScreen<HeroBiographyLayer>(this, pageArgs())); },
        m_selectBiographySprite);
    // The affections are read afresh each time their page shows.
    m_tabs->setOnShown([](int id, TDNode* page) {
        if (id == tabId(HeroTab::Love)) {
            if (auto* love = dynamic_cast<HeroLoveLayer*>(page)) {
                love->refresh();
            }
        }
    });
}

TDNode* HeroBGLayer::loadEquipmentPage()
{
    // Unlike the other pages this one is not passed through placed(), so it keeps the frame's
    // origin and its coordinates line up with the slots it works on.
    TDNode* page = loadNamed("HeroEquipmentLayer", this, pageArgs());
    auto* equipment = dynamic_cast<HeroEquipmentPage*>(page);
    if (equipment != nullptr) {
        HeroEquipmentFrameNodes nodes{m_equipmentBoxes, m_equipDescNode, m_equipmentsMenu, {}};
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            // A missing slot is pushed as null rather than skipped, so slot n stays at index n -
            // 1.
            nodes.slots.push_back(slotAt(slot));
        }
        equipment->workOnFrame(nodes);
    }
    // The flag is set only when a page of the right class was loaded, so a failed load does not
    // use up the single installation.
    if (equipment != nullptr && !m_slotHandlersInstalled) {
        m_slotHandlersInstalled = true;
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if (HGDroppableMenuItemImage* droppable = slotAt(slot)) {
                droppable->setAcceptHandler(page, equipment->slotAcceptHandler());
            }
        }
    }
    return page;
}

void HeroBGLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    const int startTab = args().startTab;
    // Turns the opener's number into a tab. An unknown number is logged and falls back to the
    // attributes.
    const hero_frame::StartPage start = hero_frame::startPageOf(startTab);
    if (!start.known) {
        tide::logMessage("%s: no first page %d; the attributes show", HeroBGLayer::kView, startTab);
    }
    // Goes straight to the tab frame instead of through switchTab, so the unlock check and the
    // guide step tied to a tapped tab do not run. The button and slot states that switchTab would
    // set are therefore set by hand below.
    m_tabs->choose(tabId(start.tab));
    if (start.tab == HeroTab::Troop) {
        if (m_hitPopButton != nullptr) {
            m_hitPopButton->setEnabled(false);
        }
        // The "new" mark points to the troop page, so it has no use once that page is the one
        // showing.
        setTroopMarkVisible(false);
    } else {
        // The mark depends on the player's level, the level that unlocks troop upgrades and
        // whether that guide is still unfinished; hero_frame::troopMarkShown decides.
        setTroopMarkVisible(hero_frame::troopMarkShown(playerRecord().level, menuUnlockLevel("troop_lvup"),
                                                       door<GuideDoor>()->isUnfinished(GuideKind::kTroopLevelUp)));
    }
    const std::string count = hero_frame::cardCountText(playerRecord().cards.getSize(), playerRecord().maxCardCount);
    // Two labels carry the same count, so both must be set whenever it changes.
    setNodeText(nodeAtPath(m_cardNumNode, {0}), count);
    setNodeText(nodeAtPath(m_cardNumNode, {1}), count);
    // The frame opens on the attributes or the troops, and on neither do the slots take taps; this
    // also brings up the tips button in their place.
    setEquipSlotsEnabled(false);
    // Marks this frame as the source of a jump link; onClose looks at that source again before it
    // clears the link.
    LinkDataManager::sharedLinkDataManager()->beginLink(this);
}

bool HeroBGLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

void HeroBGLayer::selectCard(int cardId)
{
    // An id below 1 means no hero was named, and the current one stays.
    if (cardId < 1) {
        return;
    }
    m_strip->markCardId(cardId);
    // Must be set before handHeroToPages, which passes on m_currentCardId and not the argument.
    m_currentCardId = cardId;
    handHeroToPages();
    showCard(cardId);
}

void HeroBGLayer::showCard(int cardId)
{
    const RecordView card = heroCardView(cardId);
    if (card.isNull()) {
        // Id 0 is the normal case of a player without heroes and is not logged; any other unknown
        // id is.
        if (cardId != 0) {
            tide::logMessage("%s: the player has no card %d to show", HeroBGLayer::kView, cardId);
        }
        setNodeVisible(m_cardIcon, false);
        // A null card lists no items, so all five slots are emptied and their captions return.
        showSlots(JsonCore::Value());
        return;
    }
    setNodeVisible(m_cardIcon, true);
    // The same big card node serves every hero, so the quality frame and the marks are reset
    // before it is filled; otherwise those of the previous hero could stay visible.
    showQualityFrame(nodeAtPath(m_cardIcon, {0, 11}), 0);
    if (TDNode* marks = nodeAtPath(m_cardIcon, {0, 12, 8})) {
        for (int tag : {1, 2, 3, 4, 5, 99, 100}) {
            setNodeVisible(marks->getChildByTag(tag), false);
        }
    }
    std::string key;
    fillBigCardView(m_cardIcon, cardId, key);
    // The iterator needs no end check: the view above was not null for the same record and the
    // same key.
    showSlots(playerRecord().cards.find(std::to_string(cardId))->second);
}

// Item and caption exclude each other: a filled slot hides its caption, an empty one shows it.
// Captions are found by tag, which equals the slot number.
void HeroBGLayer::showSlots(const JsonCore::Value& card)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        HGDroppableMenuItemImage* droppable = slotAt(slot);
        if (droppable == nullptr) {
            continue;
        }
        // A slot the card does not list is empty: never the last card's item.
        const int itemId = hero_frame::equippedItemOf(card, slot);
        TDNode* caption = m_equipText != nullptr ? m_equipText->getChildByTag(slot) : nullptr;
        if (itemId != 0) {
            droppable->setContent(equippedItemIcon(itemId, droppable->getContentSize()));
            setNodeVisible(caption, false);
        } else {
            droppable->setContent(nullptr);
            setNodeVisible(caption, true);
        }
    }
}

// The slot number is shared widely: caption tags, hero_frame::equippedItemOf, the equipment page's
// type filter and the tip buttons' tags all use it. Changing the order here means changing it
// there too.
HGDroppableMenuItemImage* HeroBGLayer::slotAt(int slot) const
{
    switch (slot) {
        case 1:
            return m_armamentSlot;
        case 2:
            return m_armorSlot;
        case 3:
            return m_amuletSlot;
        case 4:
            return m_toolSlot;
        case 5:
            return m_caligaSlot;
        default:
            return nullptr;
    }
}

HeroTab HeroBGLayer::getCurrentTab() const
{
    // Without a tab frame the result is -1 cast to HeroTab, so compare it with a named tab and do
    // not use it as an index.
    return static_cast<HeroTab>(m_tabs != nullptr ? m_tabs->current() : -1);
}

TDNode* HeroBGLayer::pageOf(HeroTab tab)
{
    // Null both before the tabs exist and while the tab's page is not loaded; pageAs relies on
    // this, since a cast of null stays null.
    return m_tabs != nullptr ? m_tabs->page(tabId(tab)) : nullptr;
}

ScreenArgs HeroBGLayer::pageArgs() const
{
    // Passed as JSON because some pages are opened by name, without their class being known here.
    return argsToJson(HeroPageArgs{m_currentCardId});
}

void HeroBGLayer::handHeroToPages()
{
    for (HeroTab tab : {HeroTab::Attribute, HeroTab::Equipment, HeroTab::Troop, HeroTab::Love, HeroTab::Biography}) {
        // Pages not loaded yet are skipped; they receive the hero through pageArgs() when they
        // load.
        if (HeroCardPage* page = pageAs<HeroCardPage>(tab)) {
            page->setHeroCardId(m_currentCardId);
        }
    }
}

void HeroBGLayer::onCardsValueChange(tide::TDObject* object)
{
    // The current hero stays the same, so only the big card with its slots and a loaded attribute
    // page are drawn again; the strip and the other pages are left alone.
    showCard(m_currentCardId);
    if (HeroAttributeLayer* attributes = pageAs<HeroAttributeLayer>(HeroTab::Attribute)) {
        attributes->showCard(m_currentCardId);
    }
}

void HeroBGLayer::onCardTapped(int index)
{
    m_strip->markCell(index);
    const int cardId = m_strip->cardIdAt(index);
    // Runs even when the current card is tapped again, so the big card and slots are redrawn while
    // the pages stay as they are.
    showCard(cardId);
    if (cardId == m_currentCardId) {
        return;
    }
    // Order matters: the id is stored, then handed to the pages, then the pages redraw from the id
    // they hold. Refreshing earlier would draw the previous hero again.
    m_currentCardId = cardId;
    handHeroToPages();
    refreshPagesForNewCard();
}

void HeroBGLayer::refreshPagesForNewCard()
{
    // Every loaded page is redrawn, not just the visible one, because choosing a tab again does
    // not reload its page. Each class has its own redraw call, hence one block per page.
    if (HeroAttributeLayer* attributes = pageAs<HeroAttributeLayer>(HeroTab::Attribute)) {
        attributes->showCard(m_currentCardId);
    }
    if (HeroEquipmentPage* equipment = pageAs<HeroEquipmentPage>(HeroTab::Equipment)) {
        equipment->refreshCardValues();
    }
    if (HeroTroopPage* troop = pageAs<HeroTroopPage>(HeroTab::Troop)) {
        troop->showCurrentTroop();
    }
    if (HeroLoveLayer* love = pageAs<HeroLoveLayer>(HeroTab::Love)) {
        love->refresh();
    }
    if (HeroBiographyLayer* biography = pageAs<HeroBiographyLayer>(HeroTab::Biography)) {
        biography->refresh();
    }
}

bool HeroBGLayer::isEquipmentDragging()
{
    HeroEquipmentPage* equipment = pageAs<HeroEquipmentPage>(HeroTab::Equipment);
    // Both tests are needed, since the equipment page can stay loaded while another tab is
    // current.
    return getCurrentTab() == HeroTab::Equipment && equipment != nullptr && equipment->isDragging();
}

void HeroBGLayer::setTroopMarkVisible(bool visible)
{
    setNodeVisible(m_troopNewMark, visible);
}

void HeroBGLayer::setEquipSlotsEnabled(bool enabled)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (HGDroppableMenuItemImage* droppable = slotAt(slot)) {
            droppable->setEnabled(enabled);
        }
    }
    // The tips button is the opposite of the slots: while they take no taps, it shows and opens
    // the item details through onEquippedItemTip instead.
    setNodeVisible(m_showTipsButton, !enabled);
}

void HeroBGLayer::switchTab(HeroTab tab)
{
    if (tab == HeroTab::Troop) {
        // A locked troop tab stops here, before anything has changed, so the old tab, its mark and
        // the slots stay as they were.
        if (!checkUnlocked(menuUnlockLevel("troop_lvup"), "@castle_unlock14")) {
            return;
        }
        setTroopMarkVisible(false);
    }
    // A drag works on the frame's own slots, which the lines below may disable, so the switch
    // waits until it has ended.
    if (isEquipmentDragging()) {
        return;
    }
    // The table in HeroFrameRules.h says for each tab whether icon tips work, whether slots take
    // taps and whether the item detail stays.
    const hero_frame::TabLook look = hero_frame::tabLookOf(tab);
    if (m_hitPopButton != nullptr) {
        m_hitPopButton->setEnabled(look.iconTipsEnabled);
    }
    setEquipSlotsEnabled(look.slotsEnabled);
    if (tab == HeroTab::Equipment) {
        continueGuideIfUnfinished(GuideKind::kEquip);
    }
    // The detail node belongs to the frame, not to the equipment page, so it would stay on screen
    // after the page changed if it were not hidden here.
    if (!look.keepsItemDetail) {
        setNodeVisible(m_equipDescNode, false);
    }
    // Marks move; a tab already current keeps its page as it is.
    m_tabs->choose(tabId(tab));
}

void HeroBGLayer::onAttributeTab(tide::TDObject* sender)
{
    switchTab(HeroTab::Attribute);
}

void HeroBGLayer::onEquipmentTab(tide::TDObject* sender)
{
    switchTab(HeroTab::Equipment);
}

void HeroBGLayer::onTroopTab(tide::TDObject* sender)
{
    switchTab(HeroTab::Troop);
}

void HeroBGLayer::onLoveTab(tide::TDObject* sender)
{
    switchTab(HeroTab::Love);
}

void HeroBGLayer::onBiographyTab(tide::TDObject* sender)
{
    switchTab(HeroTab::Biography);
}

void HeroBGLayer::onArmamentSlot(tide::TDObject* sender)
{
    // The five slot handlers differ only in this number, which follows slotAt.
    onSlotTapped(1, sender);
}

void HeroBGLayer::onArmorSlot(tide::TDObject* sender)
{
    onSlotTapped(2, sender);
}

void HeroBGLayer::onAmuletSlot(tide::TDObject* sender)
{
    onSlotTapped(3, sender);
}

void HeroBGLayer::onToolSlot(tide::TDObject* sender)
{
    onSlotTapped(4, sender);
}

void HeroBGLayer::onCaligaSlot(tide::TDObject* sender)
{
    onSlotTapped(5, sender);
}

void HeroBGLayer::onSlotTapped(int slot, tide::TDObject* sender)
{
    // The tapped button serves as the anchor for the popup; without a node as sender there is no
    // popup, but the list below is still filtered.
    if (auto* anchor = dynamic_cast<TDNode*>(sender)) {
        showEquippedItemDetail(slot, anchor);
    }
    HeroEquipmentPage* equipment = pageAs<HeroEquipmentPage>(HeroTab::Equipment);
    if (getCurrentTab() == HeroTab::Equipment && equipment != nullptr) {
        // The card values are refreshed first, then the type is set, and the list is filled last
        // from that filter. The slot number doubles as the item type.
        equipment->refreshCardValues();
        equipment->filterByType(slot);
        equipment->fillFilteredList();
    }
}

void HeroBGLayer::onEquippedItemTip(tide::TDObject* sender)
{
    if (auto* anchor = dynamic_cast<TDNode*>(sender)) {
        // The button's tag is the slot number, so one handler serves all the tip buttons.
        showEquippedItemDetail(anchor->getTag(), anchor);
    }
}

void HeroBGLayer::showEquippedItemDetail(int slot, TDNode* anchor)
{
    // Reads the item from the player's record at this moment, not from what the slot displays. An
    // empty slot opens no popup.
    const int itemId = hero_frame::equippedItemOf(heroCardView(m_currentCardId), slot);
    if (itemId < 1) {
        return;
    }
    LongPressPopLayer* popup = LongPressPopLayer::show(this);
    if (popup == nullptr) {
        return;
    }
    popup->placeBeside(anchor, 0);
    std::string key;
    popup->showEquipmentDetail(itemId, key);
}

// The order of the texts counts: the tag of the tapped button picks its entry, so a new text must
// not be put in the middle of the list.
void HeroBGLayer::onHeroIconTip(tide::TDObject* sender)
{
    // What the big card's icons mean, by the tag of their button.
    showIconTip(this, sender,
                {"@long_press_might_icon", "@long_press_leader_icon", "@long_press_wisdom_icon",
                 "@long_press_HeroLevel_icon", "@long_press_HeroTroop_icon", "@long_press_HeroQuality_icon"});
}

void HeroBGLayer::onOpenSortMenu(tide::TDObject* sender)
{
    m_strip->toggleSortMenu();
}

void HeroBGLayer::onClose(tide::TDObject* sender)
{
    // Closing waits for a drag to end, as switching tabs does.
    if (isEquipmentDragging()) {
        return;
    }
    GuideDoor* guide = door<GuideDoor>();
    // Closing counts as a step of the equipment guide, but only while that guide is both
    // unfinished and armed.
    if (guide->isUnfinished(GuideKind::kEquip) && guide->isArmed(GuideKind::kEquip)) {
        guide->continueGuide(GuideKind::kEquip, true);
    }
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    // The link is touched only if it started from a hero frame. With no source node the cast gives
    // null and the link is left as it is.
    if (dynamic_cast<HeroBGLayer*>(link->getSourceNode()) != nullptr) {
        link->clearIfBackAtOrigin();
    }
    // The screen under the frame (the line-up, the function menu, the chapter interface)
    // refreshes what a hero's changes may have changed when it is uncovered.
    closeNow();
}

namespace {

// The frame as the function menu opens it, over the demo's returning player.
TDNode* openHeroFrameFixture(TDNode* parent)
{
    // Default Args mean start tab 0 and card id 0, so the frame opens on the attributes of the
    // strip's first hero.
    return openScreen<HeroBGLayer>(parent, HeroBGLayer::Args{});
}

}  // namespace

REGISTER_SCREEN(HeroBGLayer, openHeroFrameFixture);
