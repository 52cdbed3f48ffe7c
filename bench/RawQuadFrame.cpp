/*
 * Times frames of overlapping blended quads drawn straight through GL, as a floor to set engine
 * frames against. A small texture is built first, then each timed frame rewrites the batch's
 * vertices in place, draws them and waits for GL to finish. Afterwards the GL objects go before
 * the engine's view of the state is reset, so the engine can draw again on the same context.
 */
#include "bench/RawQuadFrame.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "bench/FrameCost.h"
#include "bench/RawQuadBatch.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"

namespace harbour::bench {

namespace {

constexpr int kSide = 32;

// A half-transparent square with an opaque middle: every pixel blends.
GLuint squareTexture()
{
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) {
        const int x = i % kSide;
        const int y = i / kSide;
        const bool middle = x > 4 && x < kSide - 4 && y > 4 && y < kSide - 4;
        // Red peaks at 128 + 31 * 4 = 252 and green at 64 + 31 * 6 = 250; a larger kSide would
        // wrap them past 255.
        pixels[static_cast<size_t>(i) * 4 + 0] = static_cast<uint8_t>(128 + x * 4);
        pixels[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(64 + y * 6);
        pixels[static_cast<size_t>(i) * 4 + 2] = 200;
        pixels[static_cast<size_t>(i) * 4 + 3] = middle ? 230 : 110;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only level 0 is uploaded, and the default minifying filter needs mipmaps: without this the
    // texture would be incomplete and sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

}  // namespace

void rawQuadFrames(benchmark::State& state)
{
    if (!driverRasterizesApart(state)) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const GLuint texture = squareTexture();
    // Spread over the surface, each frame shifted by a pixel so that no frame repeats.
    int shift = 0;
    {
        // The inner scope ends the batch, which unbinds its program and buffers, before the
        // texture is deleted and the state reset.
        RawQuadBatch batch(count, true, texture);
        std::vector<RawVertex>& vertices = batch.vertices();
        FrameCost cost(state);
        for (auto _ : state) {
            cost.frame([&] {
                shift = (shift + 1) % kSide;
                for (int i = 0; i < count; ++i) {
                    // The largest x is 895 + 31 = 926, so the right edge, 958, stays on the
                    // surface.
                    const auto x = static_cast<float>((i * 23) % (960 - 2 * kSide) + shift);
                    const auto y = static_cast<float>((i * 17) % (640 - 2 * kSide) + shift);
                    RawVertex* v = vertices.data() + static_cast<size_t>(i) * 4;
                    v[0] = {x, y + kSide, 0, 0, 255, 255, 255, 255};
                    v[1] = {x, y, 0, 1, 255, 255, 255, 255};
                    v[2] = {x + kSide, y + kSide, 1, 0, 255, 255, 255, 255};
                    v[3] = {x + kSide, y, 1, 1, 255, 255, 255, 255};
                }
                batch.draw();
                ++tide::g_uNumberOfDraws;
                // Waits inside the timed frame, so queued drawing cannot spill into the next one.
                glFinish();
            });
        }
    }

    glDeleteTextures(1, &texture);
    // The engine's GL state cache no longer knows what is bound; it starts afresh.
    tide::invalidateGLStateCache();
    if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector()) {
        director->setGLDefaultValues();
    }
}

}  // namespace harbour::bench
