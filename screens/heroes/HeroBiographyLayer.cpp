#include "screens/heroes/HeroBiographyLayer.h"

#include <string>

#include "data/CardTables.h"
#include "shell/common/ScreenGlobals.h"
#include "shell/common/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kView[] = "HeroBiographyLayer";

}  // namespace

void HeroBiographyLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    refresh();
}

void HeroBiographyLayer::refresh()
{
    const RecordView card =
        RecordView(playerRecord().cards)[std::to_string(screenGlobals().mainCity.currentHeroCardId)];
    if (card.isNull()) {
        return;
    }
    const CardRow& row = cardRowOrEmpty(kView, card["key"].asText());
    setNodeText(requiredNodeAtPath(kView, this, {0, 0}), lookUpText(row.desc));
}

namespace {

// The page as the hero frame shows it, for the demo's first hero.
TDNode* openBiographyFixture(TDNode* parent)
{
    screenGlobals().mainCity.currentHeroCardId = 1;
    HeroBiographyLayer* page = openScreen<HeroBiographyLayer>(parent);
    if (page != nullptr) {
        page->setPosition(tide::TDPoint(0, 115));
    }
    return page;
}

}  // namespace

REGISTER_SCREEN(HeroBiographyLayer, openBiographyFixture);
