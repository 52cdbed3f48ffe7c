// How a read document reaches the objects it is read for: members, custom properties,
// load notices, embedded documents, and the lists of script-controlled documents.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TDArray.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBFile.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDBSequence.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;
namespace values = tdbi::values;

// The reader's own fallbacks, as a reader made with them asks them.
class Fallbacks : public TDBMemberVariableAssigner, public TDNodeLoaderListener {
public:
    // Accepts whatever it is offered and notes the name, so the journal shows which requests got
    // past the node or owner that was asked first.
    bool assignMemberVariable(TDObject* target, const char* name, TDNode* node) override
    {
        calls.push_back(std::string("member ") + name);
        return true;
    }
    bool assignCustomProperty(TDObject* target, const char* name, TDBValue* value) override
    {
        calls.push_back(std::string("custom ") + name);
        return true;
    }
    void onNodeLoaded(TDNode* node, TDNodeLoader* loader) override
    {
        // The tag stands for the node in the journal; a node without a tag appears as -1.
        calls.push_back("loaded " + std::to_string(node->getTag()));
    }
    Journal calls;
};

// Takes the node by value and returns the changed copy, so calls can be nested inside the child
// lists of a document.
tdbi::Node bound(tdbi::Node node, const std::string& member, int target)
{
    node.memberName = member;
    node.memberTarget = target;
    return node;
}

// The tag makes otherwise equal nodes distinguishable in a journal, for example "loaded 2".
tdbi::Node tagged(const std::string& className, int tag)
{
    return layoutNode(className, {layoutProperty(kPropertyInteger, "tag", values::integer(tag))});
}

class ReaderBindingTest : public LayoutTest {
protected:
    // A reader with its own fallbacks, reading the document for the owner.
    TDNode* readWithFallbacks(const tdbi::Document& document, TDObject* owner)
    {
        // The same object serves as member assigner and as load listener. It is a member of the
        // fixture, so it is there for as long as a test uses the reader.
        reader = new TDBReader(library, &fallbacks, nullptr, &fallbacks);
        reader->autorelease();
        const std::string bytes = compiledLayout(document);
        // Made with new, hence the release() once the graph has been read.
        TDData* data = new TDData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        TDNode* root = reader->readNodeGraphFromData(data, owner, TDSize(960, 640));
        data->release();
        return root;
    }
    // made lists the probes in the order they were created, parents before children, so 0 is the
    // root where the root is a probe. It gathers over reads; tests clear it before the read they
    // look at. at() throws for an index that was never made.
    ProbeLayer* probe(unsigned int index) { return probeLoader->made.at(index); }

    Fallbacks fallbacks;
};

// Four children cover the ways a member can go: bound to the root, bound to the owner, refused by
// the owner, and not bound at all.
TEST_F(ReaderBindingTest, MembersGoToTheDocumentRootOrTheOwnerAndUnboundOnesToTheReadersAssigner)
{
    OwnerProbe* owner = new OwnerProbe();
    tdbi::Node root = layoutNode(
        "ProbeLayer", {},
        {bound(tagged("TDNode", 1), "title", kTargetDocumentRoot), bound(tagged("TDNode", 2), "icon", kTargetOwner),
         bound(tagged("TDNode", 3), "refused", kTargetOwner), tagged("TDNode", 4)});
    // Set before reading, because the owner is asked during the read.
    owner->refused.insert("refused");
    probeLoader->made.clear();
    ASSERT_NE(readWithFallbacks(layoutDocument(root), owner), nullptr);
    ProbeLayer* screen = probe(0);
    ASSERT_NE(screen->member("title"), nullptr);
    EXPECT_EQ(screen->member("title")->getTag(), 1);
    // The owner is asked for both names, so "refused" stands in its journal as well as in the
    // fallback's.
    EXPECT_EQ(owner->journal, (Journal{"member icon", "member refused"}));
    // What the target refuses goes to the reader's assigner.
    EXPECT_EQ(fallbacks.calls, (Journal{"loaded 1", "loaded 2", "member refused", "loaded 3", "loaded 4"}));
    owner->release();
}

// Two nested probes write down what reaches them. The root gets its custom property first, then
// its child as a member, and "loaded" last, when everything below it is complete.
TEST_F(ReaderBindingTest, EachNodeIsToldLastThatItHasLoadedAfterItsChildren)
{
    tdbi::Node child = bound(layoutNode("ProbeLayer"), "child", kTargetDocumentRoot);
    child.extraProperties.push_back(layoutProperty(kPropertyInteger, "rank", values::integer(2)));
    tdbi::Node root = layoutNode("ProbeLayer", {}, {child});
    root.extraProperties.push_back(layoutProperty(kPropertyString, "caption", values::text("Harbour")));
    probeLoader->made.clear();
    ASSERT_NE(read(layoutDocument(root)), nullptr);
    ProbeLayer* screen = probe(0);
    ProbeLayer* inner = probe(1);
    EXPECT_EQ(screen->journal, (Journal{"custom caption", "member child", "loaded"}));
    // The loader's custom properties gather over its nodes: the child sees the root's too.
    EXPECT_EQ(inner->journal, (Journal{"custom caption", "custom rank", "loaded"}));
    EXPECT_EQ(screen->customValues["caption"], "Harbour");
    // The value was the integer 2; the probe keeps custom values as text with six decimals,
    // whatever number type the property had.
    EXPECT_EQ(inner->customValues["rank"], "2.000000");
}

// Reads the same custom property on two classes. The plain layer leaves a load notice with the
// reader's listener, while the probe takes both the property and its notice, so the fallbacks hear
// nothing.
TEST_F(ReaderBindingTest, CustomPropertiesRefusedByTheNodeGoToTheReadersAssigner)
{
    tdbi::Node root = layoutNode("TDLayer");
    root.extraProperties.push_back(layoutProperty(kPropertyFloat, "speed", values::number(1.5f)));
    ASSERT_NE(readWithFallbacks(layoutDocument(root), nullptr), nullptr);
    // A plain layer takes no custom properties, so none are offered (it is not an assigner).
    EXPECT_EQ(fallbacks.calls, Journal{"loaded -1"});

    tdbi::Node screen = layoutNode("ProbeLayer");
    screen.extraProperties.push_back(layoutProperty(kPropertyFloat, "speed", values::number(1.5f)));
    fallbacks.calls.clear();
    probeLoader->made.clear();
    ASSERT_NE(readWithFallbacks(layoutDocument(screen), nullptr), nullptr);
    EXPECT_EQ(probe(0)->customValues["speed"], "1.500000");
    EXPECT_EQ(fallbacks.calls, Journal{});
}

// Writes a panel layout to a sandbox and lets other documents embed it through a TDBFile
// placeholder. The embedded document is read with a manager and a sequence of its own, which lets
// the tests tell the two levels apart.
class EmbeddedDocumentTest : public ReaderBindingTest {
protected:
    void SetUp() override
    {
        ReaderBindingTest::SetUp();
        // Names in "tdbFile" are looked up below this path, so "panel" leads to tdb/panel.tdbi.
        rootPath = "tdb/";
        // The embedded panel: a screen of its own declaring three custom properties, with a
        // member for the owner and a timeline it plays when loaded.
        tdbi::Node panel = layoutNode("ProbeLayer", {layoutProperty(kPropertyDegrees, "rotation", values::number(0))},
                                      {bound(tagged("TDNode", 77), "badge", kTargetOwner)});
        // These three are the declared custom properties. A placeholder can override them, and a
        // name that is not among them is dropped.
        panel.extraProperties = {layoutProperty(kPropertyInteger, "level", values::integer(1)),
                                 layoutProperty(kPropertyString, "title", values::text("a")),
                                 layoutProperty(kPropertyCheck, "shiny", values::check(false))};
        // The turn runs between two keyframes and so needs the rotation base value given to the
        // panel above.
        tdbi::AnimatedProperty spin{"rotation", kPropertyDegrees, {}};
        spin.keyframes = {{0, kEasingLinear, 0, values::number(0)}, {1, kEasingLinear, 0, values::number(90)}};
        panel.timelines.push_back({0, {spin}});
        tdbi::Document document = layoutDocument(panel);
        tdbi::Sequence spinning;
        spinning.name = "spin";
        spinning.duration = 1;
        document.sequences.push_back(spinning);
        // The id of the first sequence, so "spin" starts as soon as the panel is read.
        document.autoPlaySequenceId = 0;
        writeLayout("panel", document);
    }
    void writeLayout(const std::string& name, const tdbi::Document& document)
    {
        // Must go to the directory rootPath names, under the compiled extension, or the reader
        // will not find it.
        sandbox.write(sandbox.bundlePath() + "tdb/" + name + ".tdbi", compiledLayout(document));
    }
    // A placeholder of the panel with the overrides given, inside a screen.
    tdbi::Document screenWithPanel(std::vector<tdbi::Property> overrides)
    {
        // The properties are chosen to differ from the panel's own, so that what carries over can
        // be seen. The file is named with the extension .layout although the compiled one is
        // .tdbi; the reader finds it either way, and another test leaves the extension out.
        tdbi::Node placeholder =
            layoutNode("TDBFile", {layoutProperty(kPropertyPosition, "position", values::position(100, 200)),
                                   layoutProperty(kPropertyScale, "scale", values::scale(2, 3)),
                                   layoutProperty(kPropertyDegrees, "rotation", values::number(15)),
                                   layoutProperty(kPropertyCheck, "visible", values::check(false)),
                                   layoutProperty(kPropertyInteger, "tag", values::integer(20)),
                                   layoutProperty(kPropertyLayoutFile, "tdbFile", values::text("panel.layout"))});
        // The parameter is a copy of its own, so it can be moved into the node.
        placeholder.extraProperties = std::move(overrides);
        return layoutDocument(layoutNode("ProbeLayer", {}, {bound(placeholder, "panel", kTargetDocumentRoot)}));
    }

    FileSandbox sandbox;
};

// "ghost" sits between two declared overrides on purpose: dropping it must neither stop "title"
// from being applied nor let it slip in behind "level".
TEST_F(EmbeddedDocumentTest, TheEmbeddedRootTakesThePlaceholdersPlaceAndItsDeclaredOverrides)
{
    OwnerProbe* owner = new OwnerProbe();
    probeLoader->made.clear();
    TDNode* root = read(screenWithPanel({layoutProperty(kPropertyInteger, "level", values::integer(3)),
                                         layoutProperty(kPropertyInteger, "ghost", values::integer(1)),
                                         layoutProperty(kPropertyString, "title", values::text("b"))}),
                        owner);
    ASSERT_NE(root, nullptr);
    // One screen and one panel: the placeholder leaves no extra node, and the panel is itself the
    // child of the screen.
    ASSERT_EQ(probeLoader->made.size(), 2u);
    ProbeLayer* screen = probe(0);
    ProbeLayer* panel = probe(1);
    ASSERT_EQ(root, screen);
    ASSERT_EQ(screen->getChildrenCount(), 1u);
    EXPECT_EQ(screen->getChildren()->objectAtIndex(0), panel);
    EXPECT_TRUE(panel->getPosition().equals(TDPoint(100, 200)));
    EXPECT_FLOAT_EQ(panel->getScaleX(), 2);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 3);
    EXPECT_FLOAT_EQ(panel->getRotation(), 15);
    EXPECT_EQ(panel->getTag(), 20);
    // The placeholder says visible is false, but the panel keeps its own visibility: this property
    // is not carried over, unlike position, scale, rotation and tag.
    EXPECT_TRUE(panel->isVisible());
    // The member is bound to the embedded root and not to the placeholder.
    EXPECT_EQ(screen->member("panel"), panel);
    // Told once, by its own reader; the declared overrides arrive afterwards, an undeclared
    // one ("ghost") never, not even after a declared one.
    EXPECT_EQ(panel->journal,
              (Journal{"custom level", "custom title", "custom shiny", "loaded", "custom level", "custom title"}));
    // First 1 from the panel's own document, then 3 from the override, which wins because it
    // arrives later.
    EXPECT_EQ(panel->customValues["level"], "3.000000");
    EXPECT_EQ(panel->customValues["title"], "b");
    // The badge is bound inside the panel, so the owner given to the outer read is passed on to
    // the embedded one.
    EXPECT_EQ(owner->journal, Journal{"member badge"});

    // Each document root holds its own manager; no other node has a user object.
    TDBAnimationManager* panelManager = dynamic_cast<TDBAnimationManager*>(panel->getUserObject());
    ASSERT_NE(panelManager, nullptr);
    // manager() is the outer document's manager, which its root holds as user object.
    EXPECT_EQ(screen->getUserObject(), manager());
    EXPECT_NE(panelManager, manager());
    EXPECT_EQ(static_cast<TDNode*>(panel->getChildren()->objectAtIndex(0))->getUserObject(), nullptr);
    // The panel's own auto-play sequence is running on it.
    ASSERT_NE(panelManager->getRunningSequence(), nullptr);
    EXPECT_EQ(panelManager->getRunningSequence()->getName(), "spin");
    owner->release();
}

// The placeholder is the root here, so its timeline has to end up on the panel that takes its
// place. The single keyframe is applied by the run call; no step is taken, so the panel's own
// "spin" cannot turn it further before the check.
TEST_F(EmbeddedDocumentTest, ADocumentWhoseRootIsEmbeddedPlaysItsTimelinesOnThatRoot)
{
    tdbi::Node placeholder =
        layoutNode("TDBFile", {layoutProperty(kPropertyDegrees, "rotation", values::number(0)),
                               layoutProperty(kPropertyLayoutFile, "tdbFile", values::text("panel"))});
    tdbi::AnimatedProperty turn{"rotation", kPropertyDegrees, {}};
    turn.keyframes = {{0, kEasingLinear, 0, values::number(45)}};
    placeholder.timelines.push_back({0, {turn}});
    tdbi::Document document = layoutDocument(placeholder);
    tdbi::Sequence sequence;
    sequence.name = "turn";
    document.sequences.push_back(sequence);
    probeLoader->made.clear();
    TDNode* root = read(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, probe(0));
    EXPECT_EQ(manager()->getRootNode(), root);
    manager()->runAnimationsForSequenceNamed("turn");
    EXPECT_FLOAT_EQ(root->getRotation(), 45);
}

// loop_a embeds loop_b, which embeds loop_a again. Without a check on the documents already being
// read, this would go on without end.
TEST_F(EmbeddedDocumentTest, ADocumentThatEmbedsItselfIsRefused)
{
    writeLayout(
        "loop_a",
        layoutDocument(layoutNode(
            "TDNode", {},
            {layoutNode("TDBFile", {layoutProperty(kPropertyLayoutFile, "tdbFile", values::text("loop_b"))})})));
    writeLayout(
        "loop_b",
        layoutDocument(layoutNode(
            "TDNode", {},
            {layoutNode("TDBFile", {layoutProperty(kPropertyLayoutFile, "tdbFile", values::text("loop_a"))})})));
    LogCapture log;
    // Read by file name and not through read(), since the reader can recognise the circle only if
    // it knows which file it started from.
    reader = newReader();
    reader->setTDBRootPath(rootPath);
    EXPECT_EQ(reader->readNodeGraphFromFile("tdb/loop_a", nullptr, TDSize(960, 640)), nullptr);
    EXPECT_TRUE(log.contains("TDBReader: layout 'tdb/loop_a.tdbi' embeds itself")) << log.text();
}

TEST_F(EmbeddedDocumentTest, ABrokenEmbeddedDocumentFailsTheWholeDocumentWithItsOwnLine)
{
    sandbox.write(sandbox.bundlePath() + "tdb/broken.tdbi", "ibdt");
    tdbi::Document document = layoutDocument(
        layoutNode("TDNode", {},
                   {layoutNode("TDBFile", {layoutProperty(kPropertyLayoutFile, "tdbFile", values::text("broken"))})}));
    LogCapture log;
    EXPECT_EQ(read(document), nullptr);
    // The file holds four bytes, so reading ends at byte 4. Comparing the whole text shows that
    // the outer document adds no second line about the same failure.
    EXPECT_EQ(log.text(), "Tide: TDBReader: layout 'tdb/broken.tdbi' is corrupt: it ends early at byte 4\n");
}

// With jsControlled set, the reader lists names and nodes and leaves the binding to the script.
// Root-targeted entries are listed by the manager, owner-targeted ones by the reader.
TEST_F(ReaderBindingTest, AScriptControlledDocumentListsItsMembersAndCallbacksForTheScript)
{
    tdbi::Node root = layoutNode(
        "TDNode", {},
        {bound(tagged("TDNode", 1), "title", kTargetDocumentRoot), bound(tagged("TDNode", 2), "icon", kTargetOwner)});
    root.controllerName = "PopupController";
    root.children[0].properties.push_back(
        layoutProperty(kPropertyBlock, "block", values::block("onTap", kTargetDocumentRoot)));
    root.children[1].properties.push_back(
        layoutProperty(kPropertyControlBlock, "tdControl", values::controlBlock("onPress", kTargetOwner, 32)));
    tdbi::Document document = layoutDocument(root);
    document.jsControlled = true;
    tdbi::Sequence sequence;
    sequence.name = "in";
    sequence.callbacks.push_back({0.5f, "onShown", kTargetOwner});
    document.sequences.push_back(sequence);
    // Set so that the check for no running sequence means something: in an ordinary document this
    // id would start "in" on loading.
    document.autoPlaySequenceId = 0;
    OwnerProbe* owner = new OwnerProbe();
    LogCapture log;
    TDNode* node = read(document, owner);
    log.text();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(manager()->getDocumentControllerName(), "PopupController");
    // The manager gives its names as an array of TDString, which is turned into a Journal for
    // comparing; the reader's lists compare with one directly.
    auto names = [](TDArray* array) {
        Journal list;
        for (TDObject* object : *array) {
            list.push_back(static_cast<TDString*>(object)->getString());
        }
        return list;
    };
    EXPECT_EQ(names(manager()->getDocumentOutletNames()), Journal{"title"});
    EXPECT_EQ(reader->getOwnerOutletNames(), Journal{"icon"});
    EXPECT_EQ(reader->getOwnerOutletNodes()->count(), 1u);
    EXPECT_EQ(names(manager()->getDocumentCallbackNames()), Journal{"onTap"});
    EXPECT_EQ(reader->getOwnerCallbackNames(), Journal{"onPress"});
    // The entry joins a number for the target, a colon and the selector, which lets one list hold
    // callbacks for different targets.
    EXPECT_EQ(names(manager()->getKeyframeCallbacks()), Journal{"2:onShown"});
    // The script binds: the owner is asked nothing, and nothing plays by itself.
    EXPECT_EQ(owner->journal, Journal{});
    EXPECT_EQ(manager()->getRunningSequence(), nullptr);
    EXPECT_EQ(reader->getNodesWithAnimationManagers()->count(), 1u);
    EXPECT_EQ(reader->getAnimationManagersForNodes()->objectAtIndex(0), manager());
    owner->release();

    // A root listed as its own outlet still goes when nothing else holds it.
    Journal destroyed;
    // The root holds the manager, and the manager lists the root as an outlet node. A counted
    // reference left in that list would close a circle and keep both alive.
    tdbi::Node screen = bound(layoutNode("ProbeLayer"), "self", kTargetDocumentRoot);
    document = layoutDocument(screen);
    // The flag has to be set again, because the assignment above replaced the whole document.
    document.jsControlled = true;
    probeLoader->made.clear();
    ASSERT_NE(read(document), nullptr);
    EXPECT_EQ(manager()->getDocumentOutletNodes()->objectAtIndex(0), probe(0));
    probe(0)->destroyed = &destroyed;
    // Lets go of the reader first, then drains the pool, so that nothing outside the screen and
    // its manager holds the screen any more.
    reader = nullptr;
    TDPoolManager::sharedPoolManager()->pop();
    TDPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(destroyed, Journal{"probe.destroyed"});
}

}  // namespace
}  // namespace tide::test
