#include "screens/cards/DevelopPages.h"

#include "base/TDLog.h"
#include "engine/core/TDNode.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

int cardLevelCap()
{
    // The card rows' own cap follows the same rule but is only set once a level source is
    // registered; the player's level is always at hand.
    return 2 * playerRecord().level;
}

void RebuildingPage::rebuildIfAsked(tide::TDNode* page)
{
    if (!m_reloadOnExit || page == nullptr) {
        return;
    }
    if (!handResult(DevelopPageAsk{DevelopPageAsk::What::Rebuild, page, m_freshCardId})) {
        tide::logMessage("development page: asked to rebuild outside the development frame; not rebuilt");
    }
}

void RebuildingPage::setFrameButtonsEnabled(tide::TDNode* page, bool enabled)
{
    handResult(
        DevelopPageAsk{enabled ? DevelopPageAsk::What::EnableButtons : DevelopPageAsk::What::DisableButtons, page});
}

void RebuildingPage::leaveForFreshPage(int freshCardId)
{
    setReloadOnExit(true, freshCardId);
    if (auto* page = dynamic_cast<tide::TDNode*>(this)) {
        page->removeFromParentAndCleanup(true);
    }
}
