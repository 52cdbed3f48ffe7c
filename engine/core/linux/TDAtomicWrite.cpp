#include "engine/core/linux/TDAtomicWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/TDLog.h"

namespace tide {

bool writeFileAtomically(const std::string& path, const std::string& bytes, unsigned int mode)
{
    std::string temporary = path + ".tmp";
    // A leftover from an interrupted write keeps its own mode through O_TRUNC; made afresh,
    // the file gets the mode asked for (a private settings file must not turn readable).
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        logMessage("cannot write %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<size_t>(written);
    }
    bool ok = done == bytes.size() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        logMessage("cannot write %s: %s", path.c_str(), strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace tide
