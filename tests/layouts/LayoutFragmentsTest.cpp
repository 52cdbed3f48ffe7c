// Fragments: shared pieces of layout that sources use by name and the writer inlines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/CompiledLayouts.h"
#include "tests/support/FileSandbox.h"
#include "tools/content/LayoutSource.h"

namespace tide::test {
namespace {

// The look-up captures its own copy of the texts, so it stays valid after the map passed in is
// gone. A name it does not know gives an empty optional, not an empty text, so a missing fragment
// can be told from a broken one.
tdbi::FragmentLookup fragmentsOf(const std::map<std::string, std::string>& texts)
{
    return [texts](const std::string& name) -> std::optional<std::string> {
        auto found = texts.find(name);
        return found != texts.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
}

std::string compiled(const std::string& source, const tdbi::FragmentLookup& fragments)
{
    const tdbi::SourceResult parsed = tdbi::parseSource(source, fragments);
    // The check does not stop the function: after a parse error it still compiles whatever
    // document there is, and the error is printed beside the mismatch that follows.
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return compiledLayout(parsed.document);
}

// A picture over its frames, the picture a slot; and a cell holding it (its use a slot too)
// under a menu whose button is a slot.
const std::map<std::string, std::string> kFragments = {
    {"icon", R"({"comment": "picture over frames", "root": {"class": "TDNode", "properties": {"position": [0, 0]},
        "children": [
          {"class": "TDSprite", "properties": {"tag": 1, "visible": false, "displayFrame": "frame_1.png"}},
          {"class": "TDSprite", "slot": "picture", "properties": {"tag": 0, "displayFrame": "none.png"}}]}})"},
    {"cell", R"({"root": {"class": "TDNode", "properties": {"position": [55, 0], "tag": 0}, "children": [
          {"class": "TDMenu", "properties": {"tag": 2}, "children": [
            {"class": "TDMenuItemImage", "slot": "button", "properties": {"tag": 0, "normalSpriteFrame": "b.png",
              "block": {"selector": "ViewItemBtn", "target": "owner"}}}]},
          {"fragment": "icon", "slot": "icons", "properties": {"position": [0, 98], "tag": 1}}]}})"},
};

TEST(LayoutFragmentsTest, AUseCompilesAsTheFragmentWrittenInPlaceWithItsOverrides)
{
    // Properties given replace the fragment's in place and new ones follow; a member is added;
    // a slot of the fragment and one of a fragment it uses take their overrides.
    const std::string used = R"({"root": {"class": "TDLayer", "children": [
        {"fragment": "cell", "properties": {"tag": 7, "scale": 2},
         "member": {"name": "Cell", "target": "root"},
         "slots": {"button": {"properties": {"block": {"selector": "Pick", "target": "root"}}},
                   "icons": {"properties": {"position": [1, 2]}, "member": {"name": "Icons", "target": "root"}}}},
        {"fragment": "icon"}]}})";
    // The overrides written out by hand. The tag keeps its place with the new value 7 and scale
    // follows it, the button's block is replaced whole, and position [55, 0] stays because the use
    // does not give it. The second icon keeps [0, 0], since overrides belong to one use and do not
    // alter the fragment.
    const std::string inPlace = R"({"root": {"class": "TDLayer", "children": [
        {"class": "TDNode", "member": {"name": "Cell", "target": "root"},
         "properties": {"position": [55, 0], "tag": 7, "scale": 2}, "children": [
          {"class": "TDMenu", "properties": {"tag": 2}, "children": [
            {"class": "TDMenuItemImage", "properties": {"tag": 0, "normalSpriteFrame": "b.png",
              "block": {"selector": "Pick", "target": "root"}}}]},
          {"class": "TDNode", "member": {"name": "Icons", "target": "root"},
           "properties": {"position": [1, 2], "tag": 1}, "children": [
            {"class": "TDSprite", "properties": {"tag": 1, "visible": false, "displayFrame": "frame_1.png"}},
            {"class": "TDSprite", "properties": {"tag": 0, "displayFrame": "none.png"}}]}]},
        {"class": "TDNode", "properties": {"position": [0, 0]}, "children": [
          {"class": "TDSprite", "properties": {"tag": 1, "visible": false, "displayFrame": "frame_1.png"}},
          {"class": "TDSprite", "properties": {"tag": 0, "displayFrame": "none.png"}}]}]}})";
    // Whole compiled layouts are compared, so a difference in order or nesting fails as well as a
    // wrong value. The in-place text gets an empty look-up, as it uses no fragment.
    EXPECT_EQ(compiled(used, fragmentsOf(kFragments)), compiled(inPlace, tdbi::FragmentLookup()));
}

TEST(LayoutFragmentsTest, ChildrenOfAUseFollowTheFragmentRootsOwn)
{
    const std::string used = R"({"root": {"class": "TDLayer", "children": [
        {"fragment": "icon", "children": [{"class": "TDMenu", "properties": {"tag": 100}}]}]}})";
    const std::string inPlace = R"({"root": {"class": "TDLayer", "children": [
        {"class": "TDNode", "properties": {"position": [0, 0]}, "children": [
          {"class": "TDSprite", "properties": {"tag": 1, "visible": false, "displayFrame": "frame_1.png"}},
          {"class": "TDSprite", "properties": {"tag": 0, "displayFrame": "none.png"}},
          {"class": "TDMenu", "properties": {"tag": 100}}]}]}})";
    // The child given at the use, with tag 100, must come third, after the two sprites of the
    // fragment's root.
    EXPECT_EQ(compiled(used, fragmentsOf(kFragments)), compiled(inPlace, tdbi::FragmentLookup()));
    // An object where an array belongs is reported at the use's own path, even though the fragment
    // itself is sound.
    const tdbi::SourceResult wrong =
        tdbi::parseSource(R"({"root": {"fragment": "icon", "children": {}}})", fragmentsOf(kFragments));
    EXPECT_NE(wrong.error.find("root.children: expected an array"), std::string::npos) << wrong.error;
}

TEST(LayoutFragmentsTest, MistakesInUsesAndFragmentsAreReportedWithTheirPlace)
{
    // Each case carries its own set of fragments, so broken ones do not disturb the others. The
    // expected error is only a part of the message.
    struct Case {
        std::string root;
        std::map<std::string, std::string> fragments;
        std::string error;
    };
    const std::string plain = R"({"root": {"class": "TDNode"}})";
    // Several rules meet here. A name is judged by its characters before the look-up's answer
    // counts, so a path gets its own message. A cycle is reported with its chain, such as a > b >
    // a. Faults met while inlining are placed under the use, as in root(fragment bad), while a
    // slot named twice is placed in the fragment. The slot key is refused in a plain source.
    const Case cases[] = {
        {R"({"fragment": "nope"})", kFragments, "root.fragment: no fragment is named \"nope\""},
        {R"({"fragment": "../layouts/secret"})", kFragments,
         "root.fragment: a fragment's name is made of letters, digits, \"_\" and \"-\""},
        {R"({"fragment": "loop"})",
         {{"loop", R"({"root": {"class": "TDNode", "children": [{"fragment": "loop"}]}})"}},
         "the fragment \"loop\" includes itself (loop > loop)"},
        {R"({"fragment": "a"})",
         {{"a", R"({"root": {"fragment": "b"}})"},
          {"b", R"({"root": {"class": "TDNode", "children": [{"fragment": "a"}]}})"}},
         "the fragment \"a\" includes itself (a > b > a)"},
        {R"({"fragment": "a", "properties": {"tag": 1}})",
         {{"a", R"({"root": {"fragment": "a"}})"}},
         "the fragment \"a\" includes itself"},
        {R"({"fragment": "cell", "slots": {"lid": {"properties": {"tag": 1}}}})", kFragments,
         "root.slots.lid: the fragment \"cell\" has no slot of this name"},
        {R"({"fragment": "icon", "slots": {"picture": {"children": []}}})", kFragments,
         "root.slots.picture: unknown key \"children\""},
        {R"({"fragment": "icon", "properties": {"position": [1]}})", kFragments,
         "root.properties.position: expected [x, y]"},
        {R"({"fragment": "cell", "member": {"name": "Cell", "target": "parent"}})", kFragments,
         "root.member.target: not a known target"},
        {R"({"fragment": "bad"})",
         {{"bad", R"({"root": {"class": "TDNode", "properties": {"tag": "x"}}})"}},
         "root(fragment bad).properties.tag: expected a whole number"},
        {R"({"fragment": "bad"})", {{"bad", "{\"root\": "}}, "root.fragment: the fragment \"bad\" is not valid JSON"},
        {R"({"fragment": "bad"})",
         {{"bad", R"({"root": {"class": "TDNode", "children": [{"class": "TDNode", "slot": "s"},
                     {"class": "TDNode", "slot": "s"}]}})"}},
         "fragment bad.root.children[1].slot: the slot \"s\" comes twice"},
        {R"({"class": "TDNode", "slot": "s"})", kFragments, "root: unknown key \"slot\""},
        {R"({"fragment": "icon"})", {}, "root.fragment: no fragment is named \"icon\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const tdbi::SourceResult parsed = tdbi::parseSource(R"({"root": )" + c.root + "}", fragmentsOf(c.fragments));
        // An accepted source has an empty error, in which the expected text cannot be found, so a
        // mistake that goes unnoticed fails here too.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
    // Without a look-up at all, a use is refused the same way.
    EXPECT_NE(tdbi::parseSource(R"({"root": {"fragment": "icon"}})").error.find("no fragment is named \"icon\""),
              std::string::npos);
    // The smallest valid source must pass without a look-up, so the refusal above comes from the
    // use and not from the missing look-up.
    EXPECT_TRUE(tdbi::parseSource(plain).ok());
}

TEST(LayoutFragmentsTest, ASourceThatWouldGrowWithoutBoundIsRefusedNotExpanded)
{
    // f0 is one node; each f(k+1) holds two f(k): f11 would be 8189 nodes as the writer counts
    // them (a use and the root it stands for), f20 four million. Either is refused at its use,
    // before anything of it is inlined.
    std::map<std::string, std::string> fragments = {{"f0", R"({"root": {"class": "TDNode"}})"}};
    // Every level names the one below twice, so the text grows by one short fragment a level while
    // the expanded tree doubles.
    for (int level = 1; level <= 20; ++level) {
        const std::string below = "f" + std::to_string(level - 1);
        fragments["f" + std::to_string(level)] = R"({"root": {"class": "TDNode", "children": [{"fragment": ")" + below +
                                                 R"("}, {"fragment": ")" + below + R"("}]}})";
    }
    for (const char* top : {"f11", "f20"}) {
        SCOPED_TRACE(top);
        const tdbi::SourceResult parsed =
            tdbi::parseSource(R"({"root": {"fragment": ")" + std::string(top) + R"("}})", fragmentsOf(fragments));
        EXPECT_EQ(parsed.error, "root.fragment: the layout grows past 4096 nodes with its fragments inlined");
    }
    // The largest level that still fits. A level's count is twice the one below plus 3: 1, 5, 13
    // and so on up to 4093 for f10. With the use at the root that makes 4094, just under the limit
    // of 4096.
    EXPECT_TRUE(tdbi::parseSource(R"({"root": {"fragment": "f10"}})", fragmentsOf(fragments)).ok());

    // One node, but a large one, used a hundred times: in the source, refused at the use that goes
    // past; in a fragment, at the fragment's use.
    fragments["large"] = R"({"comment": ")" + std::string(100000, 'x') + R"(", "root": {"class": "TDNode"}})";
    std::string uses;
    for (int use = 0; use < 100; ++use) {
        uses += std::string(use == 0 ? "" : ", ") + R"({"fragment": "large"})";
    }
    // The same hundred uses serve twice, once written directly in the source and once wrapped in a
    // fragment.
    const std::string hundred = R"({"class": "TDNode", "children": [)" + uses + "]}";
    fragments["hundred"] = R"({"root": )" + hundred + "}";
    const std::string refused = ": the layout grows past 8388608 bytes of inlined fragments";
    // The text of large is 100044 bytes long. 83 uses come to 8303652 bytes and still fit; the
    // 84th brings 8403696, past 8388608. Counted from 0, that use is child 83.
    EXPECT_EQ(tdbi::parseSource(R"({"root": )" + hundred + "}", fragmentsOf(fragments)).error,
              "root.children[83].fragment" + refused);
    // Here the uses lie inside a fragment, so the total is charged to the single use of that
    // fragment and the error names the root, not child 83.
    EXPECT_EQ(tdbi::parseSource(R"({"root": {"fragment": "hundred"}})", fragmentsOf(fragments)).error,
              "root.fragment" + refused);
}

TEST(LayoutFragmentsTest, TheCommandLineWriterReadsTheFragmentsBesideTheSource)
{
    FileSandbox sandbox;
    // The fragments go into a folder named fragments next to the sources. The command line below
    // gets no other hint of where they are.
    for (const auto& [name, text] : kFragments) {
        sandbox.write("layouts/fragments/" + name + ".json", text);
    }
    const std::string source = R"({"root": {"class": "TDLayer", "children": [{"fragment": "cell"}]}})";
    const std::string good = sandbox.write("layouts/good.json", source);
    const std::string bad = sandbox.write("layouts/bad.json", R"({"root": {"fragment": "lid"}})");
    const std::string output = sandbox.root() + "tdb/good.tdbi";
    const std::string errors = sandbox.root() + "errors.txt";
    EXPECT_EQ(std::system((std::string(LAYOUT_WRITER) + " " + good + " " + output).c_str()), 0);
    // The tool's file must equal what the library compiles in this process from the same
    // fragments, so the two ways of finding fragments cannot drift apart.
    EXPECT_EQ(FileSandbox::read(output), compiled(source, fragmentsOf(kFragments)));
    // Only success gives 0, so a refused source must show in the exit status as well. The error
    // stream goes to a file so that the message can be read back.
    EXPECT_NE(
        std::system((std::string(LAYOUT_WRITER) + " " + bad + " " + sandbox.root() + "bad.tdbi 2>" + errors).c_str()),
        0);
    // The whole output is compared, final line break included: the tool's name, the source's path
    // and then the parser's own message, with nothing else on the error stream.
    EXPECT_EQ(FileSandbox::read(errors), "layout-writer: " + bad + ": root.fragment: no fragment is named \"lid\"\n");
}

TEST(LayoutFragmentsTest, EveryFragmentOfTheContentCompilesAndTheBuildInlinesThem)
{
    // Each alone, so that one no layout uses yet is checked too.
    const std::filesystem::path folder = std::filesystem::path(HARBOUR_CONTENT_DIR) / "layouts" / "fragments";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The file name without its extension is the name a layout uses, so each file is tried
        // through a root that does nothing but use it.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const tdbi::SourceResult parsed =
            tdbi::parseSource(R"({"root": {"fragment": ")" + name + R"("}})", contentFragments());
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        ++count;
    }
    // An empty folder would run the loop no times and pass, so the count guards against looking in
    // the wrong place.
    EXPECT_GE(count, 6);
    for (const char* layout : {"99_item_small_no_drag", "99_item_small_no_drag_no_ttf", "99_card_small_no_drag",
                               "99_zhandou_jiangli", "12_guanka_dz"}) {
        SCOPED_TRACE(layout);
        const std::string built = FileSandbox::read(std::string(HARBOUR_RES_DIR) + "/tdb/" + layout + ".tdbi");
        // Stops the test at a layout that could not be read or is empty, before the comparison
        // reports a less telling difference.
        ASSERT_FALSE(built.empty());
        // The file made by the build is compared with the same source compiled now. An edit to a
        // layout or to a fragment it uses therefore fails here until the content is built again.
        EXPECT_EQ(built, compiledLayout(layoutSource(contentLayoutSource(layout))));
    }
}

}  // namespace
}  // namespace tide::test
