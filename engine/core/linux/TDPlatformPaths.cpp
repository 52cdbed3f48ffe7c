/*
 * Works out the resource, data, documents and caches folders anew at each call, from two
 * process-wide overrides and, where one is empty, from the executable's place or the environment.
 * The setters normalise a path once, so the getters can append folder names without checking for a
 * slash. Asking for the documents or caches folder also creates it, while the bundle and data
 * getters only build a string.
 */
#include "engine/core/linux/TDPlatformPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/TDLog.h"

namespace tide {

namespace {

std::string g_bundlePath;
std::string g_dataPath;

// An empty path stays empty, which is how the setters restore a default. With /home/u as the
// working folder, "res" becomes "/home/u/res/"; if getcwd fails, the path stays relative.
std::string absoluteWithSlash(std::string path)
{
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) != nullptr) {
            path = std::string(cwd) + "/" + path;
        }
    }
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string executableFolder()
{
    char buffer[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return "./";
    }
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string homeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    struct passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/tmp";
}

}  // namespace

std::string platformBundlePath()
{
    return g_bundlePath.empty() ? executableFolder() + "bundle/" : g_bundlePath;
}

void setPlatformBundlePath(const std::string& path)
{
    g_bundlePath = absoluteWithSlash(path);
}

std::string platformDataPath()
{
    if (!g_dataPath.empty()) {
        return g_dataPath;
    }
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    const char* xdg = getenv("XDG_DATA_HOME");
    std::string base = (xdg != nullptr && xdg[0] == '/') ? xdg : homeFolder() + "/.local/share";
    return absoluteWithSlash(base) + "harbour/";
}

void setPlatformDataPath(const std::string& path)
{
    g_dataPath = absoluteWithSlash(path);
}

std::string platformDocumentsPath()
{
    std::string path = platformDataPath();
    makeDirectories(path);
    return path;
}

std::string platformCachesPath()
{
    std::string path = platformDataPath() + "caches/";
    makeDirectories(path);
    return path;
}

bool makeDirectories(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    // Starts past the root slash and makes each parent in turn: "/a/b/" gives "/a", then "/a/b".
    // Results are ignored because an existing parent fails too; the last mkdir and the stat
    // decide.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        logMessage("cannot create the folder %s", path.c_str());
        return false;
    }
    // EEXIST can also mean a plain file of that name, so the kind is checked.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace tide
