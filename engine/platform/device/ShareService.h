#pragma once

#include <string>

// Told how a share request ended: error code 0 when it was sent.
class ShareResponseListener {
public:
    virtual ~ShareResponseListener() = default;
    virtual void onShareResponse(int errorCode) = 0;
};

// One picture message for the messaging app.
struct ShareRequest {
    // JPEG bytes of the thumbnail and of the picture.
    std::string thumbnail;
    std::string imageData;
    bool textMessage = false;
    // Where in the messaging app it goes (1: the player's timeline).
    int scene = 0;
};

// The messaging app's share service on the desktop: each request is written to a folder of
// its own in "share_outbox/" of the writable folder ("1/", "2/", ...: "thumbnail.jpg",
// "picture.jpg" and "request.json" with the application, scene and kind), and answered
// with error code 0 at once. Main thread only.
class ShareService {
public:
    // Registered once at launch with the game's application identifier.
    static void registerApp(const std::string& appId);
    // Writes the request; true when it was written, and then the listener hears code 0.
    static bool sendRequest(const ShareRequest& request);
    // Borrowed; null detaches.
    static void setResponseListener(ShareResponseListener* listener);

    static std::string outboxPath();
};
