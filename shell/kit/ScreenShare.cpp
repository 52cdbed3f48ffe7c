/*
 * Draws the running scene into a texture of window size, saves it to kSharePicture and opens the
 * share screen on top. Each step that fails ends the call with false before the share screen
 * opens; a running guide refuses with a tip, the others leave a log line.
 */
#include "shell/kit/ScreenShare.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/render/TDRenderTexture.h"
#include "foundation/TextLookup.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Overlays.h"

bool shareScreenPicture(const char* view, tide::TDNode* asking)
{
    if (isNewbieGuideShown()) {
        showTip(lookUpText("@share_guide"));
        return false;
    }
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    tide::TDNode* running = director->getRunningScene();
    const tide::TDSize window = director->getWinSize();
    tide::TDRenderTexture* picture =
        tide::TDRenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (picture == nullptr || running == nullptr) {
        tide::logMessage("%s: no picture of the screen can be made; nothing to share", view);
        return false;
    }
    // Whatever is visited between begin and end lands in the texture. ShareLayer opens only
    // afterwards, so it is not in its own picture.
    picture->begin();
    running->visit();
    picture->end();
    if (!picture->saveToFile(kSharePicture)) {
        tide::logMessage("%s: %s cannot be written; nothing to share", view, kSharePicture);
        return false;
    }
    openNamed("ShareLayer", asking, ScreenArgs(), OpenOptions().withTimeline("in"));
    return true;
}
