/*
 * Shows the login screens' messages and reads the refusals in their replies. Alerts go to the
 * shared error dialog and tips to the floating text layer. A code from replyErrorCode can be
 * looked up with findReplyError, whose result points into the caller's table and so lives only as
 * long as that table.
 */
#include "shell/login/LoginOverlays.h"

#include "engine/platform/TDLog.h"
#include "net/GameServiceHooks.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/RisingTextLayer.h"
#include "state/player/RecordReading.h"

void LoginOverlaysDoor::showAlert(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk)
{
    // A dialog that fails to open is only logged; nothing here calls onOk in its place.
    if (gameServiceScreens()->showErrorDialog(text, target, onOk) == nullptr) {
        tide::logMessage("login: the dialog \"%s\" cannot be shown", text.c_str());
    }
}

void LoginOverlaysDoor::showRequestError(GameServiceResponse* response, int code)
{
    RisingTextLayer::sharedRisingTextLayer()->showRequestError(response, code);
}

void LoginOverlaysDoor::showTip(const std::string& text)
{
    RisingTextLayer::sharedRisingTextLayer()->showText(text);
}

const ReplyErrorText* findReplyError(const ReplyErrorText* table, int count, int error)
{
    // The first matching row wins, so a later duplicate is never reached; a count of 0 gives null.
    for (int i = 0; i < count; ++i) {
        if (table[i].error == error) {
            return &table[i];
        }
    }
    return nullptr;
}

int replyErrorCode(GameServiceResponse* response)
{
    if (response == nullptr || !record_reading::isPresent(response->getData(), "error")) {
        tide::logMessage("login: a reply without \"error\" counts as refused");
        return -1;
    }
    return record_reading::intOf(response->getData(), "error");
}

std::string replyString(GameServiceResponse* response, const char* name)
{
    return response != nullptr ? record_reading::stringOf(response->getData(), name) : std::string();
}
