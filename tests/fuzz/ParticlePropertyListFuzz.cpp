// Particle emitters set up from property lists, then stepped through a few seconds of both
// motion modes and drawn on a headless GL context.
#include <cstdint>
#include <cstdlib>

#include "engine/core/TDPoolManager.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "engine/render/TDParticleSystemQuad.h"
#include "engine/render/TDTextureCache.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/HierarchiesFuzzFile.h"

// Hands the input to the emitter loader through a temporary .plist file, because the loader takes
// a path. The GL surface is made once and kept across inputs, while the pool, texture cache and GL
// errors are cleared after each emitter run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static auto* surface = tide::TDHeadlessEGLSurface::create(64, 64).release();
    if (surface == nullptr || size > (1u << 20)) {
        return 0;
    }
    surface->makeCurrent();
    tide::fuzz::FuzzInputFile file(data, size, ".plist");
    if (file.path().empty()) {
        return 0;
    }
    // The same seed for each input makes rand() repeat its sequence on replay.
    std::srand(1);
    tide::TDPoolManager::sharedPoolManager()->push();
    if (tide::TDParticleSystemQuad* system = tide::TDParticleSystemQuad::createWithPropertyList(file.path().c_str())) {
        for (int i = 0; i < 20; ++i) {
            system->update(0.1f);
            // Eleven updates run in the loaded mode and nine in the other: 1 - mode swaps 0 and 1.
            if (i == 10) {
                system->setEmitterMode(1 - system->getEmitterMode());
                system->setTotalParticles(system->getTotalParticles() + 7);
            }
        }
        system->visit();
    }
    // Popped before the purge, so autoreleased objects go first.
    tide::TDPoolManager::sharedPoolManager()->pop();
    tide::TDTextureCache::purgeSharedTextureCache();
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}
