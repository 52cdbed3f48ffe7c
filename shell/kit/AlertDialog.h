#pragma once

#include <string>

#include "engine/core/TDWeakRef.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/GameLayer.h"

// Which buttons the alert dialog shows.
enum AlertDialogMode {
    kAlertDialogModeClose = 1,
    kAlertDialogModeOkCancel = 2,
    kAlertDialogModeNext = 3,
};

// The game's one message box ("99_tanchukuang_xitong"): a text and one of three button sets,
// modal above every screen but the network-wait indicator. A button calls the opener back
// and the dialog removes itself.
class AlertDialog : public GameLayer<AlertDialog> {
public:
    static constexpr char kLayout[] = "99_tanchukuang_xitong";
    static void bindings(Bindings<AlertDialog>& b);

    // Opens a dialog with the Close button on the parent (the running scene when null), at
    // z-order and tag 1001. The message's "{n}" marks become line breaks in the caller's own
    // string. Null (logged) when the layout cannot be read.
    static AlertDialog* show(std::string& message, tide::TDNode* parent);

    // 1 Close, 2 Ok and Cancel, 3 Next; any other mode is kept and changes no button.
    void setMode(int mode);
    int getMode() const { return m_mode; }
    // The Ok, Close and Next buttons call (target->*selector)(dialog). The target is not kept
    // alive: one that has gone is not called.
    void setOkCallback(tide::TDObject* target, tide::SEL_CallFuncO selector);
    // The Cancel button calls (target->*selector)(dialog); the target replaces the one given
    // with the Ok callback.
    void setCancelCallback(tide::TDObject* target, tide::SEL_CallFuncO selector);

    // Gives the buttons their priority, ahead of the dialog's own handler.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The box's background picture ("BGImageSprite").
    tide::TDSprite* getBackground() const { return m_background; }
    tide::TDLabelTTF* getMessageLabel() const { return m_messageLabel; }
    tide::extension::TDControlButton* getOkButton() const { return m_okButton; }
    tide::extension::TDControlButton* getCloseButton() const { return m_closeButton; }
    tide::extension::TDControlButton* getCancelButton() const { return m_cancelButton; }
    tide::extension::TDControlButton* getNextButton() const { return m_nextButton; }
    tide::TDNode* getOkButtonNode() const { return m_okButtonNode; }
    tide::TDNode* getCloseButtonNode() const { return m_closeButtonNode; }
    tide::TDNode* getCancelButtonNode() const { return m_cancelButtonNode; }
    tide::TDNode* getNextButtonNode() const { return m_nextButtonNode; }

    static constexpr int kZOrder = 1001;
    static constexpr int kTag = 1001;

private:
    void onOk(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCancel(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onNext(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Calls the target back with the selector (when both are there), then goes.
    void answer(tide::SEL_CallFuncO selector);

    int m_mode = 0;
    tide::TDWeakRef m_target;
    tide::SEL_CallFuncO m_okSelector = nullptr;
    tide::SEL_CallFuncO m_cancelSelector = nullptr;
    Retained<tide::TDSprite> m_background;
    Retained<tide::TDLabelTTF> m_messageLabel;
    Retained<tide::extension::TDControlButton> m_okButton;
    Retained<tide::extension::TDControlButton> m_closeButton;
    Retained<tide::extension::TDControlButton> m_cancelButton;
    Retained<tide::extension::TDControlButton> m_nextButton;
    Retained<tide::TDNode> m_okButtonNode;
    Retained<tide::TDNode> m_closeButtonNode;
    Retained<tide::TDNode> m_cancelButtonNode;
    Retained<tide::TDNode> m_nextButtonNode;
};
DEFINE_LAYER_LOADER(AlertDialog);
