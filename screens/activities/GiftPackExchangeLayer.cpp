/*
 * Puts an input box into the layout, checks the typed code and turns the server's verdict into a
 * tip. The exchange button reads the box, and only a code that gift_code::refusalOf() lets pass is
 * sent. The reply runs through a table of verdicts, and neither a refusal nor a success closes the
 * pop-up or empties the box. The screen is also the box's delegate, but the exchange does not
 * depend on those callbacks.
 */
#include "screens/activities/GiftPackExchangeLayer.h"

#include "base/TDLog.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/TextLookup.h"
#include "screens/activities/GiftCode.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"

namespace {

const tide::TDSize kCodeBoxSize(416, 40);
const tide::TDPoint kCodeBoxPosition(8, 7);

}  // namespace

void GiftPackExchangeLayer::bindings(Bindings<GiftPackExchangeLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("CodeBoxHolder", {0, 0, 0});
    b.member("ExchangeCodeLabel", &GiftPackExchangeLayer::m_codeLabel);
    b.member("ExchangeButton", &GiftPackExchangeLayer::m_exchangeButton);
    b.member("CloseButton", &GiftPackExchangeLayer::m_closeButton);
    b.control("ExchangeBtn", &GiftPackExchangeLayer::onExchange);
    b.control("CloseBtn", &GiftPackExchangeLayer::onClose);
}

void GiftPackExchangeLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // The layout's own label is emptied and hidden, as the edit box made below takes the typing.
    setNodeVisible(m_codeLabel, false);
    setNodeText(m_codeLabel, "");
    tide::TDNode* holder = pathNode("CodeBoxHolder");
    // Without the holder there is no box; onExchange() then reads an empty code and shows the tip
    // for one.
    m_codeBox = holder != nullptr ? GameEditBox::create(kCodeBoxSize, kCodeBoxPosition) : nullptr;
    if (m_codeBox != nullptr) {
        m_codeBox->setDelegate(this);
        holder->addChild(m_codeBox);
    }
}

// Claims every touch offered to this layer, wherever it lands, so that a tap beside the buttons
// counts as taken by the pop-up.
bool GiftPackExchangeLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void GiftPackExchangeLayer::onExchange(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    const std::string code = m_codeBox != nullptr ? m_codeBox->getInputText() : std::string();
    // The answer is a text key, not the text itself, so it goes through lookUpText() before it is
    // shown. An empty key means the code may be sent.
    const std::string refusal = gift_code::refusalOf(code);
    if (!refusal.empty()) {
        showTip(lookUpText(refusal));
        return;
    }
    JsonCore::Array params;
    // The code is the request's only parameter, sent as typed: nothing trims it or changes its
    // case.
    params.pushBack(JsonCore::Value(code));
    sendRequest("code.use_sn", params, &GiftPackExchangeLayer::onExchangeResponse);
}

void GiftPackExchangeLayer::onExchangeResponse(GameServiceResponse* response)
{
    // Every verdict is a tip, one the game does not know an empty tip; the code stays.
    static const auto verdicts = ReplyTable<GiftPackExchangeLayer>()
                                     .tip(1, "@set_packExchange_01")
                                     .tip(2, "@set_packExchange_02")
                                     .tip(3, "@set_packExchange_03")
                                     .otherwise(&GiftPackExchangeLayer::showUnknownVerdict);
    // A refusal gets its tip from the table: 1 to 3 have their own text and any other goes to
    // showUnknownVerdict(). The success tip is therefore left for the case where accept() answers
    // true.
    if (verdicts.accept(response, this)) {
        showTip(lookUpText("@set_packExchange_00"));
    }
}

void GiftPackExchangeLayer::showUnknownVerdict(const RefusedReply& /*reply*/)
{
    showTip(std::string());
}

void GiftPackExchangeLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// The four delegate callbacks only log. The code is read from the box when the button is tapped,
// so no copy has to be kept up to date here.
void GiftPackExchangeLayer::onEditingBegin(tide::extension::TDEditBox* editBox)
{
    tide::logMessage("editBox %p DidBegin !", static_cast<void*>(editBox));
}

void GiftPackExchangeLayer::onEditingEnd(tide::extension::TDEditBox* editBox)
{
    tide::logMessage("editBox %p DidEnd !", static_cast<void*>(editBox));
}

void GiftPackExchangeLayer::onTextChanged(tide::extension::TDEditBox* editBox, const std::string& text)
{
    tide::logMessage("editBox %p TextChanged, text: %s ", static_cast<void*>(editBox), text.c_str());
}

// Return on the keyboard sends nothing; the request starts from the exchange button alone.
void GiftPackExchangeLayer::onReturn(tide::extension::TDEditBox* editBox)
{
    tide::logMessage("editBox %p was returned !", static_cast<void*>(editBox));
}

REGISTER_SCREEN(GiftPackExchangeLayer, nullptr);
