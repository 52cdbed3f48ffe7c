/*
 * Wires the tavern pop-up's two buttons to their screens, both opened in the place that closes the
 * frame of the calling pop-up. The information button is dead while a guide is shown; the
 * summoning button stays live and moves the kNewMain guide on.
 */
#include "screens/buildings/PopTavernLayer.h"

#include "screens/buildings/TavernInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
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
    openScreen<TavernInfoLayer>(nullptr, OpenOptions().on(ScreenPlace::ClosingCallerFrame, this));
}

void PopTavernLayer::openSummoning(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The guide moves on only when the screen did open; on null it keeps its step.
    if (openNamed("CardsGroupLayer", nullptr, ScreenArgs(), OpenOptions().on(ScreenPlace::ClosingCallerFrame, this)) != nullptr) {
        continueGuideIfUnfinished(GuideKind::kNewMain);
    }
}

REGISTER_SCREEN(PopTavernLayer, openPopTavernFixture);
