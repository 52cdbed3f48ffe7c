// 32 x 32 blended textured sprites moving every frame on a 960 x 640 headless surface, each
// frame ended with glFinish, for 1,000 and 10,000 sprites: through a batch node, as loose
// sprites, as a raw GLES 2 batch written here (one buffer, one draw: the machine's limit)
// and through SDL2's 2-D renderer on an off-screen surface of the same kind, all in one run.
// The batch node should come within 1.1x of the raw batch at 10,000 sprites, within 1.2x of
// it at 100,000 (past what one draw's 16-bit indices reach, which the raw batch passes with
// 32-bit indices where the driver has them), and within 1.0x of SDL2 sampling as it does; the alternating runs
// (BM_BatchNodeAgainstSDL2) hold that comparison steady on a busy machine. The raw batch multiplies by a vertex colour
// as every sprite's shader does; its untinted twin shows what that multiply itself costs here.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/RawQuadBatch.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/render/TDGLDirectorHost.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteBatchNode.h"
#include "engine/render/TDTexture2D.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr int kSide = 32;
constexpr float kHalf = kSide / 2.0f;

// A soft disc with a colour ramp: every pixel blends, as game art does at its edges.
const std::vector<uint8_t>& spritePixels()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> out(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float dx = x + 0.5f - kHalf;
                const float dy = y + 0.5f - kHalf;
                const float edge = 1.0f - std::sqrt(dx * dx + dy * dy) / kHalf;
                uint8_t* p = out.data() + (y * kSide + x) * 4;
                p[0] = static_cast<uint8_t>(128 + x * 4);
                p[1] = static_cast<uint8_t>(64 + y * 6);
                p[2] = 200;
                p[3] = static_cast<uint8_t>(edge <= 0 ? 0 : (edge >= 0.25f ? 230 : edge * 920));
            }
        }
        return out;
    }();
    return pixels;
}

// Positions that every contender moves the same way: a fixed start and velocity per sprite,
// bouncing off the surface's edges.
class Movers {
public:
    explicit Movers(int count) : m_x(count), m_y(count), m_vx(count), m_vy(count)
    {
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) / 16777216.0f;
        };
        for (int i = 0; i < count; ++i) {
            m_x[i] = kHalf + next() * (kWidth - kSide);
            m_y[i] = kHalf + next() * (kHeight - kSide);
            m_vx[i] = next() * 6 - 3;
            m_vy[i] = next() * 6 - 3;
        }
    }
    void step()
    {
        for (size_t i = 0; i < m_x.size(); ++i) {
            m_x[i] += m_vx[i];
            m_y[i] += m_vy[i];
            if (m_x[i] < kHalf || m_x[i] > kWidth - kHalf) {
                m_vx[i] = -m_vx[i];
            }
            if (m_y[i] < kHalf || m_y[i] > kHeight - kHalf) {
                m_vy[i] = -m_vy[i];
            }
        }
    }
    int count() const { return static_cast<int>(m_x.size()); }
    float x(int i) const { return m_x[i]; }
    float y(int i) const { return m_y[i]; }

private:
    std::vector<float> m_x, m_y, m_vx, m_vy;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of every thread of the process so far.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- the engine's surface: the director on a headless view, kept for the whole run ----

struct EngineStage {
    tide::TDDirector* director = nullptr;
    tide::TDGLSurface* surface = nullptr;         // the view's
    tide::TDTexture2D* texture = nullptr;         // retained; sampled bilinearly, as every texture is
    tide::TDTexture2D* nearestTexture = nullptr;  // retained; the same pixels sampled nearest

    static EngineStage& get()
    {
        static EngineStage stage = [] {
            EngineStage s;
            tide::TDGLDirectorHost::install();
            s.director = tide::TDDirector::sharedDirector();
            tide::TDEGLView* view = tide::TDEGLView::createHeadless(kWidth, kHeight);
            if (view == nullptr) {
                std::abort();
            }
            s.surface = view->getSurface();
            s.director->setOpenGLView(view);
            s.director->setProjection(tide::TDDirector::kProjection2D);
            s.director->runWithScene(tide::TDScene::create());
            s.director->mainLoop();
            s.texture = new tide::TDTexture2D();
            s.texture->initWithData(spritePixels().data(), tide::TexturePixelFormat::RGBA8888, kSide, kSide,
                                    tide::TDSize(kSide, kSide));
            s.nearestTexture = new tide::TDTexture2D();
            s.nearestTexture->initWithData(spritePixels().data(), tide::TexturePixelFormat::RGBA8888, kSide, kSide,
                                           tide::TDSize(kSide, kSide));
            s.nearestTexture->setAliasTexParameters();
            return s;
        }();
        stage.surface->makeCurrent();
        return stage;
    }

    // Shows the scene from the next frame on.
    void show(tide::TDScene* scene)
    {
        director->replaceScene(scene);
        director->mainLoop();
    }
};

// Each contender draws one frame untimed before its timed ones: the first frame after a scene
// or a batch is built meets its memory fresh (pages faulted in, buffers allocated), which at
// 100,000 sprites is most of a frame, and a run of such a size times only a few frames.

void moveSprites(const Movers& movers, const std::vector<tide::TDSprite*>& sprites)
{
    for (int i = 0; i < movers.count(); ++i) {
        sprites[i]->setPosition(movers.x(i), movers.y(i));
    }
}

void runEngineFrames(benchmark::State& state, EngineStage& stage, Movers& movers,
                     const std::vector<tide::TDSprite*>& sprites)
{
    unsigned int draws = 0;
    auto frame = [&] {
        movers.step();
        moveSprites(movers, sprites);
        tide::g_uNumberOfDraws = 0;
        stage.director->mainLoop();
        glFinish();
        draws = tide::g_uNumberOfDraws;
    };
    frame();  // untimed, as every contender's first
    for (auto _ : state) {
        frame();
    }
    state.counters["draws"] = draws;
    stage.show(tide::TDScene::create());
}

// A scene of count sprites in one batch node over the texture.
tide::TDScene* batchScene(tide::TDTexture2D* texture, int count, std::vector<tide::TDSprite*>* sprites)
{
    tide::TDScene* scene = tide::TDScene::create();
    tide::TDSpriteBatchNode* batch =
        tide::TDSpriteBatchNode::createWithTexture(texture, static_cast<unsigned int>(count));
    scene->addChild(batch);
    for (int i = 0; i < count; ++i) {
        sprites->push_back(tide::TDSprite::createWithTexture(texture));
        batch->addChild(sprites->back());
    }
    return scene;
}

void batchFrames(benchmark::State& state, bool nearest)
{
    EngineStage& stage = EngineStage::get();
    Movers movers(static_cast<int>(state.range(0)));
    std::vector<tide::TDSprite*> sprites;
    stage.show(batchScene(nearest ? stage.nearestTexture : stage.texture, movers.count(), &sprites));
    runEngineFrames(state, stage, movers, sprites);
}

void BM_BatchNode(benchmark::State& state)
{
    batchFrames(state, false);
}

void BM_BatchNodeNearest(benchmark::State& state)
{
    batchFrames(state, true);
}

void BM_LooseSprites(benchmark::State& state)
{
    EngineStage& stage = EngineStage::get();
    Movers movers(static_cast<int>(state.range(0)));
    tide::TDScene* scene = tide::TDScene::create();
    std::vector<tide::TDSprite*> sprites;
    for (int i = 0; i < movers.count(); ++i) {
        sprites.push_back(tide::TDSprite::createWithTexture(stage.texture));
        scene->addChild(sprites.back());
    }
    stage.show(scene);
    runEngineFrames(state, stage, movers, sprites);
}

// ---- the raw batch: one program, one vertex buffer, one draw, on the engine's surface ----
// Tinted, it does the fragment work every sprite does (texture times vertex colour, colours
// as four normalised bytes); untinted, only the texture: the bare limit of the rasteriser.

using harbour::bench::RawVertex;

void rawBatch(benchmark::State& state, bool tinted)
{
    EngineStage& stage = EngineStage::get();
    Movers movers(static_cast<int>(state.range(0)));
    const int count = movers.count();

    {
        harbour::bench::RawQuadBatch batch(count, tinted, stage.texture->getName());
        std::vector<RawVertex>& vertices = batch.vertices();
        auto frame = [&] {
            movers.step();
            for (int i = 0; i < count; ++i) {
                const float x1 = movers.x(i) - kHalf, x2 = movers.x(i) + kHalf;
                const float y1 = movers.y(i) - kHalf, y2 = movers.y(i) + kHalf;
                RawVertex* v = vertices.data() + static_cast<size_t>(i) * 4;
                v[0] = {x1, y2, 0, 0, 255, 255, 255, 255};  // top left
                v[1] = {x1, y1, 0, 1, 255, 255, 255, 255};  // bottom left
                v[2] = {x2, y2, 1, 0, 255, 255, 255, 255};  // top right
                v[3] = {x2, y1, 1, 1, 255, 255, 255, 255};  // bottom right
            }
            batch.draw();
            glFinish();
        };
        frame();  // untimed, as every contender's first
        for (auto _ : state) {
            frame();
        }
        state.counters["draws"] = batch.drawCalls();
    }

    // The engine's GL state cache no longer knows what is bound; it starts afresh.
    tide::invalidateGLStateCache();
    stage.director->setGLDefaultValues();
}

void BM_RawGLES2Batch(benchmark::State& state)
{
    rawBatch(state, true);
}

void BM_RawGLES2BatchUntinted(benchmark::State& state)
{
    rawBatch(state, false);
}

// ---- SDL2's renderer on an off-screen EGL surface of the same size ----
// SDL lives on a thread of its own, so its context stays current there and the engine's
// stays current here: neither is switched between frames. The caller waits while SDL
// draws, so the two never draw at the same time. SDL samples textures nearest unless told
// otherwise, which costs the software rasteriser about a quarter less a pixel than the
// bilinear sampling every engine texture has, and draws a different picture: sprites at
// fractional positions snap to whole texels. So SDL is measured twice, bilinear against the
// batch node and nearest against the batch node over a nearest-sampled texture.

class SDLPeer {
public:
    // Null when SDL has no off-screen GLES 2 renderer here.
    static SDLPeer* get()
    {
        static SDLPeer* peer = [] {
            auto* made = new SDLPeer();
            if (!made->m_ready) {
                return static_cast<SDLPeer*>(nullptr);
            }
            return made;
        }();
        return peer;
    }

    // Steps the movers and draws one frame per step, ended with glFinish; returns the
    // seconds this took on SDL's thread.
    double drawFrames(Movers& movers, int frames, bool nearest)
    {
        SDL_Texture* texture = nearest ? m_nearestTexture : m_texture;
        return run([&] {
            const auto start = std::chrono::steady_clock::now();
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            for (int frame = 0; frame < frames; ++frame) {
                movers.step();
                SDL_RenderClear(m_renderer);
                for (int i = 0; i < movers.count(); ++i) {
                    // SDL's y runs downwards; mirrored motion costs the same.
                    const SDL_FRect target{movers.x(i) - kHalf, movers.y(i) - kHalf, kSide, kSide};
                    SDL_RenderCopyF(m_renderer, texture, nullptr, &target);
                }
                SDL_RenderPresent(m_renderer);
                m_finish();
            }
            return secondsSince(start);
        });
    }

private:
    SDLPeer()
    {
        m_thread = std::thread([this] { serve(); });
        run([this] {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                return 0.0;
            }
            m_window = SDL_CreateWindow("sprites", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            m_renderer = m_window != nullptr ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (m_renderer == nullptr) {
                return 0.0;
            }
            m_finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
            m_texture = makeTexture(SDL_ScaleModeLinear);
            m_nearestTexture = makeTexture(SDL_ScaleModeNearest);
            m_ready = m_finish != nullptr && m_texture != nullptr && m_nearestTexture != nullptr;
            return 0.0;
        });
    }

    SDL_Texture* makeTexture(SDL_ScaleMode scaleMode)
    {
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        if (texture != nullptr) {
            SDL_UpdateTexture(texture, nullptr, spritePixels().data(), kSide * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, scaleMode);
        }
        return texture;
    }

    // Runs the job on SDL's thread and waits for its result.
    double run(std::function<double()> job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        m_done = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_done; });
        return m_result;
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return static_cast<bool>(m_job); });
            m_result = m_job();
            m_job = nullptr;
            m_done = true;
            m_changed.notify_all();
        }
    }

    std::thread m_thread;  // serves for the whole run
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<double()> m_job;
    double m_result = 0;
    bool m_done = false;
    bool m_ready = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;         // bilinear, as the engine's textures
    SDL_Texture* m_nearestTexture = nullptr;  // SDL's default sampling
    void (*m_finish)() = nullptr;
};

void sdlFrames(benchmark::State& state, bool nearest)
{
    SDLPeer* peer = SDLPeer::get();
    if (peer == nullptr) {
        state.SkipWithError("SDL2 has no off-screen GLES 2 renderer here");
        return;
    }
    Movers movers(static_cast<int>(state.range(0)));
    peer->drawFrames(movers, 1, nearest);  // untimed, as every contender's first
    for (auto _ : state) {
        state.SetIterationTime(peer->drawFrames(movers, 1, nearest));
    }
}

void BM_SDL2Renderer(benchmark::State& state)
{
    sdlFrames(state, false);
}

void BM_SDL2RendererNearest(benchmark::State& state)
{
    sdlFrames(state, true);
}

// ---- the batch node and SDL2 in alternation ----
// Blocks of frames alternate between the two, so a change of load on a shared machine
// falls on both alike. Reported: each side's best block (ms a frame), the ratio of the best
// blocks, the median ratio of neighbouring blocks, and the ratio of the CPU time the whole
// process spent on each side (the driver's threads included): the work itself, which a
// busy machine hardly changes.

constexpr int kFramesPerBlock = 3;

// Arguments: the sprite count, and 1 to sample nearest on both sides.
void BM_BatchNodeAgainstSDL2(benchmark::State& state)
{
    SDLPeer* peer = SDLPeer::get();
    if (peer == nullptr) {
        state.SkipWithError("SDL2 has no off-screen GLES 2 renderer here");
        return;
    }
    EngineStage& stage = EngineStage::get();
    const int count = static_cast<int>(state.range(0));
    const bool nearest = state.range(1) != 0;
    Movers ourMovers(count);
    Movers peerMovers(count);
    std::vector<tide::TDSprite*> sprites;
    stage.show(batchScene(nearest ? stage.nearestTexture : stage.texture, count, &sprites));

    double ourBest = 1e9;
    double peerBest = 1e9;
    double ourWork = 0;
    double peerWork = 0;
    std::vector<double> pairs;
    for (auto _ : state) {
        const double cpuStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFramesPerBlock; ++frame) {
            ourMovers.step();
            moveSprites(ourMovers, sprites);
            stage.director->mainLoop();
            glFinish();
        }
        const double ours = secondsSince(start) / kFramesPerBlock;
        const double cpuBetween = processSeconds();
        const double theirs = peer->drawFrames(peerMovers, kFramesPerBlock, nearest) / kFramesPerBlock;
        ourWork += cpuBetween - cpuStart;
        peerWork += processSeconds() - cpuBetween;
        ourBest = std::min(ourBest, ours);
        peerBest = std::min(peerBest, theirs);
        pairs.push_back(ours / theirs);
        state.SetIterationTime(ours + theirs);
    }
    std::nth_element(pairs.begin(), pairs.begin() + pairs.size() / 2, pairs.end());
    state.counters["ours_ms"] = ourBest * 1000;
    state.counters["sdl2_ms"] = peerBest * 1000;
    state.counters["best_ratio"] = ourBest / peerBest;
    state.counters["pair_ratio"] = pairs[pairs.size() / 2];
    state.counters["cpu_ratio"] = peerWork > 0 ? ourWork / peerWork : 0;
    stage.show(tide::TDScene::create());
}

// Frames of 1,000 and 10,000 sprites, nine repetitions; wall-clock time, since the GL
// driver's own threads share the work.
void perFrame(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
}

BENCHMARK(BM_BatchNode)->Apply(perFrame)->UseRealTime();
BENCHMARK(BM_LooseSprites)->Apply(perFrame)->UseRealTime();
BENCHMARK(BM_RawGLES2Batch)->Apply(perFrame)->UseRealTime();
BENCHMARK(BM_RawGLES2BatchUntinted)->Apply(perFrame)->UseRealTime();
// The peers of the skeletal sprites and the particles (HierarchyBench.cpp): as many quads.
BENCHMARK(BM_RawGLES2Batch)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(9);
// 100,000 sprites: a frame is a large share of a second here, so fewer repetitions.
void perLargeFrame(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
}
BENCHMARK(BM_BatchNode)->Apply(perLargeFrame)->UseRealTime();
BENCHMARK(BM_RawGLES2Batch)->Apply(perLargeFrame)->UseRealTime();
BENCHMARK(BM_BatchNodeNearest)->Apply(perFrame)->UseRealTime();
// Timed on SDL's own thread.
BENCHMARK(BM_SDL2Renderer)->Apply(perFrame)->UseManualTime();
BENCHMARK(BM_SDL2RendererNearest)->Apply(perFrame)->UseManualTime();
BENCHMARK(BM_BatchNodeAgainstSDL2)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(4);

HARBOUR_BENCH_WALL_RATIO("sprites 1k: batch node / raw GLES 2 batch", "BM_BatchNode/1000", "BM_RawGLES2Batch/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: batch node / raw GLES 2 batch", "BM_BatchNode/10000", "BM_RawGLES2Batch/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 100k vs raw batch", "BM_BatchNode/100000", "BM_RawGLES2Batch/100000");
HARBOUR_BENCH_WALL_RATIO("sprites 1k: batch node / SDL2 renderer", "BM_BatchNode/1000", "BM_SDL2Renderer/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: batch node / SDL2 renderer", "BM_BatchNode/10000", "BM_SDL2Renderer/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 1k, nearest: batch node / SDL2 renderer", "BM_BatchNodeNearest/1000",
                         "BM_SDL2RendererNearest/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k, nearest: batch node / SDL2 renderer", "BM_BatchNodeNearest/10000",
                         "BM_SDL2RendererNearest/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 1k: loose sprites / raw GLES 2 batch", "BM_LooseSprites/1000",
                         "BM_RawGLES2Batch/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: loose sprites / raw GLES 2 batch", "BM_LooseSprites/10000",
                         "BM_RawGLES2Batch/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: batch node / raw batch untinted", "BM_BatchNode/10000",
                         "BM_RawGLES2BatchUntinted/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: SDL2 renderer / raw GLES 2 batch", "BM_SDL2Renderer/10000",
                         "BM_RawGLES2Batch/10000");

}  // namespace
