/*
 * Fills a scrolling list with the affections of one hero the player owns. Loading keeps the card
 * id and builds the list before the first refresh. refresh joins two sources, the player's record
 * for the hero's level and the card tables for the affections, and hands a freshly loaded cell per
 * affection to addLoveCell. That method colours the cells from m_card and m_cardLevel, so refresh
 * sets both before it adds a cell.
 */
#include "screens/heroes/HeroLoveLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/HeroScreens.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

// The parts of a cell's body.
constexpr int kHeroLoveNameTag = 0;
constexpr int kDescTag = 1;
constexpr int kUnlockLevelTag = 2;
constexpr int kDecorationTag = 3;
constexpr int kUnlockedValue = 1;

const tide::tdColor3B kLocked{166, 166, 166};
const tide::tdColor3B kUnlockedDesc{255, 255, 0};

}  // namespace

void HeroLoveLayer::bindings(Bindings<HeroLoveLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
}

void HeroLoveLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    setHeroCardId(args().cardId);
    m_list = HGVList::create();
    m_list->setContentSize(tide::TDSize(550, 360));
    m_list->setPosition(tide::TDPoint(10, 10));
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    // Either branch gives the list a parent, which keeps it alive behind the plain m_list pointer.
    if (TDNode* panel = requiredNodeAtPath(HeroLoveLayer::kView, this, {0, 0})) {
        panel->addChild(m_list);
    } else {
        addChild(m_list);
    }
    refresh();
}

bool HeroLoveLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

void HeroLoveLayer::refresh()
{
    if (m_list == nullptr) {
        return;
    }
    // Emptied before the card is looked up, so a hero the player lacks does not leave the last
    // hero's cells standing.
    m_list->removeAllItems();
    const int cardId = heroCardId();
    const auto found = playerRecord().cards.find(std::to_string(cardId));
    if (found == playerRecord().cards.getEnd()) {
        // Id 0 is the default when no hero was handed over, so it is passed over without a log
        // line.
        if (cardId != 0) {
            tide::logMessage("%s: the player has no card %d to show", HeroLoveLayer::kView, cardId);
        }
        m_card.setNull();
        m_cardLevel = 0;
        return;
    }
    m_card = found->second;
    m_cardLevel = RecordView(m_card)["level"].asInt();
    const CardRow& row = cardRowOrEmpty(HeroLoveLayer::kView, RecordView(m_card)["key"].asText());
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    for (const CardSlot& love : row.loves) {
        // A gap in the row is skipped without ending the walk: entries after it still get a cell.
        if (love.key.empty()) {
            continue;
        }
        if (TDNode* cell = loadTdbiNode(kCellLayout, this, library, nullptr)) {
            addLoveCell(cell, love.key, love.unlocklv);
        }
    }
}

void HeroLoveLayer::addLoveCell(TDNode* cell, const std::string& loveKey, int unlockLevel)
{
    TDNode* body = requiredNodeAtPath(HeroLoveLayer::kView, cell, {0});
    TDNode* name = nodeAtPath(body, {kHeroLoveNameTag});
    TDNode* desc = nodeAtPath(body, {kDescTag});
    TDNode* level = nodeAtPath(body, {kUnlockLevelTag});
    TDNode* decoration = nodeAtPath(body, {kDecorationTag});
    setNodeText(level, std::to_string(unlockLevel));
    const RecordView love = RecordView(LovesTable)[loveKey];
    if (love.isNull()) {
        tide::logMessage("%s: no affection row for key '%s'", HeroLoveLayer::kView, loveKey.c_str());
    } else {
        setNodeText(name, lookUpText(love["name"].asText()));
        setNodeText(desc, lookUpText(love["desc"].asText()));
        // With an unlock level of 20, a hero at 19 gets the grey cell, and one at 20 loses the
        // level and its decoration.
        if (m_cardLevel < unlockLevel) {
            for (TDNode* part : {name, desc, level, decoration}) {
                setNodeColor(part, kLocked);
            }
        } else {
            setNodeVisible(level, false);
            setNodeVisible(decoration, false);
            // Reaching the level is not enough for yellow: the player's record must also hold 1
            // for this affection.
            if (RecordView(m_card)["unlock_loves"][love["key"].asText()].asInt() == kUnlockedValue) {
                setNodeColor(desc, kUnlockedDesc);
            }
        }
    }
    m_list->addItem(cell);
}

REGISTER_SCREEN(HeroLoveLayer, openHeroPageFixture<HeroLoveLayer>);
