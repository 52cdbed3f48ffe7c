// Bitmap-font descriptions (.fnt), read from a file as labels read them: the configuration
// is parsed and, when its page is the target's own "page.png", a label lays a text out with
// it, wrapped at spaces and anywhere, aligned, and drawn on a headless GL context.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/TDPoolManager.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "engine/render/TDBMFontConfiguration.h"
#include "engine/render/TDLabelBMFont.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// A folder of this process holding the page every seed names.
std::string folder()
{
    static const std::string path = [] {
        const std::string& made = tide::fuzz::scratchFolder();
        std::vector<unsigned char> white(16 * 16 * 4, 255);
        auto* page = new tide::TDImage();
        page->initWithRawData(white.data(), static_cast<int>(white.size()), 16, 16, 8);
        page->saveToFile((made + "page.png").c_str(), false);
        page->release();
        return made;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static auto* surface = tide::TDHeadlessEGLSurface::create(64, 64).release();
    if (surface == nullptr || size > (1u << 20)) {
        return 0;
    }
    surface->makeCurrent();
    const std::string path = folder() + "font.fnt";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    fwrite(data, 1, size, file);
    fclose(file);

    tide::TDPoolManager::sharedPoolManager()->push();
    tide::TDBMFontConfiguration* font = tide::loadFntConfiguration(path.c_str());
    if (font != nullptr && font->getAtlasName() == folder() + "page.png") {
        tide::TDLabelBMFont* label =
            tide::TDLabelBMFont::createWithString("Hello AV\nWorld 123 \xE2\x82\xAC", path.c_str());
        if (label != nullptr) {
            label->setWidth(40);
            label->setAlignment(tide::TDLabelBMFont::kAlignmentCenter);
            label->setLineBreakWithoutSpace(true);
            label->setWidth(1);
            label->setAlignment(tide::TDLabelBMFont::kAlignmentRight);
            label->setScale(0.5f);
            label->visit();
        }
    }
    tide::TDPoolManager::sharedPoolManager()->pop();
    tide::purgeFntConfigurations();
    unlink(path.c_str());
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}
