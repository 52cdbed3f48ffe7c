#pragma once

#include <string>

#include "engine/core/TDObject.h"
#include "json/JsonValue.h"

// The narrow doors through which the request road reaches the layers above it: the screens
// (loading indicator, error dialogs, guide flag, scene switch), the player record that
// replies merge into, and the device's identity. (Dialog texts come from the shell's text
// look-up, lookUpText, which the text map answers.) The game installs its implementations at
// start-up; until then the built-in ones log and do as little as safely possible. Tests
// install recording ones. All borrowed, main thread only.

// What the request road asks of the screens.
class GameServiceScreens {
public:
    virtual ~GameServiceScreens() = default;

    // The small wait indicator on the running scene (shown once, however often asked).
    virtual void showLoading() = 0;
    virtual void hideLoading() = 0;
    // True while the newbie guide is on screen.
    virtual bool isGuideShown() = 0;
    // Opens the one-button error dialog with text on the running scene. Its button calls
    // (target->*handler)(dialog) and then the dialog removes itself. Returns the dialog
    // (owned by the scene), or null when it cannot be made.
    virtual tide::TDObject* showErrorDialog(const std::string& text, tide::TDObject* target,
                                            tide::SEL_CallFuncO handler) = 0;
    // Replaces the running scene by the reload scene (kind 11) behind a 0.1 s black fade.
    virtual void switchToReloadScene() = 0;
    // Ends the director and the process (exit status 0).
    virtual void exitGame() = 0;
};

// The screens the request road has until the game installs its own: each logs what it was
// asked and shows nothing. The program derives from it for the one answer it gives below the
// game's screens (the end of the process).
class BuiltInServiceScreens : public GameServiceScreens {
public:
    void showLoading() override {}
    void hideLoading() override {}
    bool isGuideShown() override { return false; }
    tide::TDObject* showErrorDialog(const std::string& text, tide::TDObject* target,
                                    tide::SEL_CallFuncO handler) override;
    void switchToReloadScene() override;
    void exitGame() override;
};

// The player record that successful replies merge into.
class ReplyMergeTarget {
public:
    virtual ~ReplyMergeTarget() = default;

    // Merges a reply's "data" lists and "notice" sections into the record in the fixed
    // reply order, posting the record's change notifications; the request's callback runs
    // only after this returns.
    virtual void mergeReply(const JsonCore::Value& data, const JsonCore::Value& notice) = 0;
};

// The device's identity as the request header carries it.
class DeviceIdentity {
public:
    virtual ~DeviceIdentity() = default;

    // The identifier kept by the device, or "" when it has none.
    virtual std::string getDeviceId() = 0;
    virtual std::string getAppVersion() = 0;
    virtual std::string getExtraInfo() = 0;
    virtual std::string getPlatformId() = 0;
};

// Never null: the installed implementation or the built-in one. The built-in screens log
// what they were asked and show nothing; the built-in device is the device module.
GameServiceScreens* gameServiceScreens();
DeviceIdentity* deviceIdentity();
// Null until the player record is installed; replies are then handed on unmerged.
ReplyMergeTarget* replyMergeTarget();

// Null restores the built-in implementation (no merge for the record).
void setGameServiceScreens(GameServiceScreens* screens);
void setDeviceIdentity(DeviceIdentity* device);
void setReplyMergeTarget(ReplyMergeTarget* target);
