#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "json/JsonValue.h"
#include "net/RecordView.h"

class AlertDialog;
class GameServiceResponse;
namespace tide {
class TDNode;
}

// The one road from a screen to the common overlays: the floating tip, the request-error tip
// and the message box with one button or with Ok and Cancel. Texts come ready to show (the
// text of a key with its values is lookUpText(key, values), foundation/TextLookup.h). The
// request road reaches the same overlays through ShellServiceScreens, which takes this road
// too. Main thread.
//
//     showTip(lookUpText("@castle_unlock", {std::to_string(level)}));
//     showDialog(lookUpText("@pop_login_1"), this);                 // this screen's boxes hide
//     showConfirm(lookUpText("@pop_buildspeed_1", {price}), this,
//                 callfuncO_selector(PopDockLayer::speedUpBuilding));
//
// The asking screen: while a dialog it asked for is up, every edit box under it that was shown
// is hidden (an edit box draws over every layer, the dialog included) and comes back when the
// dialog goes, however it goes. Its handlers are called with the dialog, only while the screen
// is alive: a screen that closed first is not called.

// A floating tip ("{n}" marks break lines) in the middle of the running scene for about 2 s.
void showTip(const std::string& text);
// The common tip of a refused request: "@connect_error_7" followed by (request name:error).
void showRequestErrorTip(GameServiceResponse* response, int error);
// The gains of a reply as one tip: shape 0 an array of awards, 1 or 2 one award. A view of the
// reply in hand logs what it reads past.
void showAwardsTip(const RecordView& awards, int shape);

// The message box with its one Close button on the running scene; Close calls
// (asking->*onClose)(dialog) when given. The dialog, or null (logged) when it cannot be shown.
AlertDialog* showDialog(const std::string& text, tide::TDObject* asking = nullptr,
                        tide::SEL_CallFuncO onClose = nullptr);
// The message box with its one Next button on parent (the running scene when null), which goes
// with it: Next calls (asking->*onNext)(dialog) when given. A step of a walk-through (the newbie
// guide's message). The dialog, or null (logged).
AlertDialog* showNextDialog(const std::string& text, tide::TDNode* parent, tide::TDObject* asking,
                            tide::SEL_CallFuncO onNext);
// The message box with Ok and Cancel: Ok calls (asking->*onOk)(dialog), Cancel
// (asking->*onCancel)(dialog) when given, else only closes. The dialog, or null (logged).
AlertDialog* showConfirm(const std::string& text, tide::TDObject* asking, tide::SEL_CallFuncO onOk,
                         tide::SEL_CallFuncO onCancel = nullptr);
