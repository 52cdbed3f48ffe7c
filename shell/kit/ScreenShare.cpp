#include "shell/kit/ScreenShare.h"

#include <vector>

#include "engine/base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/device/ShareService.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/render/TDRenderTexture.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Overlays.h"

namespace {

std::vector<void (*)(int)>& shareAnswerHandlers()
{
    static std::vector<void (*)(int)> handlers;
    return handlers;
}

// The program's listener: every answer goes to every handler.
class ShareAnswers : public ShareResponseListener {
public:
    void onShareResponse(int errorCode) override { hearShareAnswer(errorCode); }
};

}  // namespace

ShareAnswerHandler::ShareAnswerHandler(void (*handle)(int errorCode))
{
    if (handle != nullptr) {
        shareAnswerHandlers().push_back(handle);
    }
}

void hearShareAnswer(int errorCode)
{
    for (void (*handle)(int) : shareAnswerHandlers()) {
        handle(errorCode);
    }
}

void installShareAnswers()
{
    // Never destroyed: the service keeps it for the rest of the process.
    static ShareAnswers* answers = new ShareAnswers();
    ShareService::setResponseListener(answers);
}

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
