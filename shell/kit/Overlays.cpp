#include "shell/kit/Overlays.h"

#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDWeakRef.h"
#include "engine/editbox/TDEditBox.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/RisingTextLayer.h"

namespace {

// Rides on a dialog as an invisible child, so it lives exactly as long as the dialog: it hides
// the asking screen's edit boxes while the dialog is up, gives them back when the dialog
// leaves the scene, and hands the dialog's buttons on to the screen while the screen lives.
class DialogGuard : public tide::TDNode {
public:
    static DialogGuard* create(tide::TDObject* asking, tide::SEL_CallFuncO onOk, tide::SEL_CallFuncO onCancel)
    {
        auto* guard = new DialogGuard(asking, onOk, onCancel);
        guard->init();
        guard->autorelease();
        guard->hideBoxes(dynamic_cast<tide::TDNode*>(asking));
        return guard;
    }

    ~DialogGuard() override
    {
        giveBoxesBack();
        auto& guards = live();
        guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
    }

    void onExit() override
    {
        giveBoxesBack();
        tide::TDNode::onExit();
    }

    void onOk(tide::TDObject* dialog) { answer(m_onOk, dialog); }
    void onCancel(tide::TDObject* dialog) { answer(m_onCancel, dialog); }

private:
    DialogGuard(tide::TDObject* asking, tide::SEL_CallFuncO onOk, tide::SEL_CallFuncO onCancel)
        : m_asking(asking), m_onOk(onOk), m_onCancel(onCancel)
    {
        live().push_back(this);
    }

    // The guards of the dialogs up now: a box another dialog still hides stays hidden.
    static std::vector<DialogGuard*>& live()
    {
        static std::vector<DialogGuard*> guards;
        return guards;
    }

    bool holds(tide::TDObject* box) const
    {
        return std::any_of(m_boxes.begin(), m_boxes.end(),
                           [box](const tide::TDWeakRef& held) { return held.get() == box; });
    }

    void hideBoxes(tide::TDNode* node)
    {
        if (node == nullptr) {
            return;
        }
        if (auto* box = dynamic_cast<tide::extension::TDEditBox*>(node)) {
            const bool heldElsewhere = std::any_of(live().begin(), live().end(), [this, box](DialogGuard* guard) {
                return guard != this && !guard->m_restored && guard->holds(box);
            });
            if (box->isVisible() || heldElsewhere) {
                box->setVisible(false);
                m_boxes.emplace_back(box);
            }
            return;
        }
        if (tide::TDArray* children = node->getChildren()) {
            for (tide::TDObject* child : *children) {
                hideBoxes(static_cast<tide::TDNode*>(child));
            }
        }
    }

    void giveBoxesBack()
    {
        if (m_restored) {
            return;
        }
        m_restored = true;
        for (const tide::TDWeakRef& held : m_boxes) {
            auto* box = static_cast<tide::TDNode*>(held.get());
            const bool heldElsewhere = std::any_of(live().begin(), live().end(), [this, box](DialogGuard* guard) {
                return guard != this && !guard->m_restored && guard->holds(box);
            });
            if (box != nullptr && !heldElsewhere) {
                box->setVisible(true);
            }
        }
        m_boxes.clear();
    }

    void answer(tide::SEL_CallFuncO handler, tide::TDObject* dialog)
    {
        tide::TDObject* asking = m_asking.get();
        if (handler != nullptr && asking != nullptr) {
            (asking->*handler)(dialog);
        }
    }

    tide::TDWeakRef m_asking;
    tide::SEL_CallFuncO m_onOk;
    tide::SEL_CallFuncO m_onCancel;
    std::vector<tide::TDWeakRef> m_boxes;  // the boxes this dialog hid
    bool m_restored = false;
};

AlertDialog* openDialog(const std::string& text, int mode, tide::TDObject* asking, tide::SEL_CallFuncO onOk,
                        tide::SEL_CallFuncO onCancel, tide::TDNode* parent = nullptr)
{
    std::string message = text;
    AlertDialog* dialog = AlertDialog::show(message, parent);
    if (dialog == nullptr) {
        tide::logMessage("overlays: the dialog \"%s\" cannot be shown", text.c_str());
        return nullptr;
    }
    dialog->setMode(mode);
    DialogGuard* guard = DialogGuard::create(asking, onOk, onCancel);
    dialog->addChild(guard);
    dialog->setOkCallback(guard, callfuncO_selector(DialogGuard::onOk));
    dialog->setCancelCallback(guard, callfuncO_selector(DialogGuard::onCancel));
    return dialog;
}

}  // namespace

void showTip(const std::string& text)
{
    if (RisingTextLayer* tips = RisingTextLayer::sharedRisingTextLayer()) {
        tips->showText(text);
    }
}

void showRequestErrorTip(GameServiceResponse* response, int error)
{
    if (RisingTextLayer* tips = RisingTextLayer::sharedRisingTextLayer()) {
        tips->showRequestError(response, error);
    }
}

void showAwardsTip(const RecordView& awards, int shape)
{
    if (RisingTextLayer* tips = RisingTextLayer::sharedRisingTextLayer()) {
        tips->showAwards(awards, shape);
    }
}

AlertDialog* showDialog(const std::string& text, tide::TDObject* asking, tide::SEL_CallFuncO onClose)
{
    return openDialog(text, kAlertDialogModeClose, asking, onClose, nullptr);
}

AlertDialog* showConfirm(const std::string& text, tide::TDObject* asking, tide::SEL_CallFuncO onOk,
                         tide::SEL_CallFuncO onCancel)
{
    return openDialog(text, kAlertDialogModeOkCancel, asking, onOk, onCancel);
}

AlertDialog* showNextDialog(const std::string& text, tide::TDNode* parent, tide::TDObject* asking,
                            tide::SEL_CallFuncO onNext)
{
    return openDialog(text, kAlertDialogModeNext, asking, onNext, nullptr, parent);
}
