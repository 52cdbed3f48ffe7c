#pragma once

#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/RisingTextLayer.h"

// What the overlays show on the running scene, read as a player would see it: the open message
// box, its text and buttons, and the floating tip. For tests of screens that use the overlay
// road (shell/kit/Overlays.h).
namespace overlay_test {

// The open message boxes on the running scene, oldest first.
inline std::vector<AlertDialog*> openDialogs()
{
    std::vector<AlertDialog*> dialogs;
    tide::TDScene* scene = tide::TDDirector::sharedDirector()->getRunningScene();
    if (scene != nullptr && scene->getChildren() != nullptr) {
        for (tide::TDObject* child : *scene->getChildren()) {
            if (auto* dialog = dynamic_cast<AlertDialog*>(child)) {
                dialogs.push_back(dialog);
            }
        }
    }
    return dialogs;
}

// The texts of the open message boxes, oldest first.
inline std::vector<std::string> dialogTexts()
{
    std::vector<std::string> texts;
    for (AlertDialog* dialog : openDialogs()) {
        texts.push_back(dialog->getMessageLabel() != nullptr ? dialog->getMessageLabel()->getString() : "");
    }
    return texts;
}

// Presses a button of the newest message box, as a tap would; false without one.
enum class DialogButton { CloseOrOk, Cancel };
inline bool pressDialog(DialogButton which = DialogButton::CloseOrOk)
{
    std::vector<AlertDialog*> dialogs = openDialogs();
    if (dialogs.empty()) {
        return false;
    }
    AlertDialog* dialog = dialogs.back();
    tide::extension::TDControlButton* button = nullptr;
    if (which == DialogButton::Cancel) {
        button = dialog->getCancelButton();
    } else {
        button = dialog->getMode() == kAlertDialogModeOkCancel ? dialog->getOkButton() : dialog->getCloseButton();
    }
    if (button == nullptr) {
        return false;
    }
    button->sendActionsForControlEvents(tide::extension::kTDControlEventTouchUpInside);
    return true;
}

// The text of the floating tip shown now, "" between tips.
inline std::string tipText()
{
    RisingTextLayer* tips = RisingTextLayer::existingLayer();
    tide::TDNode* tip = tips != nullptr ? tips->getTipContainer() : nullptr;
    std::string text;
    if (tip != nullptr && tip->getChildren() != nullptr) {
        for (tide::TDObject* child : *tip->getChildren()) {
            if (auto* label = dynamic_cast<tide::TDLabelTTF*>(child)) {
                text = label->getString();
            }
        }
    }
    return text;
}

}  // namespace overlay_test
