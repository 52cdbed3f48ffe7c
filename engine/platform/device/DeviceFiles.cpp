/*
 * Builds paths in the writable folder, reads whole files into strings and renames damaged files
 * out of the way.
 */
#include "engine/platform/device/DeviceFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"

std::string deviceFilePath(const std::string& name)
{
    // The two parts are joined without a separator, so the writable path has to end with one.
    return tide::TDFileUtils::sharedFileUtils()->getWritablePath() + name;
}

bool readDeviceFile(const std::string& path, std::string& bytes)
{
    unsigned long size = 0;
    unsigned char* data = tide::TDFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    // bytes is emptied on failure, so callers that ignore the result see no old content.
    if (data == nullptr) {
        bytes.clear();
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data), size);
    // The buffer from getFileData belongs to this function once returned.
    delete[] data;
    return true;
}

void keepDamagedFile(const std::string& path)
{
    const std::string aside = path + ".damaged";
    if (rename(path.c_str(), aside.c_str()) != 0) {
        tide::logMessage("cannot move the damaged file %s aside: %s", path.c_str(), strerror(errno));
        return;
    }
    tide::logMessage("the damaged file %s is kept as %s", path.c_str(), aside.c_str());
}
