#include "app/Screenshot.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/platform/TDLog.h"

bool writeScreenshot(const std::string& path, int width, int height)
{
    if (width <= 0 || height <= 0) {
        tide::logMessage("screenshot: nothing to capture (%dx%d)", width, height);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        tide::logMessage("screenshot: cannot write %s", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        tide::logMessage("screenshot: PNG encoding of %s failed", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL's rows start at the bottom.
    for (int row = height - 1; row >= 0; --row) {
        png_write_row(png, pixels.data() + rowBytes * static_cast<std::size_t>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        tide::logMessage("screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}
