/*
 * Resolves files for Linux: relative paths are looked up under the bundle folder, absolute ones
 * are used as they stand, and plist files are read into new containers.
 */
#include "engine/core/linux/TDFileUtilsLinux.h"

#include <sys/stat.h>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/core/linux/TDPlistParser.h"

namespace tide {

namespace {

// True for directories as well, since stat succeeds on them.
bool pathExists(const std::string& path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string TDFileUtilsLinux::getWritablePath()
{
    return platformDocumentsPath();
}

bool TDFileUtilsLinux::isFileExist(const std::string& filePath)
{
    if (filePath.empty()) {
        return false;
    }
    return pathExists(isAbsolutePath(filePath) ? filePath : platformBundlePath() + filePath);
}

std::string TDFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                                 const std::string& fileName)
{
    // The parts are joined without a separator, so directory must end in a slash: "img" and
    // "a.png" would give "imga.png".
    std::string path = (isAbsolutePath(directory) ? directory : platformBundlePath() + directory) + fileName;
    return pathExists(path) ? path : std::string();
}

TDDictionary* TDFileUtilsLinux::createTDDictionaryWithContentsOfFile(const std::string& fileName)
{
    // Made with new and filled in place; the caller gets an object, never null, whatever the file
    // holds.
    TDDictionary* dict = new TDDictionary();
    std::string fullPath = sharedFileUtils()->fullPathForFilename(fileName);
    readPlistDictionary(fullPath, dict);
    return dict;
}

TDArray* TDFileUtilsLinux::createTDArrayWithContentsOfFile(const std::string& fileName)
{
    TDArray* array = new TDArray();
    std::string fullPath = sharedFileUtils()->fullPathForFilename(fileName);
    readPlistArray(fullPath, array);
    return array;
}

}  // namespace tide
