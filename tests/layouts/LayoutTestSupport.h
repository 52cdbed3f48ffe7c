#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDBMemberVariableAssigner.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDBSelectorResolver.h"
#include "engine/layouts/TDBValue.h"
#include "engine/layouts/TDData.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/layouts/TDNodeLoaderListener.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide::test {

using Journal = std::vector<std::string>;

// Real pictures, sprite sheets and animation files under a sandboxed resource root: what a
// layout names below its root path "res/" is written to "res/" of the sandbox's bundle.
class LayoutArt {
public:
    // A sheet's frame: its name, its rectangle in the texture (points) and whether it is
    // stored turned.
    struct Frame {
        std::string name;
        TDRect rect;
        bool rotated = false;
    };

    // A picture of four coloured quadrants (see quadrantPicture) at res/<name>.
    void image(const std::string& name, int width, int height) const
    {
        sandbox.write(sandbox.bundlePath() + "res/" + name, quadrantPNG(width, height));
    }
    // A sheet (property list of format 2) at res/<name> over the texture res/<texture>.
    void sheet(const std::string& name, const std::string& texture, const std::vector<Frame>& frames) const
    {
        PlistEntries entries;
        for (const Frame& frame : frames) {
            const std::string rect = "{{" + number(frame.rect.origin.x) + "," + number(frame.rect.origin.y) + "},{" +
                                     number(frame.rect.size.width) + "," + number(frame.rect.size.height) + "}}";
            const std::string size = "{" + number(frame.rect.size.width) + "," + number(frame.rect.size.height) + "}";
            entries.emplace_back(frame.name, plistDict({{"frame", plistString(rect)},
                                                        {"offset", plistString("{0,0}")},
                                                        {"rotated", plistBool(frame.rotated)},
                                                        {"sourceSize", plistString(size)}}));
        }
        const std::string metadata =
            plistDict({{"format", plistInteger(2)}, {"textureFileName", plistString(texture)}});
        sandbox.write(sandbox.bundlePath() + "res/" + name,
                      plistDocument(plistDict({{"frames", plistDict(entries)}, {"metadata", metadata}})));
    }
    // An animation file (format 1) at <path> of the bundle: each animation its frame names,
    // a tenth of a second each.
    void animations(const std::string& path,
                    const std::vector<std::pair<std::string, std::vector<std::string>>>& all) const
    {
        PlistEntries entries;
        for (const auto& animation : all) {
            std::vector<std::string> names;
            for (const std::string& frame : animation.second) {
                names.push_back(plistString(frame));
            }
            entries.emplace_back(animation.first,
                                 plistDict({{"frames", plistArray(names)}, {"delay", plistReal(0.1)}}));
        }
        sandbox.write(sandbox.bundlePath() + path, plistDocument(plistDict({{"animations", plistDict(entries)}})));
    }

    FileSandbox sandbox;

private:
    static std::string number(float value) { return std::to_string(static_cast<int>(value)); }
};

// Stands in for the audio facade: notes what plays.
class RecordingAudioDoor : public extension::TDBAudioDoor {
public:
    void playEffect(const std::string& file) override { played.push_back(file); }
    Journal played;
};

// A screen as the game makes them: it binds named members (retained), takes custom
// properties, resolves callbacks by name and notes each call in order.
class ProbeLayer : public TDLayer,
                   public extension::TDBSelectorResolver,
                   public extension::TDBMemberVariableAssigner,
                   public extension::TDNodeLoaderListener {
public:
    static ProbeLayer* create()
    {
        ProbeLayer* layer = new ProbeLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    ~ProbeLayer() override
    {
        for (auto& member : members) {
            member.second->release();
        }
        if (destroyed != nullptr) {
            destroyed->push_back(label + ".destroyed");
        }
    }

    bool assignMemberVariable(TDObject* target, const char* name, TDNode* node) override
    {
        note(std::string("member ") + name);
        // A screen never holds itself (a corrupt layout may bind the root to its own member).
        if (target != this || refused.count(name) > 0 || node == this) {
            return false;
        }
        node->retain();
        if (members.count(name) > 0) {
            members[name]->release();
        }
        members[name] = node;
        return true;
    }
    bool assignCustomProperty(TDObject* target, const char* name, extension::TDBValue* value) override
    {
        note(std::string("custom ") + name);
        customValues[name] = value->getType() == extension::TDBValue::kStringValue
                                 ? value->getStringValue()
                                 : std::to_string(value->getType() == extension::TDBValue::kFloatValue
                                                      ? value->getFloatValue()
                                                      : static_cast<float>(value->getIntValue()));
        return true;
    }
    extension::SEL_MenuHandler resolveMenuItemSelector(TDObject* target, const char* name) override
    {
        note(std::string("menu selector ") + name);
        return std::string(name) == "onOk" ? static_cast<extension::SEL_MenuHandler>(&ProbeLayer::onOk) : nullptr;
    }
    extension::SEL_TDControlHandler resolveControlSelector(TDObject* target, const char* name) override
    {
        note(std::string("control selector ") + name);
        return std::string(name) == "onPress" ? static_cast<extension::SEL_TDControlHandler>(&ProbeLayer::onPress)
                                              : nullptr;
    }
    SEL_CallFuncN resolveCallFuncSelector(TDObject* target, const char* name) override
    {
        return std::string(name) == "onCue" ? static_cast<SEL_CallFuncN>(&ProbeLayer::onCue) : nullptr;
    }
    void onNodeLoaded(TDNode* node, extension::TDNodeLoader* loader) override { note("loaded"); }

    void onOk(TDObject* sender) { note("onOk"); }
    void onPress(TDObject* sender, extension::TDControlEvent event) { note("onPress"); }
    void onCue(TDNode* node) { note("onCue"); }
    void onDone()
    {
        note("done");
        if (onDoneHook) {
            onDoneHook();
        }
    }
    void onDoneWith(TDObject* first, TDObject* second)
    {
        note(std::string("doneWith ") + (first != nullptr ? "object" : "null") + " " +
             (second != nullptr ? "object" : "null"));
    }

    TDNode* member(const std::string& name) const
    {
        auto found = members.find(name);
        return found != members.end() ? found->second : nullptr;
    }

    // Each call goes to the journal, and with the label in front to the sink when one is set.
    void note(const std::string& what)
    {
        journal.push_back(what);
        if (sink != nullptr) {
            sink->push_back(label + ": " + what);
        }
    }

    std::string label = "probe";
    Journal journal;
    Journal* sink = nullptr;
    Journal* destroyed = nullptr;
    std::set<std::string> refused;
    std::map<std::string, TDNode*> members;  // each retained
    std::map<std::string, std::string> customValues;
    std::function<void()> onDoneHook;
};

// Registered as "ProbeLayer" in the tests' libraries.
class ProbeLayerLoader : public extension::TDLayerLoader {
public:
    static ProbeLayerLoader* create() { return extension::createLoader<ProbeLayerLoader>(); }
    // The screens this loader made, in order.
    std::vector<ProbeLayer*> made;

protected:
    TDNode* createNode(TDNode* parent, extension::TDBReader* reader) override
    {
        ProbeLayer* layer = ProbeLayer::create();
        made.push_back(layer);
        return layer;
    }
};

// A layout document's owner that is not a node: binds members and resolves callbacks.
class OwnerProbe : public TDObject, public extension::TDBSelectorResolver, public extension::TDBMemberVariableAssigner {
public:
    bool assignMemberVariable(TDObject* target, const char* name, TDNode* node) override
    {
        journal.push_back(std::string("member ") + name);
        return target == this && refused.count(name) == 0;
    }
    extension::SEL_MenuHandler resolveMenuItemSelector(TDObject* target, const char* name) override
    {
        journal.push_back(std::string("menu selector ") + name);
        return static_cast<extension::SEL_MenuHandler>(&OwnerProbe::onAny);
    }
    extension::SEL_TDControlHandler resolveControlSelector(TDObject* target, const char* name) override
    {
        journal.push_back(std::string("control selector ") + name);
        return nullptr;
    }
    void onAny(TDObject* sender) {}
    Journal journal;
    std::set<std::string> refused;
};

// Layout tests: a headless GL context (colour layers need one), the director for time,
// a recording audio door, and a library with the default loaders and "ProbeLayer".
class LayoutTest : public PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        ASSERT_NE(HeadlessGL::surface(), nullptr);
        director = TDDirector::sharedDirector();
        // The game's design size: layers take it as their size.
        director->setWinSize(TDSize(960, 640));
        extension::setAudioDoor(&audioDoor);
        // Kept for the whole test: tests drain the pool as frames do.
        library = new extension::TDNodeLoaderLibrary();
        library->registerDefaultTDNodeLoaders();
        probeLoader = ProbeLayerLoader::create();
        library->registerTDNodeLoader("ProbeLayer", probeLoader);
    }
    void TearDown() override
    {
        extension::setAudioDoor(nullptr);
        PooledTest::TearDown();
        library->release();
    }

    // A new reader on the library, autoreleased.
    extension::TDBReader* newReader()
    {
        extension::TDBReader* made = new extension::TDBReader(library);
        made->autorelease();
        return made;
    }
    // Reads the bytes with a new reader (kept in `reader`) laid out against parentSize.
    TDNode* readBytes(const std::string& bytes, TDObject* owner = nullptr, TDSize parentSize = TDSize(960, 640))
    {
        reader = newReader();
        reader->setTDBRootPath(rootPath);
        extension::TDData* data =
            new extension::TDData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        TDNode* root = reader->readNodeGraphFromData(data, owner, parentSize);
        data->release();
        return root;
    }
    TDNode* read(const tdbi::Document& document, TDObject* owner = nullptr, TDSize parentSize = TDSize(960, 640))
    {
        return readBytes(compiledLayout(document), owner, parentSize);
    }
    extension::TDBAnimationManager* manager() { return reader->getAnimationManager(); }
    // One frame of game time: actions first, as the director's scheduler runs them.
    void step(float dt) { director->getScheduler()->update(dt); }

    TDDirector* director = nullptr;
    RecordingAudioDoor audioDoor;
    extension::TDNodeLoaderLibrary* library = nullptr;
    ProbeLayerLoader* probeLoader = nullptr;
    extension::TDBReader* reader = nullptr;
    std::string rootPath = "res/";
};

// ---- documents by hand ----

inline tdbi::Node layoutNode(const std::string& className, std::vector<tdbi::Property> properties = {},
                             std::vector<tdbi::Node> children = {})
{
    tdbi::Node node;
    node.className = className;
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

inline tdbi::Property layoutProperty(int type, const std::string& name, tdbi::Value value, int platform = 0)
{
    return tdbi::Property{type, name, platform, std::move(value)};
}

inline tdbi::Document layoutDocument(tdbi::Node root)
{
    tdbi::Document document;
    document.root = std::move(root);
    return document;
}

}  // namespace tide::test
