#include "app/Screenshot.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "engine/platform/TDImage.h"

bool writeScreenshot(const std::string& path, int width, int height)
{
    if (width <= 0 || height <= 0 || width > tide::TDImage::kMaxSide || height > tide::TDImage::kMaxSide) {
        tide::logMessage("screenshot: nothing to capture (%dx%d)", width, height);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom, a picture's at the top.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                         pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * bottom));
    }
    // A screen has no transparency: the alpha that translucent drawing leaves in the
    // framebuffer is not part of the picture, and kept it would let a viewer's background
    // show through (a dark translucent panel turns grey over white).
    tide::TDImage* image = new tide::TDImage();
    const bool written = image->initWithRawData(pixels.data(), static_cast<int>(pixels.size()), width, height, 8) &&
                         image->saveToFile(path.c_str(), true);
    image->release();
    return written;
}
