// The local notifications file reader on arbitrary bytes: a damaged file must say why, and
// whatever reads must write back to a file that reads to the same text again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/device/LocalNotifications.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    LocalNotificationState state;
    std::string problem;
    if (!readLocalNotificationsFile(text, state, problem)) {
        if (problem.empty() || !state.scheduled.empty() || state.badgeNumber != 0) {
            abort();
        }
        return 0;
    }
    const std::string written = writeLocalNotificationsFile(state);
    LocalNotificationState reread;
    if (!readLocalNotificationsFile(written, reread, problem) || writeLocalNotificationsFile(reread) != written) {
        abort();
    }
    return 0;
}
