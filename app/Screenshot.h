#pragma once

#include <string>

// Writes the current GL framebuffer (width x height pixels, read before it is presented) to
// a PNG file, top row first. False, logged, when the file cannot be written.
bool writeScreenshot(const std::string& path, int width, int height);
