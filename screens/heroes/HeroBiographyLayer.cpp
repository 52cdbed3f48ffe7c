/*
 * Fills one text node with the description of the hero whose card id the page holds; the id is set
 * on load, before the first refresh reads it.
 */
#include "screens/heroes/HeroBiographyLayer.h"

#include <string>

#include "data/CardTables.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/HeroScreens.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

}  // namespace

void HeroBiographyLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    setHeroCardId(args().cardId);
    refresh();
}

void HeroBiographyLayer::refresh()
{
    const RecordView card = RecordView(playerRecord().cards)[std::to_string(heroCardId())];
    if (card.isNull()) {
        return;
    }
    // The card id only finds the player's entry; the entry's "key" finds the table row, whose desc
    // goes through lookUpText.
    const CardRow& row = cardRowOrEmpty(HeroBiographyLayer::kView, card["key"].asText());
    setNodeText(requiredNodeAtPath(HeroBiographyLayer::kView, this, {0, 0}), lookUpText(row.desc));
}

REGISTER_SCREEN(HeroBiographyLayer, openHeroPageFixture<HeroBiographyLayer>);
