/*
 * Checks the registry that maps a class name to a screen's layout, its opener and its check for
 * unbound names. Registration rules run on local registries, and only the last test reads the
 * shared one. An entry is added first, then found by class name, and its open() and unboundNames()
 * are tried on the result.
 */
#include "shell/ScreenRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/DemoScreens.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Names = std::vector<std::string>;

// Offered only with the duplicate entry: if it won over the first, open() would give null and the
// page check would fail.
tide::TDNode* openNothing(tide::TDNode* parent)
{
    return nullptr;
}

class ScreenRegistryTest : public tide::test::ScreenTest {};

TEST_F(ScreenRegistryTest, AScreenRegistersOnceUnderItsClassName)
{
    ScreenRegistry registry;
    tide::test::LogCapture log;
    EXPECT_TRUE(registry.add(screenEntry<DemoPageLayer>("DemoPageLayer", nullptr)));
    EXPECT_TRUE(registry.add(screenEntry<DemoMapLayer>("DemoMapLayer", nullptr)));
    EXPECT_FALSE(registry.add(screenEntry<DemoPageLayer>("DemoPageLayer", openNothing)));
    // A name alone is not enough: this entry's opener is null, so it is refused, logged and absent
    // from names().
    EXPECT_FALSE(registry.add(ScreenEntry{"Nameless", "demo_page", nullptr, nullptr}));

    EXPECT_EQ((Names{"DemoMapLayer", "DemoPageLayer"}), registry.names());
    ASSERT_NE(nullptr, registry.find("DemoPageLayer"));
    EXPECT_EQ("demo_page", registry.find("DemoPageLayer")->layout);
    EXPECT_EQ(nullptr, registry.find("demo_page"));
    EXPECT_TRUE(log.contains("ScreenRegistry: screen \"DemoPageLayer\" is registered twice; the first stays"))
        << log.text();
    EXPECT_TRUE(log.contains("ScreenRegistry: a screen needs a name and an opener (name \"Nameless\")")) << log.text();

    // The first entry stays: the default opener, which opens the page from its layout.
    tide::TDNode* page = registry.find("DemoPageLayer")->open(scene);
    ASSERT_NE(nullptr, dynamic_cast<DemoPageLayer*>(page));
    EXPECT_EQ(scene, page->getParent());
    EXPECT_TRUE(registry.find("DemoPageLayer")->unboundNames(page).empty());
    // A node of the wrong class yields this marker instead of an empty list, which would mean that
    // everything is bound.
    EXPECT_EQ((Names{"(not a DemoMapLayer)"}), registry.find("DemoMapLayer")->unboundNames(page));
}

TEST_F(ScreenRegistryTest, AScreenDrawnByCodeComesWithItsOwnOpener)
{
    ScreenRegistry registry;
    // A class without a layout has no default opener to fall back on, so null is refused here
    // though it is accepted for the demo screens. The refusal leaves the name free for the second
    // add().
    EXPECT_FALSE(registry.add(screenEntry<PopBaseLayer>("PopBaseLayer", nullptr)));
    EXPECT_TRUE(registry.add(screenEntry<PopBaseLayer>("PopBaseLayer", [](tide::TDNode* parent) -> tide::TDNode* {
        PopBaseLayer* layer = PopBaseLayer::create();
        // The opener itself must attach the layer to the parent; it returns the layer so the
        // caller can inspect it.
        parent->addChild(layer);
        return layer;
    })));
    const ScreenEntry* entry = registry.find("PopBaseLayer");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("", entry->layout);
    tide::TDNode* layer = entry->open(scene);
    ASSERT_NE(nullptr, layer);
    // With an empty layout there are no names to bind, so the list is empty.
    EXPECT_TRUE(entry->unboundNames(layer).empty());
}

TEST_F(ScreenRegistryTest, TheShellsOwnScreensAreRegistered)
{
    const Names names = ScreenRegistry::shared().names();
    // Looks for these names only, so other registered screens do not disturb the test.
    for (const char* name : {"DemoMapLayer", "DemoPageLayer", "DemoPopupLayer"}) {
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
    }
}

}  // namespace
