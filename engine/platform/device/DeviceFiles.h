#pragma once

#include <string>

// File helpers shared by the device module's stand-ins, which keep their state in small
// files of the writable folder.

// The full path of a file of the writable folder.
std::string deviceFilePath(const std::string& name);
// The whole file; false, without a message, when it cannot be read.
bool readDeviceFile(const std::string& path, std::string& bytes);
// Moves a damaged file aside (path + ".damaged", replacing an older one) before a fresh one
// takes its place, so what it held can still be looked at.
void keepDamagedFile(const std::string& path);
