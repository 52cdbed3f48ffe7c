// Hierarchy animation files: read as the animation cache reads them, then every frame is
// computed and finished over a fixed sheet, and every animation's range walked.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/TDHierarchiesFrame.h"
#include "engine/render/TDHierarchiesSpriteAnimationCache.h"
#include "engine/render/TDHierarchiesSpriteSheet.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HierarchiesFuzzFile.h"

namespace {

const char kSheet[] =
    "<img name=\"fx.png\" w=\"64\" h=\"64\"><definitions><spr name=\"a\" x=\"0\" y=\"0\" w=\"32\" h=\"32\"/>"
    "<dir name=\"d/\"><spr name=\"b\" x=\"32\" y=\"0\" w=\"16\" h=\"8\"/></dir></definitions></img>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    if (size > (1u << 20)) {
        return 0;
    }
    using namespace tide::extension;
    static const TDHierarchiesSpriteSheet* sheet = [] {
        tide::fuzz::FuzzInputFile file(reinterpret_cast<const uint8_t*>(kSheet), sizeof(kSheet) - 1, ".sprites");
        return new TDHierarchiesSpriteSheet(file.path());
    }();
    tide::fuzz::FuzzInputFile file(data, size, ".hanims");
    if (file.path().empty()) {
        return 0;
    }
    TDHierarchiesSpriteAnimationCache* cache = TDHierarchiesSpriteAnimationCache::sharedCache();
    TDHierarchiesSpriteAnimation* animation = cache->addAnimation(file.path().c_str());

    TDHierarchiesSymbolStates states;
    for (unsigned int i = 0; i < animation->getSymbolCount(); ++i) {
        TDHierarchiesSpriteAnimation::Symbol symbol;
        animation->getSymbol(i, symbol);
        states[symbol.name] = TDHierarchiesSymbolState{"", symbol.defaultItemIndex, tide::tdColor3B{10, 200, 30}};
    }
    std::vector<tide::QuadV3C4T2> quads;
    tide::TDRect rect;
    // Frames are bounded when the file is read; a few hundred cover what a seed can reach.
    const int frames = animation->getFrameCount() < 512 ? animation->getFrameCount() : 512;
    for (int f = 0; f <= frames; ++f) {
        if (buildHierarchiesFrame(*animation, *sheet, states, static_cast<unsigned int>(f), quads, rect)) {
            finishHierarchiesQuads(*animation, *sheet, states, quads, f % 2 == 0, 128, tide::tdColor3B{255, 0, 0});
        }
        TDHierarchiesSpriteAnimation::Event event;
        animation->getEvent(f, event);
    }
    cache->removeAnimation(file.path().c_str());
    return 0;
}
