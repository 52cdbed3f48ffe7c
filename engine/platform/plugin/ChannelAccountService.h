#pragma once

#include <deque>
#include <string>

#include "engine/core/TDObject.h"

namespace tide::plugin {

// What the channel platform's account service reports back. The service calls these on
// the main thread.
class ChannelAccountDelegate {
public:
    virtual ~ChannelAccountDelegate() = default;
    virtual void onUpdateCheckPassed() = 0;
    virtual void onLoginSucceeded(const std::string& token) = 0;
    // Codes of the service's own views and of its web pages.
    virtual void onPageClosed(int code) = 0;
    virtual void onWebPageClosed(int code) = 0;
    virtual void onLoggedOff() = 0;
};

// Device orientations the service's views may take.
enum ChannelOrientation : unsigned {
    kChannelLandscapeLeft = 1,
    kChannelLandscapeRight = 2,
    kChannelPortrait = 4,
    kChannelPortraitUpsideDown = 8,
};

// The channel platform's account service: the player's channel account, its login view and
// user centre, and the game-update check. Its answers reach the delegate later.
class ChannelAccountService {
public:
    virtual ~ChannelAccountService() = default;

    // Borrowed; null detaches.
    virtual void setDelegate(ChannelAccountDelegate* delegate) = 0;
    // The identifier and key the channel platform issued to the game.
    virtual void setAppIdAndKey(int appId, const std::string& appKey) = 0;
    virtual void setLoggingEnabled(bool enabled) = 0;
    virtual void setLongConnection(bool keep) = 0;
    virtual void setShowLoginAfterLogout(bool show) = 0;
    // Answered through onUpdateCheckPassed.
    virtual void checkGameUpdate() = 0;
    // A mask of ChannelOrientation values.
    virtual void setAllowedOrientations(unsigned orientations) = 0;
    // Answered through onLoginSucceeded once the player has logged in.
    virtual void showLoginView() = 0;
    virtual void showUserCenter() = 0;
    virtual void requestSecurityInfo() = 0;
};

// The service in use: the installed one, else the local stand-in. Never null.
ChannelAccountService* channelAccountService();
// Borrowed; null goes back to the local stand-in.
void setChannelAccountService(ChannelAccountService* service);

// The account service of the desktop build. The update check passes on the next turn of
// the main loop; showing the login logs in, on the next turn, with the configured channel
// token (none configured: it waits); showing the user centre logs off, on the next turn; a
// log-off shows the login again when so set up. Tests
// inject the player's other answers. Answers go out in order from the scheduler, never
// inside the call that caused them, to the delegate set at that time.
class LocalChannelAccountService : public TDObject, public ChannelAccountService {
public:
    // The stand-in, made on first use.
    static LocalChannelAccountService* sharedLocalService();
    // Drops the stand-in with its undelivered answers; the game never calls it.
    static void purgeSharedLocalService();

    void setDelegate(ChannelAccountDelegate* delegate) override { m_delegate = delegate; }
    void setAppIdAndKey(int /*appId*/, const std::string& /*appKey*/) override {}
    void setLoggingEnabled(bool /*enabled*/) override {}
    void setLongConnection(bool /*keep*/) override {}
    void setShowLoginAfterLogout(bool show) override { m_showLoginAfterLogout = show; }
    void checkGameUpdate() override;
    void setAllowedOrientations(unsigned /*orientations*/) override {}
    void showLoginView() override;
    void showUserCenter() override;
    void requestSecurityInfo() override {}

    // What a player would do inside the service's views; delivered on the next turn.
    void injectLoginSucceeded(const std::string& token);
    void injectPageClosed(int code);
    void injectWebPageClosed(int code);
    void injectLoggedOff();

    // The service's views shown so far (login and user centre), for tests.
    int loginViewsShown() const { return m_loginViewsShown; }
    int userCentresShown() const { return m_userCentresShown; }

private:
    enum class Answer { UpdateCheckPassed, LoginSucceeded, PageClosed, WebPageClosed, LoggedOff };
    struct Pending {
        Answer answer;
        std::string token;
        int code;
    };

    LocalChannelAccountService() = default;
    ~LocalChannelAccountService() override;
    void queue(Pending pending);
    // Delivers what was queued before this turn.
    void update(float dt) override;

    ChannelAccountDelegate* m_delegate = nullptr;  // borrowed
    bool m_showLoginAfterLogout = false;
    std::deque<Pending> m_pending;
    int m_loginViewsShown = 0;
    int m_userCentresShown = 0;
};

}  // namespace tide::plugin
