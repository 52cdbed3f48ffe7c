#include "screens/buildings/PopTavernLayer.h"

#include "screens/buildings/PopupPageOpener.h"
#include "shell/common/Door.h"
#include "shell/common/GuideDoor.h"
#include "shell/kit/ScreenRegistration.h"

namespace {
// The first guide leads through summoning.
constexpr int kGuideFirst = 2;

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
        continueGuideIfUnfinished(kGuideFirst);
    }
}

REGISTER_SCREEN(PopTavernLayer, openPopTavernFixture);
