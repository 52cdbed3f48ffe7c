// 32 x 32 blended textured sprites moving every frame on a 960 x 640 headless surface, each
// frame ended with glFinish, for 1,000 and 10,000 sprites: through a batch node, as loose
// sprites, as a raw GLES 2 batch written here (one buffer, one draw: the machine's limit)
// and through SDL2's 2-D renderer on an off-screen surface of the same kind, all in one run.
// The batch node should come within 1.1x of the raw batch at 10,000 sprites. The raw batch
// multiplies by a vertex colour as every sprite's shader does; its untinted twin shows what
// that multiply itself costs on this rasteriser.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/BenchRatios.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/render/TDGLStateCache.h"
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

// ---- the engine's surface: the director on a headless view, kept for the whole run ----

struct EngineStage {
    tide::TDDirector* director = nullptr;
    tide::TDGLSurface* surface = nullptr;  // the view's
    tide::TDTexture2D* texture = nullptr;  // retained

    static EngineStage& get()
    {
        static EngineStage stage = [] {
            EngineStage s;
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
    for (auto _ : state) {
        movers.step();
        moveSprites(movers, sprites);
        tide::g_uNumberOfDraws = 0;
        stage.director->mainLoop();
        glFinish();
        draws = tide::g_uNumberOfDraws;
    }
    state.counters["draws"] = draws;
    stage.show(tide::TDScene::create());
}

void BM_BatchNode(benchmark::State& state)
{
    EngineStage& stage = EngineStage::get();
    Movers movers(static_cast<int>(state.range(0)));
    tide::TDScene* scene = tide::TDScene::create();
    tide::TDSpriteBatchNode* batch =
        tide::TDSpriteBatchNode::createWithTexture(stage.texture, static_cast<unsigned int>(movers.count()));
    scene->addChild(batch);
    std::vector<tide::TDSprite*> sprites;
    for (int i = 0; i < movers.count(); ++i) {
        sprites.push_back(tide::TDSprite::createWithTexture(stage.texture));
        batch->addChild(sprites.back());
    }
    stage.show(scene);
    runEngineFrames(state, stage, movers, sprites);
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

const char* const kRawVertexShader =
    "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
    "varying mediump vec2 v_texCoord; varying lowp vec4 v_color;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_position.x / 480.0 - 1.0, a_position.y / 320.0 - 1.0, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord; v_color = a_color;\n"
    "}\n";
const char* const kRawTintedFragmentShader =
    "precision lowp float; varying mediump vec2 v_texCoord; varying lowp vec4 v_color;\n"
    "uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";
const char* const kRawUntintedFragmentShader =
    "precision lowp float; varying mediump vec2 v_texCoord; uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";

GLuint compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

struct RawVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

void rawBatch(benchmark::State& state, bool tinted)
{
    EngineStage& stage = EngineStage::get();
    Movers movers(static_cast<int>(state.range(0)));
    const int count = movers.count();

    GLuint program = glCreateProgram();
    GLuint vertexShader = compile(GL_VERTEX_SHADER, kRawVertexShader);
    GLuint fragmentShader =
        compile(GL_FRAGMENT_SHADER, tinted ? kRawTintedFragmentShader : kRawUntintedFragmentShader);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    std::vector<RawVertex> vertices(static_cast<size_t>(count) * 4);
    std::vector<GLushort> indices(static_cast<size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const GLushort first = static_cast<GLushort>(i * 4);
        const GLushort quad[6] = {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 3), static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 1)};
        std::copy(quad, quad + 6, indices.begin() + i * 6);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RawVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);

    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stage.texture->getName());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<const void*>(8));
    if (tinted) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex), reinterpret_cast<const void*>(16));
    } else {
        glDisableVertexAttribArray(2);
    }
    glClearColor(0, 0, 0, 1);

    for (auto _ : state) {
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
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(RawVertex)),
                        vertices.data());
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
    state.counters["draws"] = 1;

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program);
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

struct SDLStage {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_GLContext context = nullptr;
    void (*finish)() = nullptr;

    // Null when SDL has no off-screen GLES 2 renderer here.
    static SDLStage* get()
    {
        static SDLStage* stage = [] {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                return static_cast<SDLStage*>(nullptr);
            }
            auto* s = new SDLStage();
            s->window = SDL_CreateWindow("sprites", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            s->renderer = s->window != nullptr ? SDL_CreateRenderer(s->window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (s->renderer == nullptr) {
                return static_cast<SDLStage*>(nullptr);
            }
            s->context = SDL_GL_GetCurrentContext();
            s->finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
            s->texture = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
            SDL_UpdateTexture(s->texture, nullptr, spritePixels().data(), kSide * 4);
            SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_BLEND);
            return s;
        }();
        if (stage != nullptr) {
            // SDL remembers its own context as current; the engine's may have replaced it since.
            SDL_GL_MakeCurrent(stage->window, nullptr);
            SDL_GL_MakeCurrent(stage->window, stage->context);
        }
        return stage;
    }
};

void BM_SDL2Renderer(benchmark::State& state)
{
    SDLStage* stage = SDLStage::get();
    if (stage == nullptr) {
        state.SkipWithError("SDL2 has no off-screen GLES 2 renderer here");
        return;
    }
    Movers movers(static_cast<int>(state.range(0)));
    SDL_SetRenderDrawColor(stage->renderer, 0, 0, 0, 255);
    for (auto _ : state) {
        movers.step();
        SDL_RenderClear(stage->renderer);
        for (int i = 0; i < movers.count(); ++i) {
            // SDL's y runs downwards; mirrored motion costs the same.
            const SDL_FRect target{movers.x(i) - kHalf, movers.y(i) - kHalf, kSide, kSide};
            SDL_RenderCopyF(stage->renderer, stage->texture, nullptr, &target);
        }
        SDL_RenderPresent(stage->renderer);
        stage->finish();
    }
    // The engine's surface is made current again by whichever engine run comes next.
    SDL_GL_MakeCurrent(stage->window, nullptr);
}

void perFrame(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(9)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_BatchNode)->Apply(perFrame);
BENCHMARK(BM_LooseSprites)->Apply(perFrame);
BENCHMARK(BM_RawGLES2Batch)->Apply(perFrame);
BENCHMARK(BM_RawGLES2BatchUntinted)->Apply(perFrame);
// The peers of the skeletal sprites and the particles (HierarchyBench.cpp): as many quads.
BENCHMARK(BM_RawGLES2Batch)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)
    ->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SDL2Renderer)->Apply(perFrame);

HARBOUR_BENCH_WALL_RATIO("sprites 1k: batch node / raw GLES 2 batch", "BM_BatchNode/1000", "BM_RawGLES2Batch/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: batch node / raw GLES 2 batch", "BM_BatchNode/10000",
                         "BM_RawGLES2Batch/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 1k: batch node / SDL2 renderer", "BM_BatchNode/1000", "BM_SDL2Renderer/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: batch node / SDL2 renderer", "BM_BatchNode/10000", "BM_SDL2Renderer/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 1k: loose sprites / raw GLES 2 batch", "BM_LooseSprites/1000",
                         "BM_RawGLES2Batch/1000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: loose sprites / raw GLES 2 batch", "BM_LooseSprites/10000",
                         "BM_RawGLES2Batch/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: batch node / raw batch untinted", "BM_BatchNode/10000",
                         "BM_RawGLES2BatchUntinted/10000");
HARBOUR_BENCH_WALL_RATIO("sprites 10k: SDL2 renderer / raw GLES 2 batch", "BM_SDL2Renderer/10000",
                         "BM_RawGLES2Batch/10000");

}  // namespace
