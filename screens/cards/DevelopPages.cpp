#include "screens/cards/DevelopPages.h"

#include "engine/base/TDLog.h"
#include "engine/core/TDNode.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"

int cardLevelCap()
{
    // The card rows' own cap follows the same rule but is only set once a level source is
    // registered; the player's level is always at hand.
    return 2 * playerRecord().level;
}

void RebuildingPage::rebuildIfAsked(tide::TDNode* page) const
{
    if (!m_reloadOnExit || page == nullptr) {
        return;
    }
    auto* host = dynamic_cast<DevelopPageHost*>(page->getParent());
    if (host == nullptr) {
        tide::logMessage("development page: asked to rebuild outside the development frame; not rebuilt");
        return;
    }
    host->replacePageLater(page);
}
