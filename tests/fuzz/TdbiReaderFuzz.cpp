// The layout reader on arbitrary bytes: the engine's loaders and a screen that binds every
// member and resolves every callback, a silent audio door, the pictures it may name (a
// sheet "ui.plist" over "ui.png" with the frames "a.png" and, stored turned, "r.png"; the
// whole images "ui.png" and "t.png"), an embedded document ("panel"), and the input itself
// on disk as "self" so that documents embedding themselves are tried. What reads is put on the scene and every
// sequence it has (up to eight) is run and stepped, so timelines built from the bytes play.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/TDActionManager.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDBMemberVariableAssigner.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDBSelectorResolver.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDData.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/layouts/TDNodeLoaderListener.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDHeadlessEGLSurface.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/TdbiSeeds.h"
#include "tools/content/LayoutEncoder.h"

namespace {

using namespace tide;
using namespace tide::extension;

// A 16 x 16 picture at path.
void writePicture(const std::string& path)
{
    // Four bytes a pixel, 1024 in all: the first channel rises from 0 to 255 while the second
    // falls, and the last stays at 255.
    std::string pixels;
    for (int i = 0; i < 16 * 16; ++i) {
        pixels += std::string{static_cast<char>(i), static_cast<char>(255 - i), 0, static_cast<char>(255)};
    }
    TDImage* image = new TDImage();
    // The file is written only if the image takes the pixels; the release below runs in both
    // cases.
    if (image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), static_cast<int>(pixels.size()),
                               16, 16, 8)) {
        image->saveToFile(path.c_str(), false);
    }
    image->release();
}

// The frames fit the 16 x 16 picture: a.png covers x 0 to 9 and y 0 to 6. r.png is 12 x 6 but
// stored turned, so it takes 6 across and 12 down from x 9, which ends at x 15 and y 12.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>a.png</key><dict><key>frame</key><string>{{0,0},{9,6}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{9,6}</string></dict>
<key>r.png</key><dict><key>frame</key><string>{{9,0},{12,6}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><true/><key>sourceSize</key><string>{12,6}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>ui.png</string></dict>
</dict></plist>
)";

// Takes the place of real playback, so that sound cues in a timeline are followed without an audio
// device.
class SilentAudioDoor : public TDBAudioDoor {
public:
    void playEffect(const std::string&) override {}
};

// Binds nothing for keeps (holding members could tie a node to itself) but answers yes.
class FuzzScreen : public TDLayer,
                   public TDBSelectorResolver,
                   public TDBMemberVariableAssigner,
                   public TDNodeLoaderListener {
public:
    static FuzzScreen* create()
    {
        // The screen is handed to the current autorelease pool, so a pool must have been pushed
        // first, and its pop drops this reference.
        FuzzScreen* screen = new FuzzScreen();
        screen->init();
        screen->autorelease();
        return screen;
    }
    // Answering true tells the reader that the member was taken, though the node is not stored.
    bool assignMemberVariable(TDObject*, const char*, TDNode*) override { return true; }
    bool assignCustomProperty(TDObject*, const char*, TDBValue*) override { return true; }
    SEL_MenuHandler resolveMenuItemSelector(TDObject*, const char*) override
    {
        // Whatever name the document asks for, the same empty method is the answer, so callbacks
        // made from arbitrary names can still be called.
        return static_cast<SEL_MenuHandler>(&FuzzScreen::onMenu);
    }
    SEL_TDControlHandler resolveControlSelector(TDObject*, const char*) override
    {
        return static_cast<SEL_TDControlHandler>(&FuzzScreen::onControl);
    }
    SEL_CallFuncN resolveCallFuncSelector(TDObject*, const char*) override
    {
        return static_cast<SEL_CallFuncN>(&FuzzScreen::onCue);
    }
    void onNodeLoaded(TDNode*, TDNodeLoader*) override {}
    void onMenu(TDObject*) {}
    void onControl(TDObject*, TDControlEvent) {}
    void onCue(TDNode*) {}
    void onDone() {}
};

// Lets a document name "FuzzScreen" as a node class, at its root or further down, with the
// properties of a plain layer.
class FuzzScreenLoader : public TDLayerLoader {
public:
    static FuzzScreenLoader* create() { return createLoader<FuzzScreenLoader>(); }

protected:
    TDNode* createNode(TDNode*, TDBReader*) override { return FuzzScreen::create(); }
};

// Everything that outlives one input: the drawing surface, the director, the loader library and
// the files that documents may refer to. It is built once, on the first call.
struct Setup {
    Setup()
    {
        // The surface comes first, before the director is set up and before anything can ask for a
        // texture.
        surface = TDHeadlessEGLSurface::create(64, 64);
        director = TDDirector::sharedDirector();
        director->setWinSize(TDSize(960, 640));
        setAudioDoor(&audioDoor);
        library = new TDNodeLoaderLibrary();
        library->registerDefaultTDNodeLoaders();
        // The seeds use this class name for their roots, so it must stay the same in both places.
        library->registerTDNodeLoader("FuzzScreen", FuzzScreenLoader::create());
        // Encoded once and written under both file names. The seeds embed it as "panel", without
        // the extension.
        const std::string panel = tdbi::encode(tide::fuzz::tdbiPanelSeed()).bytes;
        for (const char* name : {"panel.tdbi", "demo_panel.tdbi"}) {
            std::ofstream(folder + name, std::ios::binary) << panel;
        }
        writePicture(folder + "ui.png");
        writePicture(folder + "t.png");
        std::ofstream(folder + "ui.plist", std::ios::binary) << kSheet;
    }

    std::unique_ptr<TDHeadlessEGLSurface> surface;
    TDDirector* director = nullptr;
    SilentAudioDoor audioDoor;
    TDNodeLoaderLibrary* library = nullptr;
    // Although declared last, the folder is ready in the constructor's body, because member
    // initialisers run before it.
    const std::string folder = tide::fuzz::scratchFolder();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static Setup setup;
    {
        // The inner block closes the stream, so the bytes are on disk before the reader can open
        // "self".
        std::ofstream self(setup.folder + "self.tdbi", std::ios::binary | std::ios::trunc);
        self.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Objects autoreleased during this input gather in a pool of their own and go when it is
    // popped, so inputs do not pile up in memory.
    TDPoolManager::sharedPoolManager()->push();
    FuzzScreen* owner = FuzzScreen::create();
    TDBReader* reader = new TDBReader(setup.library);
    reader->setTDBRootPath(setup.folder);
    TDData* bytes = new TDData(data, static_cast<unsigned long>(size));
    // A null root means the bytes were refused; the clean-up below is still needed.
    TDNode* root = reader->readNodeGraphFromData(bytes, owner, TDSize(960, 640));
    if (root != nullptr) {
        TDBAnimationManager* manager = reader->getAnimationManager();
        manager->setAnimationCompletedCallback(owner, callfunc_selector(FuzzScreen::onDone));
        // No scene is run here, so the root is told by hand that it has entered, and below that it
        // has left.
        root->onEnter();
        TDScheduler* scheduler = setup.director->getScheduler();
        unsigned int run = 0;
        for (TDObject* object : *manager->getSequences()) {
            // The count is compared before it is raised, so runs 0 to 7 play and the ninth
            // sequence ends the loop.
            if (run++ == 8) {
                break;
            }
            // By now run is already raised: the first sequence blends in over 0.1 seconds, the
            // second over 0, and so on in turn.
            manager->runAnimationsForSequenceId(static_cast<TDBSequence*>(object)->getSequenceId(), run % 2 * 0.1f);
            // The steps add up to 2.75 seconds. A one-second timeline is thus seen at its start,
            // at 0.25 and 0.75, and well past its end, where completion and chaining happen.
            for (float dt : {0.0f, 0.25f, 0.5f, 2.0f}) {
                scheduler->update(dt);
            }
        }
        root->onExit();
    }
    bytes->release();
    reader->release();
    // The director lives on between inputs, so actions still running would otherwise carry over
    // into the next one.
    setup.director->getActionManager()->removeAllActions();
    TDPoolManager::sharedPoolManager()->pop();
    return 0;
}
