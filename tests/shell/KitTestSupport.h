#pragma once

#include <string>

#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LayoutLoading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {

// A scene with an interface layer above its map, as the city and the chapters have.
class InterfaceScene : public TDScene, public SceneInterfaceHost {
public:
    static InterfaceScene* create()
    {
        auto* scene = new InterfaceScene();
        scene->init();
        scene->interface = TDLayer::create();
        scene->addChild(scene->interface);
        scene->autorelease();
        return scene;
    }
    TDNode* interfaceLayer() override { return interface; }
    TDNode* interface = nullptr;  // a child
};

// The kit's helpers on the headless scene, over a sandbox resource root that holds only the
// layouts a test writes (compiled by the project's layout writer). screen is a plain layer on
// the running scene for the helpers to join.
class KitTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        useResourceRoot(sandbox.bundlePath());
        screen = TDLayer::create();
        scene->addChild(screen);
    }

    // Compiles the layout source into res/tdb/<name>.tdbi.
    void writeLayout(const std::string& name, const std::string& source)
    {
        sandbox.write("bundle/res/tdb/" + name + ".tdbi", compiledLayout(layoutSource(source)));
    }
    // The root of a written layout, read for owner; null (logged) when there is none.
    static TDNode* load(const char* layout, TDObject* owner)
    {
        return loadTdbiNode(layout, owner, extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    }

    FileSandbox sandbox;
    TDLayer* screen = nullptr;
};

}  // namespace tide::test
