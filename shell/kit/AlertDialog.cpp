/*
 * Builds a modal message box from its layout, shows one of three button sets and passes the
 * player's answer to the opener. The show call returns the dialog already on its host in Close
 * mode, so the opener picks another mode and sets its callbacks afterwards. The button handlers
 * each hand a selector to answer, which calls the one weakly held target and then closes the
 * dialog. The mode controls visibility alone and plays no part in which selector runs.
 */
#include "shell/kit/AlertDialog.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "foundation/GameUtils.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ScreenRegistration.h"

void AlertDialog::bindings(Bindings<AlertDialog>& b)
{
    b.touch(TouchPriority::kAlertDialog);
    b.member("BGImageSprite", &AlertDialog::m_background);
    b.member("AlertMessageLabel", &AlertDialog::m_messageLabel);
    b.member("OkButton", &AlertDialog::m_okButton);
    b.member("CloseButton", &AlertDialog::m_closeButton);
    b.member("CancelButton", &AlertDialog::m_cancelButton);
    b.member("NextButton", &AlertDialog::m_nextButton);
    b.member("OkButtonNode", &AlertDialog::m_okButtonNode);
    b.member("CloseButtonNode", &AlertDialog::m_closeButtonNode);
    b.member("CancelButtonNode", &AlertDialog::m_cancelButtonNode);
    b.member("NextButtonNode", &AlertDialog::m_nextButtonNode);
    b.control("CloseBtn", &AlertDialog::onClose);
    b.control("OkBtn", &AlertDialog::onOk);
    b.control("CancelBtn", &AlertDialog::onCancel);
    b.control("NextBtn", &AlertDialog::onNext);
}

AlertDialog* AlertDialog::show(std::string& message, tide::TDNode* parent)
{
    tide::TDNode* scene = tide::TDDirector::sharedDirector()->getRunningScene();
    tide::TDNode* host = parent != nullptr ? parent : scene;
    if (host == nullptr) {
        tide::logMessage("AlertDialog: no scene to show \"%s\" on", message.c_str());
        return nullptr;
    }
    // The running scene is preferred for loading even when a parent is given; the parent stands in
    // for it only when no scene runs.
    AlertDialog* dialog = loadScreen<AlertDialog>(scene != nullptr ? scene : host);
    if (dialog == nullptr) {
        return nullptr;
    }
    dialog->runTimeline(isNewbieGuideShown() ? "nothing" : "in");
    centerNodeOnScreen(dialog);
    dialog->setMode(kAlertDialogModeClose);
    // Has to run before setString, which takes the text as it stands then.
    replaceLineBreakMarks(message);
    if (dialog->m_messageLabel != nullptr) {
        dialog->m_messageLabel->setString(message.c_str());
    }
    // Added last, so the failure returns above leave the host untouched.
    host->addChild(dialog, kZOrder, kTag);
    return dialog;
}

void AlertDialog::setMode(int mode)
{
    m_mode = mode;
    bool close = false;
    bool okCancel = false;
    bool next = false;
    switch (mode) {
        case kAlertDialogModeClose:
            close = true;
            break;
        case kAlertDialogModeOkCancel:
            okCancel = true;
            break;
        case kAlertDialogModeNext:
            next = true;
            break;
        default:
            return;
    }
    // Every node is set one way or the other, so a change of mode leaves no old button behind:
    // mode 2 shows Ok and Cancel and hides Close and Next.
    for (auto [node, visible] : {std::pair<tide::TDNode*, bool>{m_closeButtonNode, close},
                                 {m_okButtonNode, okCancel},
                                 {m_cancelButtonNode, okCancel},
                                 {m_nextButtonNode, next}}) {
        if (node != nullptr) {
            node->setVisible(visible);
        }
    }
}

void AlertDialog::setOkCallback(tide::TDObject* target, tide::SEL_CallFuncO selector)
{
    m_target = tide::TDWeakRef(target);
    m_okSelector = selector;
}

void AlertDialog::setCancelCallback(tide::TDObject* target, tide::SEL_CallFuncO selector)
{
    // Shares m_target with setOkCallback, so whichever setter runs last decides the object both
    // selectors are called on; pass the same object to both.
    m_target = tide::TDWeakRef(target);
    m_cancelSelector = selector;
}

void AlertDialog::onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader)
{
    for (tide::extension::TDControlButton* button :
         {m_okButton.get(), m_closeButton.get(), m_cancelButton.get(), m_nextButton.get()}) {
        if (button != nullptr) {
            button->setTouchPriority(TouchPriority::kAlertDialogButtons);
        }
    }
}

void AlertDialog::onOk(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    answer(m_okSelector);
}

void AlertDialog::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    answer(m_okSelector);
}

void AlertDialog::onCancel(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    answer(m_cancelSelector);
}

void AlertDialog::onNext(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    answer(m_okSelector);
}

void AlertDialog::answer(tide::SEL_CallFuncO selector)
{
    // The pressed button is ours: the dialog outlives the rest of its touch.
    retain();
    autorelease();
    tide::TDObject* target = m_target.get();
    // With no selector set, or a target destroyed since, the press still falls through to
    // closeNow, so the dialog can be dismissed without a callback.
    if (selector != nullptr && target != nullptr) {
        (target->*selector)(this);
    }
    // Closing follows the callback, so the selector can still read the mode or the label from the
    // dialog it receives.
    closeNow();
}

namespace {

tide::TDNode* openAlertDialogFixture(tide::TDNode* parent)
{
    // A named string, because show takes a non-const reference and rewrites the "{n}" in it.
    std::string text = "The harbour master{n}awaits your answer.";
    AlertDialog* dialog = AlertDialog::show(text, parent);
    if (dialog != nullptr) {
        dialog->setMode(kAlertDialogModeOkCancel);
    }
    return dialog;
}

}  // namespace

REGISTER_SCREEN(AlertDialog, openAlertDialogFixture);
