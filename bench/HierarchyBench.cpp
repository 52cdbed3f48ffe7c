// Skeletal sprites and particles per frame on the 960 x 640 headless surface, each frame
// ended with glFinish: 100 hierarchies sprites of a 20-part skeleton, each showing the next
// frame of its animation every frame (the frames computed once and shared, then finished
// per sprite), and one particle system of 5,000 live particles stepped by 1/60 s. Linked
// into the sprite benchmark, so each is reported beside the raw GLES 2 batch of the same
// number of 32 x 32 blended quads measured in the same run.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchRatios.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDGLDirectorHost.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDParticleSystemQuad.h"
#include "engine/render/TDTexture2D.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// Two benchmarks share one director, headless view and timing loop. Each builds its own scene,
// hands it to the director, draws one frame untimed, and then gives runFrames a callback that
// moves the scene on before each drawn frame. The art is made in code: one disc picture serves as
// the particle texture and, copied twenty times, as the skeleton sheet, which is written to disk
// with its two XML files so that the sprites load through the engine's file path. stage() must run
// first in each benchmark, since the textures and sprites made after it need a current GL context.
constexpr int kWidth = 960;
constexpr int kHeight = 640;
// Tied to the sheet, which holds 5 columns by 4 rows: a part numbered 20 or more would be copied
// past its end. The quad count in the ratio at the end also rests on this number.
constexpr int kParts = 20;
// The key frames are placed 15 frames apart to span this length, so the two change together.
constexpr int kFrames = 30;
constexpr int kSide = 32;

// The director on a headless view: the sprite benchmark's when it made one first.
tide::TDDirector* stage()
{
    tide::TDGLDirectorHost::install();
    tide::TDDirector* director = tide::TDDirector::sharedDirector();
    // The benchmark function is entered more than once per run, so the view and first scene are
    // made only when the director has none. A view that already exists keeps its own size.
    if (director->getOpenGLView() == nullptr) {
        tide::TDEGLView* view = tide::TDEGLView::createHeadless(kWidth, kHeight);
        if (view == nullptr) {
            std::abort();
        }
        director->setOpenGLView(view);
        director->setProjection(tide::TDDirector::kProjection2D);
        director->runWithScene(tide::TDScene::create());
        director->mainLoop();
    }
    // Done on each call, because another benchmark in the program may have left a different
    // context current.
    director->getOpenGLView()->getSurface()->makeCurrent();
    return director;
}

// A soft disc: every pixel blends, as game art does at its edges.
std::vector<unsigned char> discPixels(int side)
{
    std::vector<unsigned char> out(static_cast<size_t>(side * side * 4));
    const float half = side / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The distance is taken from the pixel's centre and scaled so that edge is 1 in the
            // middle, 0 on the rim and negative in the corners. For side 32, pixel (0, 0) lies
            // 21.9 from the centre, giving about -0.37 and alpha 0.
            const float edge = 1.0f - std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            unsigned char* p = out.data() + (y * side + x) * 4;
            // Red and green stay within a byte for sides up to 64: at 32 they peak at 190 and 157.
            p[0] = static_cast<unsigned char>(128 + x * 2);
            p[1] = static_cast<unsigned char>(64 + y * 3);
            p[2] = 200;
            // The ramp meets the plateau without a step, as 0.25 x 920 = 230. Alpha stops short of
            // 255, so even the middle of the disc is translucent.
            p[3] = static_cast<unsigned char>(edge <= 0 ? 0 : (edge >= 0.25f ? 230 : edge * 920));
        }
    }
    return out;
}

// The skeleton's files in a folder of their own: a 160 x 128 sheet of twenty 32 x 32 parts,
// twenty layers of one part each, tweened (turning and moving) over 30 frames.
struct SkeletonFiles {
    std::string folder;
    SkeletonFiles()
    {
        folder = tide::test::makeTemporaryFolder("harbour-hierarchy-bench-");
        if (folder.empty()) {
            std::abort();
        }
        // The slash is needed because file names are appended straight to folder, here and in the
        // benchmark.
        folder += "/";
        std::vector<unsigned char> sheet(160 * 128 * 4);
        const std::vector<unsigned char> disc = discPixels(kSide);
        for (int part = 0; part < kParts; ++part) {
            const int ox = (part % 5) * kSide;
            const int oy = (part / 5) * kSide;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide * 4; ++x) {
                    // Here x counts bytes while ox counts pixels, hence the factor of 4 on ox
                    // alone. Part 7 has ox 64 and oy 32, so its first byte goes to 32 x 640 + 256
                    // = 20736.
                    sheet[static_cast<size_t>(((oy + y) * 160) * 4 + ox * 4 + x)] =
                        disc[static_cast<size_t>(y * kSide * 4 + x)];
                }
            }
        }
        auto* image = new tide::TDImage();
        image->initWithRawData(sheet.data(), static_cast<int>(sheet.size()), 160, 128, 8);
        image->saveToFile((folder + "skeleton.png").c_str(), false);
        image->release();

        std::ostringstream sprites;
        sprites << "<img name=\"skeleton.png\" w=\"160\" h=\"128\"><definitions>";
        for (int part = 0; part < kParts; ++part) {
            // The rectangles repeat the column and row arithmetic of the copy above, and the names
            // p0 to p19 must match the Item names in the animation file.
            sprites << "<spr name=\"p" << part << "\" x=\"" << (part % 5) * kSide << "\" y=\"" << (part / 5) * kSide
                    << "\" w=\"32\" h=\"32\"/>";
        }
        sprites << "</definitions></img>";
        write("skeleton.sprites", sprites.str());

        std::ostringstream anim;
        anim << "<Hierarchies version=\"1\" frameRate=\"30\"><items>";
        // Items, symbols and layers are written in the same order, so one number links them: layer
        // 7 shows symbol 7, whose default item is the eighth, p7.
        for (int part = 0; part < kParts; ++part) {
            anim << "<Item name=\"p" << part << "\" left=\"16\" bottom=\"16\" dyeingPartItemIndex=\"-1\"/>";
        }
        anim << "</items><symbols>";
        for (int part = 0; part < kParts; ++part) {
            anim << "<Symbol name=\"s" << part << "\" defaultItemIndex=\"" << part << "\"/>";
        }
        anim << "</symbols><anims><Animation name=\"run\" startFrameIndex=\"0\" endFrameIndex=\"" << kFrames - 1
             << "\" loop=\"true\"/></anims><events/><layers>";
        for (int part = 0; part < kParts; ++part) {
            anim << "<Layer name=\"l" << part << "\">";
            // Keys start at frames 0, 15 and 30. The last lies just past the final frame, 29, so
            // frames 15 to 29 still have a later key to move towards.
            for (int key = 0; key < 3; ++key) {
                const float angle = static_cast<float>(part * 18 + key * 40);
                // The factor turns degrees into radians. Each part circles the origin at its own
                // radius: part 5 at key 1 has angle 130 and radius 20, so it sits near (-12.9,
                // 15.3).
                const float x = std::cos(angle * 0.0174533f) * (10 + part * 2);
                const float y = std::sin(angle * 0.0174533f) * (10 + part * 2);
                anim << "<KeyFrame id=\"" << key * 15 << "\" duration=\"15\" isMotion=\"true\"><Element symbolIndex=\""
                     << part << "\" x=\"" << x << "\" y=\"" << y << "\" anchorX=\"0\" anchorY=\"0\" scaleX=\"1\" "
                     << "scaleY=\"1\" rotation=\"" << angle << "\" skewX=\"" << angle << "\" skewY=\"" << angle
                     << "\" depth=\"0\" color_alpha_percent=\"1\" color_alpha_amount=\"0\" color_red_percent=\"1\" "
                     << "color_red_amount=\"0\" color_green_percent=\"1\" color_green_amount=\"0\" "
                     << "color_blue_percent=\"1\" color_blue_amount=\"0\"/></KeyFrame>";
            }
            anim << "</Layer>";
        }
        anim << "</layers></Hierarchies>";
        write("skeleton.hanims", anim.str());
    }
    // The only instance is a function static, so the folder lasts through repeated runs and is
    // removed at program exit.
    ~SkeletonFiles()
    {
        const std::string command = "rm -rf " + folder;
        if (std::system(command.c_str()) != 0) {
            std::perror("rm");
        }
    }
    void write(const char* name, const std::string& text) const
    {
        FILE* file = std::fopen((folder + name).c_str(), "wb");
        if (file == nullptr) {
            std::abort();
        }
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
};

// The timed part covers the advance, the engine's frame and the wait for GL to finish. The
// callback may hold plain pointers into the scene, so it is not called once the scene is replaced.
void runFrames(benchmark::State& state, tide::TDDirector* director, const std::function<void()>& advance)
{
    unsigned int draws = 0;
    for (auto _ : state) {
        advance();
        // Reset on each frame, after the advance, so the reported counter is the draw count of the
        // last frame rather than a sum.
        tide::g_uNumberOfDraws = 0;
        director->mainLoop();
        glFinish();
        draws = tide::g_uNumberOfDraws;
    }
    state.counters["draws"] = draws;
    // An empty scene takes over, and one more frame runs outside the timing, so that the next
    // benchmark does not start with this one's nodes on stage.
    director->replaceScene(tide::TDScene::create());
    director->mainLoop();
}

void BM_HierarchiesSprites(benchmark::State& state)
{
    tide::TDDirector* director = stage();
    // Static, so the files are written once however often the library calls this function to
    // settle its iteration count.
    static const SkeletonFiles files;
    const std::string sheet = files.folder + "skeleton.sprites";
    const std::string animation = files.folder + "skeleton.hanims";
    tide::TDScene* scene = tide::TDScene::create();
    std::vector<tide::extension::TDHierarchiesSprite*> sprites;
    for (int i = 0; i < state.range(0); ++i) {
        auto* sprite = new tide::extension::TDHierarchiesSprite();
        if (!sprite->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, files.folder.c_str())) {
            state.SkipWithError("the skeleton cannot be loaded");
            // The sprite is not yet autoreleased here, so its one reference is given up by hand.
            sprite->release();
            return;
        }
        sprite->autorelease();
        // Ten to a row: sprite 37 is in column 7, row 3, at (690, 225). The hundredth lands at
        // (870, 555), still inside the surface.
        sprite->setPosition(static_cast<float>(60 + (i % 10) * 90), static_cast<float>(60 + (i / 10) * 55));
        if (i % 2 == 1) {
            sprite->setColor(tide::tdColor3B{255, 200, 160});
        }
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    director->replaceScene(scene);
    director->mainLoop();
    int frame = 0;
    runFrames(state, director, [&] {
        ++frame;
        for (size_t i = 0; i < sprites.size(); ++i) {
            // The offset by i spreads the sprites over the animation: on the first call sprite 0
            // shows frame 1, sprite 29 shows frame 0 and sprite 30 shows frame 1 again.
            sprites[i]->showFrame(static_cast<int>((frame + i) % kFrames));
        }
    });
}

void BM_ParticleSystem(benchmark::State& state)
{
    tide::TDDirector* director = stage();
    const std::vector<unsigned char> disc = discPixels(kSide);
    auto* texture = new tide::TDTexture2D();
    texture->initWithData(disc.data(), tide::TexturePixelFormat::RGBA8888, kSide, kSide, tide::TDSize(kSide, kSide));
    tide::TDScene* scene = tide::TDScene::create();
    tide::TDParticleSystemQuad* system = tide::TDParticleSystemQuad::create();
    const auto total = static_cast<unsigned int>(state.range(0));
    system->setTotalParticles(total);
    system->setTexture(texture);
    texture->release();
    system->setDuration(tide::kParticleDurationInfinity);
    // At a million a second, the single 0.01 s step below allows for 10,000 particles, enough to
    // reach the 5,000 limit at once. The equally long life keeps them from expiring, so the count
    // holds during timing.
    system->setEmissionRate(1e6f);
    system->setLife(1e6f);
    system->setSourcePosition(tide::TDPoint(480, 320));
    system->setPosVar(tide::TDPoint(400, 250));
    system->setAngleVar(180);
    system->setSpeed(20);
    system->setSpeedVar(10);
    system->setRadialAccel(-2);
    system->setTangentialAccel(3);
    system->setStartSize(kSide);
    system->setEndSize(tide::kParticleStartSizeEqualToEndSize);
    system->setStartSpinVar(180);
    system->setEndSpin(90);
    system->setStartColor(tide::tdColor4F{1, 0.8f, 0.6f, 1});
    system->setEndColor(tide::tdColor4F{1, 0.8f, 0.6f, 1});
    scene->addChild(system);
    director->replaceScene(scene);
    director->mainLoop();
    // Stepped by a fixed time, not the director's clock.
    system->unscheduleUpdate();
    // Restarts the std::rand sequence before the filling step, so repeated entries begin from the
    // same point.
    std::srand(1);
    system->update(0.01f);
    // A partly filled system would draw fewer quads than the batch it is compared with, so the run
    // is given up instead.
    if (system->getParticleCount() != total) {
        state.SkipWithError("the system did not fill");
        return;
    }
    runFrames(state, director, [system] { system->update(1.0f / 60); });
}

void perFrame(benchmark::internal::Benchmark* benchmark)
{
    // Wall time is used because time spent waiting in glFinish need not appear as CPU time of this
    // thread.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}

// The argument becomes part of the benchmark's name, so it must agree with the name given to the
// ratio below.
BENCHMARK(BM_HierarchiesSprites)->Arg(100)->Apply(perFrame);
BENCHMARK(BM_ParticleSystem)->Arg(5000)->Apply(perFrame);

// 100 sprites x 20 parts = 2,000 quads.
HARBOUR_BENCH_WALL_RATIO("hierarchies: 100 sprites of 20 parts / raw GLES 2 batch of 2,000 quads",
                         "BM_HierarchiesSprites/100", "BM_RawGLES2Batch/2000");
// A particle is one quad, so the batch size equals the particle count.
HARBOUR_BENCH_WALL_RATIO("particles: 5,000 live / raw GLES 2 batch of 5,000 quads", "BM_ParticleSystem/5000",
                         "BM_RawGLES2Batch/5000");

}  // namespace
