/*
 * Runs the registration form, from typed fields to an accepted account. The ensure button marks
 * the three fields valid, lets checkRegistration object, and sends "account.register" only when it
 * does not. The reply then passes through a table that turns refusals into dialogs and field
 * marks; an accepted one goes on to the account handling shared with the other account screens.
 * The mark numbers are one convention across the local check, the reply handlers and setFieldMark.
 */
#include "shell/login/RegisterLayer.h"

#include "base/TDLog.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/login/AdminiLoginLayer.h"
#include "shell/login/RegistrationRules.h"

namespace {

const tide::TDSize kBoxSize(265, 30);
const tide::TDPoint kEmailPosition(405, 380);
const tide::TDPoint kPasswordPosition(405, 290);
const tide::TDPoint kConfirmPosition(405, 210);

std::string registerTextOf(GameEditBox* box)
{
    // A box that was never created reads as empty text, so the form is refused as incomplete
    // instead of crashing.
    return box != nullptr ? box->getInputText() : std::string();
}

}  // namespace

void RegisterLayer::bindings(Bindings<RegisterLayer>& b)
{
    b.path("FieldBoard", {0, 0});
    b.path("FieldMarks", {0, 1});
    b.control("EnsureBtn", &RegisterLayer::onEnsure);
    b.control("BackBtn", &RegisterLayer::onBack);
}

void RegisterLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    tide::TDNode* fields = pathNode("FieldBoard");
    auto makeBox = [this, fields](const tide::TDPoint& position, bool password) -> GameEditBox* {
        // Without the field board no box is made and the three members stay null; registerTextOf
        // allows for that.
        GameEditBox* box = fields != nullptr ? GameEditBox::create(kBoxSize, position) : nullptr;
        if (box != nullptr) {
            if (password) {
                box->setPasswordInput(true);
            }
            // The screen itself is the boxes' delegate, and they hang under its field board; the
            // members are plain pointers to them.
            box->setDelegate(this);
            fields->addChild(box);
        }
        return box;
    };
    emailBox = makeBox(kEmailPosition, false);
    passwordBox = makeBox(kPasswordPosition, true);
    confirmBox = makeBox(kConfirmPosition, true);
    setFieldMark(0);
}

void RegisterLayer::setFieldMark(int mark)
{
    tide::TDNode* marks = pathNode("FieldMarks");
    if (marks == nullptr) {
        return;
    }
    if (mark == 0) {
        for (int tag = 0; tag < 3; ++tag) {
            setVisibleAtPath(marks, {tag}, false);
        }
        return;
    }
    // The sign gives the verdict and the size the field, whose node sits at field - 1. For -3 that
    // is the node at {2}: its sign 1 is hidden, sign 2 is shown, and within sign 2 the hint at 1
    // instead of 0.
    const int field = mark > 0 ? mark : -mark;
    if (field > 3 || !setVisibleAtPath(marks, {field - 1}, true)) {
        return;
    }
    tide::TDNode* signs = nodeAtPath(marks, {field - 1, 0});
    setVisibleAtPath(signs, {1}, mark > 0);
    setVisibleAtPath(signs, {2}, mark < 0);
    if (mark < 0) {
        setVisibleAtPath(signs, {2, mark == -3 ? 1 : 0}, true);
    }
}

void RegisterLayer::onEnsure(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    // Starting from three valid marks clears the invalid signs of an earlier attempt. The check's
    // marks then overwrite some: with only the password empty, -2 and -3 follow and the e-mail
    // stays valid.
    for (int field = 1; field <= 3; ++field) {
        setFieldMark(field);
    }
    const std::string email = registerTextOf(emailBox);
    const std::string password = registerTextOf(passwordBox);
    const RegistrationCheck check = checkRegistration(email, password, registerTextOf(confirmBox));
    if (!check.dialogKey.empty()) {
        showDialog(lookUpText(check.dialogKey, {}), this);
        for (int mark : check.marks) {
            setFieldMark(mark);
        }
        return;
    }
    // The parameters go by position, e-mail first. The confirmation is only compared on the client
    // and is not sent.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(email));
    params.pushBack(JsonCore::Value(password));
    sendRequest("account.register", params, &RegisterLayer::onRegisterReply);
}

void RegisterLayer::onRegisterReply(GameServiceResponse* response)
{
    // Built once, on the first reply, and shared by later instances of the screen. It therefore
    // holds member function pointers only, and the instance is passed to accept.
    static const auto replies = ReplyTable<RegisterLayer>()
                                    .refuseWithoutError()
                                    .dialog(1, "@pop_login_13")
                                    .dialog(2, "@pop_login_29", &RegisterLayer::markEmailRefused)
                                    .dialog(3, "@pop_login_30", &RegisterLayer::markPasswordRefused)
                                    .dialog(4, "@pop_login_11", &RegisterLayer::markEmailRefused)
                                    .dialog(5, "@pop_login_12")
                                    .dialog(6, "@pop_login_28");
    if (!replies.accept(response, this)) {
        return;
    }
    chooseDefaultServer();
    acceptAccount(response, registerTextOf(emailBox), registerTextOf(passwordBox));
}

void RegisterLayer::markEmailRefused(const RefusedReply& /*reply*/)
{
    setFieldMark(-1);
}

void RegisterLayer::markPasswordRefused(const RefusedReply& /*reply*/)
{
    setFieldMark(-2);
}

void RegisterLayer::onBack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    playSoundEffect("sound_008.mp3", false);
    // If the account screen cannot be opened, the result is null and this screen stays in place.
    // On success this object still lives until the frame ends, so finishing the handler is fine.
    if (AdminiLoginLayer* account = replaceByScreen<AdminiLoginLayer>(this)) {
        account->runTimeline("changtai");
    }
}

REGISTER_SCREEN(RegisterLayer, nullptr);
