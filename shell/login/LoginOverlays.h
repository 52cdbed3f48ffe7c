#pragma once

#include "shell/common/Door.h"

#include <string>

#include "engine/core/TDObject.h"

class GameServiceResponse;

// The narrow door through which the login road reaches the common overlays: the alert
// dialog, the request-error tip and the floating tip. The built-in one shows the alert
// through the request road's error dialog and the tips as floating tips; tests install their
// own. Borrowed, main thread only.
class LoginOverlaysDoor {
public:
    virtual ~LoginOverlaysDoor() = default;
    // The one-button dialog with text on the running scene; its button calls
    // (target->*onOk)(dialog) when both are given, then the dialog goes.
    virtual void showAlert(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk);
    // The tip for a reply whose "error" the screen has no text of its own for.
    virtual void showRequestError(GameServiceResponse* response, int code);
    // A floating line of text.
    virtual void showTip(const std::string& text);
};

// One row of a screen's reply table: the text key a refused reply's "error" shows, and the
// field mark it sets (0 for none).
struct ReplyErrorText {
    int error;
    const char* key;
    int mark;
};
// The row for error in the table of count rows, or null.
const ReplyErrorText* findReplyError(const ReplyErrorText* table, int count, int error);

// The reply's data "error" as an integer; a reply without one reads as a refusal (-1), so a
// malformed success is never taken for a login.
int replyErrorCode(GameServiceResponse* response);
// The reply's data member as a string ("" when absent or not a string).
std::string replyString(GameServiceResponse* response, const char* name);
