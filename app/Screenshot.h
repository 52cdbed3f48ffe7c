#pragma once

#include <string>

// Writes the current GL framebuffer (width x height pixels, read before it is presented) to
// an opaque picture file: PNG when the name has ".png", else JPEG. False, logged, on failure.
bool writeScreenshot(const std::string& path, int width, int height);
