/*
 * Checks the helpers that reach a node of a built layout by a path of child tags. The fixture
 * builds one small tree, and the tests walk it with plain, typed and required lookups, then show,
 * hide and write to nodes found that way. A failed lookup gives null and the setters accept null,
 * so calls can be chained without checks; the required lookups also log what was wrong. The last
 * test covers scaling a node down to a given width and uses nodes of its own.
 */
#include "shell/kit/NodePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

namespace {

using tide::TDNode;

// root
//   0: TDNode
//     2: TDLabelTTF "price"
//     5: TDLayer
//       1: TDSprite
class NodePathsTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        root = TDNode::create();
        TDNode* body = TDNode::create();
        // The third argument is the tag, which is what a path step matches; the second is the z
        // order and stays 0 throughout.
        root->addChild(body, 0, 0);
        label = tide::TDLabelTTF::create();
        label->setString("price");
        body->addChild(label, 0, 2);
        TDNode* layer = tide::TDLayer::create();
        body->addChild(layer, 0, 5);
        sprite = tide::TDSprite::create();
        layer->addChild(sprite, 0, 1);
    }

    TDNode* root = nullptr;
    // Kept with their own types so that tests can compare a lookup's result by address and read
    // the node's state directly. The tree holds the nodes; these pointers do not own them.
    tide::TDLabelTTF* label = nullptr;
    tide::TDSprite* sprite = nullptr;
};

TEST_F(NodePathsTest, TypedLookupsFindTheirNodeOrGiveNull)
{
    struct Case {
        const char* name;
        std::vector<int> path;
        bool asLabel;  // asked as a label, else as any node
        const char* found;
    };
    const Case cases[] = {
        {"a label as a label", {0, 2}, true, "label"},
        {"a label as a node", {0, 2}, false, "label"},
        {"a sprite as a label", {0, 5, 1}, true, nullptr},
        {"a missing last step", {0, 7}, false, nullptr},
        {"a missing middle step", {3, 2}, false, nullptr},
        {"a path past a leaf", {0, 2, 0}, false, nullptr},
        {"the empty path", {}, false, "root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDNode* found = nullptr;
        // The lookups are given braced lists, whose length is fixed where they are written, so
        // each path length has its own branch. A new case must have 0, 2 or 3 steps: the default
        // branch reads exactly three.
        switch (c.path.size()) {
            case 0:
                found = c.asLabel ? nodeAtPath<tide::TDLabelTTF>(root, {}) : nodeAtPath(root, {});
                break;
            case 2:
                found = c.asLabel ? nodeAtPath<tide::TDLabelTTF>(root, {c.path[0], c.path[1]})
                                  : nodeAtPath(root, {c.path[0], c.path[1]});
                break;
            default:
                found = c.asLabel ? nodeAtPath<tide::TDLabelTTF>(root, {c.path[0], c.path[1], c.path[2]})
                                  : nodeAtPath(root, {c.path[0], c.path[1], c.path[2]});
        }
        // Any name other than "label" stands for the root, so a case that finds another node needs
        // a change here.
        TDNode* expected = c.found == nullptr ? nullptr : (std::string(c.found) == "label" ? label : root);
        EXPECT_EQ(expected, found);
    }
    EXPECT_EQ(nullptr, nodeAtPath(nullptr, {0}));
    EXPECT_EQ(sprite, nodeAtPath<tide::TDSprite>(root, {0, 5, 1}));
}

TEST_F(NodePathsTest, RequiredLookupsNameTheViewThePathAndWhatStoodThere)
{
    {
        // Each capture lives in its own block, so a message from one lookup cannot satisfy the
        // check of the next.
        tide::test::LogCapture log;
        EXPECT_EQ(nullptr, requiredNodeAtPath("ShopCell", root, {0, 9}));
        EXPECT_TRUE(log.contains("ShopCell: the layout has no node at 0/9")) << log.text();
    }
    {
        tide::test::LogCapture log;
        EXPECT_EQ(nullptr, requiredNodeAtPath<tide::TDLabelTTF>("ShopCell", root, {0, 5, 1}));
        EXPECT_TRUE(log.contains("ShopCell: the node at 0/5/1 is a tide::TDSprite, not a tide::TDLabelTTF"))
            << log.text();
    }
    // A required lookup that succeeds must log nothing at all.
    tide::test::LogCapture quiet;
    EXPECT_EQ(label, requiredNodeAtPath<tide::TDLabelTTF>("ShopCell", root, {0, 2}));
    EXPECT_EQ("", quiet.text());
}

TEST_F(NodePathsTest, ShowAndHideByPathReportWhetherTheNodeWasThere)
{
    EXPECT_TRUE(setVisibleAtPath(root, {0, 5, 1}, false));
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_TRUE(setVisibleAtPath(root, {0, 5, 1}, true));
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_FALSE(setVisibleAtPath(root, {0, 6}, false));
    EXPECT_FALSE(setVisibleAtPath(nullptr, {0}, false));
    // The setters pass over what is not there or not of their kind.
    setNodeVisible(nullptr, true);
    // A sprite has no text, so this call must pass without effect.
    setNodeText(sprite, "ignored");
    setNodeText(nodeAtPath(root, {0, 2}), "12");
    EXPECT_STREQ("12", label->getString());
}

TEST_F(NodePathsTest, ANodeWiderThanItsRoomIsScaledDownAndOneThatFitsIsNot)
{
    const struct {
        float natural;
        float room;
        float scale;
    } cases[] = {
        {200, 150, 0.75f},  // runs past its cell
        {150, 150, 1.0f},   // exactly fits
        {100, 150, 1.0f},   // fits, and is not blown up
        {0, 150, 1.0f},     // nothing to fit
        {200, 0, 0.5f},     // no room given: left as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.natural) + " in " + std::to_string(c.room));
        TDNode* node = TDNode::create();
        // Starting at 0.5 tells a scale that was set from one left alone. A node of 200 in a room
        // of 150 ends at 150 / 200 = 0.75, one that fits is set to 1, and only a room of 0 keeps
        // the 0.5.
        node->setScale(0.5f);
        node->setContentSize(tide::TDSize(c.natural, 20));
        fitNodeWidth(node, c.room);
        EXPECT_FLOAT_EQ(c.scale, node->getScaleX());
        EXPECT_FLOAT_EQ(c.scale, node->getScaleY());
    }
    // Passes if it returns without a crash; a null node is accepted.
    fitNodeWidth(nullptr, 10);
}

}  // namespace
