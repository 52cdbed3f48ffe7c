#include "screens/buildings/PopTavernLayer.h"

#include "screens/buildings/PopupPageOpener.h"
#include "shell/common/Door.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/GuideKind.h"
#include "shell/kit/ScreenRegistration.h"

namespace {

tide::TDNode* openPopTavernFixture(tide::TDNode* parent)
{
    PopTavernLayer* popup = openScreen<PopTavernLayer>(parent);
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopTavernLayer::bindings(Bindings<PopTavernLayer>& b)
{
    b.control("TavernInformationBtn", &PopTavernLayer::openTavernInfo);
    b.control("ConjureBtn", &PopTavernLayer::openSummoning);
}

void PopTavernLayer::openTavernInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (door<GuideDoor>()->isShown()) {
        return;
    }
    openInPlaceOfPopup(kView, this, "TavernInfoLayer");
}

void PopTavernLayer::openSummoning(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (openInPlaceOfPopup(kView, this, "CardsGroupLayer") != nullptr) {
        continueGuideIfUnfinished(GuideKind::kNewMain);
    }
}

REGISTER_SCREEN(PopTavernLayer, openPopTavernFixture);
