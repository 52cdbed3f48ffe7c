/*
 * Turns each share request into a numbered outbox folder and tells the listener when all its files
 * are written. The application identifier and the listener are shared by all requests; registerApp
 * has to run first, or the description carries an empty identifier. A failure shows only in the
 * return value, as the listener is not called then.
 */
#include "engine/platform/device/ShareService.h"

#include <sys/stat.h>

#include <cerrno>
#include <sstream>

#include "base/TDLog.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/device/DeviceFiles.h"
#include "json/JsonValue.h"

namespace {
std::string g_appId;
ShareResponseListener* g_listener = nullptr;
}  // namespace

void ShareService::registerApp(const std::string& appId)
{
    g_appId = appId;
}

bool ShareService::sendRequest(const ShareRequest& request)
{
    const std::string outbox = outboxPath();
    if (!tide::makeDirectories(outbox)) {
        return false;
    }
    // The next number no request has taken; mkdir claims it.
    std::string folder;
    for (unsigned number = 1;; ++number) {
        folder = outbox + std::to_string(number) + "/";
        if (mkdir(folder.c_str(), 0755) == 0) {
            break;
        }
        // A taken number is the only error worth another try: with "1/" and "2/" present, "3/" is
        // claimed. Any other error, such as a missing permission, would come back for every number
        // and the loop would not end.
        if (errno != EEXIST) {
            tide::logMessage("share: cannot create %s", folder.c_str());
            return false;
        }
    }
    JsonCore::Value description;
    description["app_id"] = JsonCore::Value(g_appId);
    description["text_message"] = JsonCore::Value(request.textMessage);
    description["scene"] = JsonCore::Value(request.scene);
    std::ostringstream text;
    description.writeToStream(text, true, false);
    // The description goes last: a folder with it holds a whole request.
    const bool written = tide::writeFileAtomically(folder + "thumbnail.jpg", request.thumbnail) &&
                         tide::writeFileAtomically(folder + "picture.jpg", request.imageData) &&
                         tide::writeFileAtomically(folder + "request.json", text.str());
    // The listener runs inside sendRequest, before the caller sees the result. After a failed
    // write the folder stays without its description, and its number remains taken.
    if (written && g_listener != nullptr) {
        g_listener->onShareResponse(0);
    }
    return written;
}

void ShareService::setResponseListener(ShareResponseListener* listener)
{
    g_listener = listener;
}

std::string ShareService::outboxPath()
{
    return deviceFilePath("share_outbox/");
}
