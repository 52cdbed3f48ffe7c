#pragma once

#include <string>

namespace tide {

// Where the Linux build keeps what a phone keeps in its application package and its
// per-user folders. Every path ends in "/".

// The read-only resources, the folder that holds "res/" and "game_common/" ("bundle/" beside
// the executable unless set).
std::string platformBundlePath();
// Sets the resource root (the command line's folder, or a test's); empty restores the default.
void setPlatformBundlePath(const std::string& path);

// The per-user data root: $XDG_DATA_HOME/harbour/, else ~/.local/share/harbour/, unless set.
std::string platformDataPath();
// Sets the data root (tests point it at a temporary folder); empty restores the default.
void setPlatformDataPath(const std::string& path);

// The writable folder (the data root itself); created when missing.
std::string platformDocumentsPath();
// The caches folder inside the data root; created when missing.
std::string platformCachesPath();

// Creates the folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

}  // namespace tide
