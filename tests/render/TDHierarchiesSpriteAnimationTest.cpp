/*
 * Checks how an animation document is read from XML: which records are kept, in what order, and
 * what remains when something is missing, out of range or malformed. A test builds the XML from a
 * description or from text fragments, writes it into the sandbox and constructs a document from it
 * directly; only the last test goes through the shared cache. Reading follows a fixed sequence of
 * animation ranges, events and layers after the items and symbols, and a missing section can leave
 * out what follows it. Bad numbers are treated differently from missing ones: they are logged, and
 * the rest of the document survives.
 */
#include "engine/render/TDHierarchiesSpriteAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/TDHierarchiesSpriteAnimationCache.h"
#include "tests/render/HierarchiesTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::extension {
namespace {

using Doc = TDHierarchiesSpriteAnimation;

class TDHierarchiesSpriteAnimationTest : public ::testing::Test {
protected:
    Doc read(const std::string& xml)
    {
        // The same name is overwritten on each call. That works because the document is
        // constructed here and not fetched from the cache, which would return the earlier one.
        m_sandbox.write("bundle/fx.hanims", xml);
        return Doc("fx.hanims");
    }
    Doc read(const test::HierarchiesDescription& description)
    {
        return read(test::hierarchiesAnimationXml(description));
    }

    test::FileSandbox m_sandbox;
};

TEST_F(TDHierarchiesSpriteAnimationTest, ADocumentReadsItsRecordsInFileOrder)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    // The skeleton already has two items, so this one gets index 2.
    d.items.push_back({"cape", 2.5f, -1.5f, 0});
    // Two animations share the name "run" with different ranges, to show which one a lookup by
    // name finds.
    d.animations = {{"run", 0, 9, true}, {"atk", 10, 30, false}, {"run", 3, 4, false}};
    d.events = {{4, "hit"}, {4, "second"}, {7, "end"}};
    const Doc doc = read(d);

    EXPECT_EQ(doc.getVersion(), "1.0");
    EXPECT_EQ(doc.getFrameRate(), 10u);
    // The highest end frame is 30 and frames count from 0, which makes 31. The last animation in
    // the list ends at 4, so its end alone does not decide.
    EXPECT_EQ(doc.getFrameCount(), 31);
    Doc::Animation run;
    ASSERT_TRUE(doc.getAnimation("run", run));
    // The first "run" wins: the range is 0 to 9, not 3 to 4.
    EXPECT_EQ(run.startFrameIndex, 0u);
    EXPECT_EQ(run.endFrameIndex, 9u);
    EXPECT_TRUE(run.loop);
    EXPECT_FALSE(doc.getAnimation("idle", run));
    Doc::Item item;
    ASSERT_TRUE(doc.getItem(2, item));
    EXPECT_EQ(item.name, "cape");
    EXPECT_FLOAT_EQ(item.left, 2.5f);
    EXPECT_FLOAT_EQ(item.bottom, -1.5f);
    EXPECT_EQ(item.dyeingPartItemIndex, 0);
    // The index equals the number of items, so it is the first one out of range.
    EXPECT_FALSE(doc.getItem(3, item));
    Doc::Symbol symbol;
    ASSERT_TRUE(doc.getSymbol(1, symbol));
    EXPECT_EQ(symbol.name, "limb");
    EXPECT_EQ(doc.getSymbolCount(), 2u);
    Doc::Event event;
    // Two events sit on frame 4, and the lookup gives the one that comes first in the file.
    ASSERT_TRUE(doc.getEvent(4, event));
    EXPECT_EQ(event.content, "hit");
    EXPECT_FALSE(doc.getEvent(5, event));
    ASSERT_EQ(doc.getLayers().size(), 2u);
    EXPECT_EQ(doc.getLayers()[0].name, "arm");
    const Doc::Element& arm = doc.getLayers()[0].keyFrames[0].elements[0];
    EXPECT_FLOAT_EQ(arm.scaleX, 2);
    EXPECT_FLOAT_EQ(arm.skewX, 90);
    EXPECT_FLOAT_EQ(arm.anchorX, 4);
}

TEST_F(TDHierarchiesSpriteAnimationTest, MissingPartsLeaveAPartialDocument)
{
    // The fragments are joined in the order in which the reader expects the sections, so each
    // block below can leave out or damage one part of a document that is otherwise complete.
    const std::string head = "<Hierarchies version=\"2\" frameRate=\"24\">";
    const std::string items = "<items><Item name=\"a\" left=\"0\" bottom=\"0\" dyeingPartItemIndex=\"-1\"/></items>";
    const std::string symbols = "<symbols><Symbol name=\"s\" defaultItemIndex=\"0\"/></symbols>";
    const std::string anims =
        "<anims><Animation name=\"run\" startFrameIndex=\"0\" endFrameIndex=\"5\" loop=\"TRUE\"/>"
        "<Animation name=\"one\" startFrameIndex=\"0\" endFrameIndex=\"1\" loop=\"1\"/></anims>";
    const std::string layers =
        "<layers><Layer name=\"l\"><KeyFrame id=\"0\" duration=\"6\" isMotion=\"false\"/>"
        "</Layer></layers>";
    {
        SCOPED_TRACE("no events: no layers either, and a single frame");
        // The layers are present in the text, but without an events element the reader does not
        // get to them. The frame count then stays at 1 although "run" ends at frame 5.
        const Doc doc = read(head + items + symbols + anims + layers + "</Hierarchies>");
        Doc::Animation run;
        ASSERT_TRUE(doc.getAnimation("run", run));
        EXPECT_FALSE(run.loop);  // only "true" is true
        EXPECT_TRUE(doc.getLayers().empty());
        EXPECT_EQ(doc.getFrameCount(), 1);
    }
    {
        SCOPED_TRACE("an event without content ends the list");
        const Doc doc = read(head + items + symbols + anims +
                             "<events><Event frameId=\"1\" content=\"a\"/><Event frameId=\"2\"/>"
                             "<Event frameId=\"3\" content=\"c\"/></events>" +
                             layers + "</Hierarchies>");
        // Event 3 is complete but stands behind the broken one, so it is lost. The layers section
        // is still read, and the frame count is 5 + 1 = 6.
        Doc::Event event;
        EXPECT_TRUE(doc.getEvent(1, event));
        EXPECT_FALSE(doc.getEvent(3, event));
        EXPECT_EQ(doc.getFrameCount(), 6);
    }
    {
        SCOPED_TRACE("an element without depth ends its key frame's elements, not the key frames");
        // All the attributes before depth, kept apart so that an element can be written with or
        // without it. The rotation "nan" has to arrive as a real NaN.
        const std::string full =
            "symbolIndex=\"0\" x=\"1\" y=\"2\" anchorX=\"0\" anchorY=\"0\" scaleX=\"1\" "
            "scaleY=\"1\" rotation=\"nan\" skewX=\"0\" skewY=\"0\" ";
        const std::string colours =
            "color_alpha_percent=\"1\" color_alpha_amount=\"0\" color_red_percent=\"1\" "
            "color_red_amount=\"0\" color_green_percent=\"1\" color_green_amount=\"0\" "
            "color_blue_percent=\"1\" color_blue_amount=\"0\"";
        // Of the three elements the second lacks depth, so only the first is kept even though the
        // third is complete. Key frames 0 and 2 are kept; the one with id 6 has no duration and
        // ends the list, which also drops id 7. The second layer has no name and is left out. The
        // empty events element is enough for the layers to be read.
        const Doc doc = read(head + items + symbols + anims +
                             "<events/><layers><Layer name=\"l\">"
                             "<KeyFrame id=\"0\" duration=\"2\" isMotion=\"false\"><Element " +
                             full + "depth=\"3\" " + colours + "/><Element " + full + colours + "/><Element " + full +
                             "depth=\"1\" " + colours +
                             "/></KeyFrame><KeyFrame id=\"2\" duration=\"4\" isMotion=\"true\"/>"
                             "<KeyFrame id=\"6\" isMotion=\"true\"/><KeyFrame id=\"7\" duration=\"1\" "
                             "isMotion=\"true\"/></Layer><Layer><KeyFrame id=\"0\" duration=\"1\" isMotion=\"true\"/>"
                             "</Layer></layers></Hierarchies>");
        ASSERT_EQ(doc.getLayers().size(), 1u);
        const auto& keyFrames = doc.getLayers()[0].keyFrames;
        ASSERT_EQ(keyFrames.size(), 2u);
        ASSERT_EQ(keyFrames[0].elements.size(), 1u);
        EXPECT_EQ(keyFrames[0].elements[0].depth, 3);
        EXPECT_TRUE(std::isnan(keyFrames[0].elements[0].rotation));
        EXPECT_TRUE(keyFrames[1].isMotion);
    }
    {
        SCOPED_TRACE("no frame rate: nothing after the version");
        const Doc doc = read("<Hierarchies version=\"2\">" + items + "</Hierarchies>");
        // The version is read before the frame rate, so it survives while the items behind it are
        // not read.
        EXPECT_EQ(doc.getVersion(), "2");
        Doc::Item item;
        EXPECT_FALSE(doc.getItem(0, item));
    }
}

TEST_F(TDHierarchiesSpriteAnimationTest, OutOfRangeFramesAndReferencesAreLoggedAndLeftOut)
{
    test::HierarchiesDescription d = test::twoPartSkeleton();
    // With this item there are three, and with the symbol below there are three symbols, which is
    // where "of 3" in the expected messages comes from.
    d.items.push_back({"cape", 0, 0, 7});  // no item 7
    d.symbols.push_back({"ghost", 5});     // no item 5
    // Negative, reversed and huge ranges would ask for billions of frames.
    d.animations = {{"run", 0, 9, false}, {"back", 9, 2, false}, {"huge", 0, 2000000000u, false}};
    d.layers[0].keyFrames.push_back({12, 0, false, {}});
    d.layers[0].keyFrames.push_back({-3, 2, false, {}});
    d.layers[1].keyFrames[0].elements.push_back(test::hierarchiesElement(9, 0, 0));
    std::string xml = test::hierarchiesAnimationXml(d);
    // Inserted as text so that the file holds a literal -1, whatever type the description uses for
    // its frame numbers.
    xml.insert(xml.find("</anims>"),
               "<Animation name=\"neg\" startFrameIndex=\"0\" endFrameIndex=\"-1\" loop=\"false\"/>");

    test::LogCapture log;
    const Doc doc = read(xml);
    // Only "run" counts, 9 + 1 = 10; the refused range up to 2000000000 must not add to the
    // frames.
    EXPECT_EQ(doc.getFrameCount(), 10);
    Doc::Animation animation;
    EXPECT_FALSE(doc.getAnimation("back", animation));
    EXPECT_FALSE(doc.getAnimation("huge", animation));
    EXPECT_FALSE(doc.getAnimation("neg", animation));
    Doc::Item cape;
    ASSERT_TRUE(doc.getItem(2, cape));
    // An item with a bad dyeing part is kept and its reference set to -1. The symbol with a bad
    // item stays as well, whereas the key frames and the element with bad values are dropped.
    EXPECT_EQ(cape.dyeingPartItemIndex, -1);
    EXPECT_EQ(doc.getSymbolCount(), 3u);
    EXPECT_EQ(doc.getLayers()[0].keyFrames.size(), 1u);
    EXPECT_EQ(doc.getLayers()[1].keyFrames[0].elements.size(), 1u);
    for (const char* line :
         {"fx.hanims: item 2 names dyeing part 7 of 3 items", "fx.hanims: symbol ghost shows item 5 of 3",
          "fx.hanims: animation back has frames 9 to 2", "fx.hanims: animation huge has frames 0 to 2000000000",
          "fx.hanims: animation neg has frames 0 to -1", "fx.hanims: layer arm has a key frame at 12 lasting 0",
          "fx.hanims: layer arm has a key frame at -3 lasting 2", "fx.hanims: key frame 0 places symbol 9 of 3"}) {
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();
    }
}

TEST_F(TDHierarchiesSpriteAnimationTest, MalformedXmlGivesAnEmptyDocumentAndALogLine)
{
    // The first text has a valid version and frame rate before it breaks off. The frame rate must
    // still be 0 afterwards, so nothing read ahead of the error is kept.
    for (const char* xml : {"<Hierarchies version=\"1\" frameRate=\"10\"><items>", "<a b=\"c></a>", "<<"}) {
        SCOPED_TRACE(xml);
        test::LogCapture log;
        const Doc doc = read(xml);
        EXPECT_TRUE(doc.isMalformed());
        EXPECT_EQ(doc.getFrameCount(), 1);
        EXPECT_EQ(doc.getFrameRate(), 0u);
        EXPECT_TRUE(log.contains("TDHierarchiesSpriteAnimation fx.hanims: malformed XML")) << log.text();
    }
}

TEST_F(TDHierarchiesSpriteAnimationTest, TheCacheSharesDocumentsByNameAndCountsUsers)
{
    m_sandbox.write("bundle/fx.hanims", test::hierarchiesAnimationXml(test::twoPartSkeleton()));
    TDHierarchiesSpriteAnimationCache* cache = TDHierarchiesSpriteAnimationCache::sharedCache();
    Doc* doc = cache->addAnimation("fx.hanims");
    EXPECT_EQ(cache->addAnimation("fx.hanims"), doc);
    // Each add counts as one use even when the document is already there, so each needs its own
    // remove.
    EXPECT_EQ(cache->getUseCount("fx.hanims"), 2);
    cache->removeAnimation("fx.hanims");
    EXPECT_EQ(cache->getUseCount("fx.hanims"), 1);
    // Removing a name that was not added has no effect on the other counts.
    cache->removeAnimation("other.hanims");
    cache->removeAnimation("fx.hanims");
    EXPECT_EQ(cache->getUseCount("fx.hanims"), 0);
    // A missing file is an empty document: one frame that shows nothing.
    EXPECT_EQ(cache->addAnimation("missing.hanims")->getFrameCount(), 1);
}

}  // namespace
}  // namespace tide::extension
