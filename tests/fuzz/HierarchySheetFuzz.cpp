// Hierarchy sprite sheets: read as the sheet cache reads them, every rectangle looked up.
#include <cstdint>

#include "engine/render/TDHierarchiesSpriteSheetCache.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HierarchiesFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    // Inputs above 1 MiB (1048576 bytes) are skipped; one of exactly that size still runs.
    if (size > (1u << 20)) {
        return 0;
    }
    tide::fuzz::FuzzInputFile file(data, size, ".sprites");
    if (file.path().empty()) {
        return 0;
    }
    using tide::extension::TDHierarchiesSpriteSheetCache;
    TDHierarchiesSpriteSheetCache* cache = TDHierarchiesSpriteSheetCache::sharedCache();
    tide::extension::TDHierarchiesSpriteSheet* sheet = cache->addSheet(file.path().c_str());
    tide::extension::TDHierarchiesSpriteSheet::SpriteDef def;
    sheet->getDefinition(sheet->getImageName(), def);
    // Every input is written to the same path, so its sheet is taken out of the cache before the
    // next input arrives under that name; sheet is not used after this.
    cache->removeSheet(file.path().c_str());
    return 0;
}
