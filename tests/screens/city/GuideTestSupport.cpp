/*
 * Builds the small world the guide overlay's tests run in and gives them short ways to drive it
 * and read it. Setting up writes a fixture layout, a frame picture and three voice tones into a
 * sandbox, links the built message box beside them, and only then points the resource root there,
 * installs the guide and fills the shared guide table. A test then sets the player's progress,
 * shows a guide, taps, and reads back the overlay's nodes, the voices' sound buffers and the
 * touches that fell through to the catcher. The table, the player record, the text lookup and the
 * sound buffers are shared by the whole process, so they are cleared between tests.
 */
#include "tests/screens/city/GuideTestSupport.h"

#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "data/GuideTables.h"
#include "data/TableStore.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/audio/PlatformAudioEngine.h"
#include "screens/city/NewbieGuide.h"
#include "foundation/GameSound.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/audio/SoundFixtures.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/SingletonResets.h"

// Puts back the process-wide state a guide test changes: armed guides, the guide table, the player
// record, the chapter's screen globals and the text lookup.
TIDE_TEST_RESET(newbieGuide)
{
    disarmAllGuides();
    clearObjectTable(GuideTable);
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
    resetScreenGlobals(ScreenGlobalsGroup::Chapter);
    // The lookup set up by GuideTest captures the fixture's this pointer, so it must not stay
    // installed once that fixture is gone.
    setTextLookup(nullptr);
}

namespace guide_test {
namespace {

// The guide's voices play on OpenAL's silent device; the environment must name it before
// OpenAL's first call.
const bool g_silentAudio = (setenv("ALSOFT_DRIVERS", "null", 0), true);

// The names match the 'sound' fields of steps 1 to 3 in the fixture's table. SetUp writes one file
// for each and forgetVoices unloads each, so a new voice has to be added here too.
const char* const kVoices[] = {"voice_1", "voice_2", "voice_3"};

// The overlay's layout in small: the real one's members, selectors and tags, a 100 x 50 frame.
const char kFixtureLayout[] = R"({
  "root": {"class": "TDLayer", "customClass": "NewbieGuideLayer", "properties": {"contentSize": [960, 640]},
    "children": [
      {"class": "TDNode", "member": {"name": "HighLightDragNode", "target": "root"},
       "properties": {"position": [480, 320], "visible": false}},
      {"class": "TDNode", "member": {"name": "HighLightNode", "target": "root"},
       "properties": {"position": [480, 320], "visible": false},
       "children": [
         {"class": "TDSprite", "member": {"name": "HighLightSprite", "target": "root"},
          "properties": {"position": [0, 0], "displayFrame": "guide_fixture/frame.png"}},
         {"class": "TDMenu", "properties": {"position": [0, 0], "visible": false, "tag": 3},
          "children": [{"class": "TDMenuItemImage", "member": {"name": "HighLightButton", "target": "root"},
                        "properties": {"normalSpriteFrame": "guide_fixture/frame.png", "isEnabled": false,
                                       "block": {"selector": "HighLightBtn", "target": "root"}}}]},
         {"class": "TDNode", "properties": {"position": [0, 0], "tag": 1, "visible": false}},
         {"class": "TDNode", "properties": {"position": [5, -5], "tag": 2, "visible": false}}]},
      {"class": "TDNode", "member": {"name": "ArrowDirectionNode", "target": "root"},
       "children": [
         {"class": "TDNode", "properties": {"tag": 1, "visible": false}, "children": [
           {"class": "TDNode", "properties": {"tag": 0}, "children": [
             {"class": "TDLabelTTF", "properties": {"fontName": "DejaVu Sans", "fontSize": 20, "string": "", "tag": 0}}]}]},
         {"class": "TDNode", "properties": {"tag": 2, "visible": false}, "children": [
           {"class": "TDNode", "properties": {"tag": 0}, "children": [
             {"class": "TDLabelTTF", "properties": {"fontName": "DejaVu Sans", "fontSize": 20, "string": "", "tag": 0}}]}]},
         {"class": "TDLabelTTF", "member": {"name": "UpArrowLabel", "target": "root"},
          "properties": {"fontName": "DejaVu Sans", "fontSize": 20, "string": "", "tag": 3}},
         {"class": "TDLabelTTF", "member": {"name": "DownArrowLabel", "target": "root"},
          "properties": {"fontName": "DejaVu Sans", "fontSize": 20, "string": "", "tag": 4}},
         {"class": "TDLabelTTF", "member": {"name": "LeftArrowLabel", "target": "root"},
          "properties": {"fontName": "DejaVu Sans", "fontSize": 20, "string": "", "tag": 5}},
         {"class": "TDLabelTTF", "member": {"name": "RightArrowLabel", "target": "root"},
          "properties": {"fontName": "DejaVu Sans", "fontSize": 20, "string": "", "tag": 6}}]},
      {"class": "TDNode", "properties": {"position": [880, 600], "tag": 4}, "children": [
        {"class": "TDControlButton", "member": {"name": "SkipGuidButton", "target": "root"},
         "properties": {"title|1": "Skip", "titleTTF|1": "DejaVu Sans", "titleTTFSize|1": 20,
                        "backgroundSpriteFrame|1": "tdbResources/99_tongyong/99_anniu_1.png",
                        "preferedSize": [120, 48],
                        "tdControl": {"selector": "SkipGuidBtn", "target": "root", "events": ["touchUpInside"]}}}]}]}
})";

// Gives the highlight frame its 100 x 50 size, from which the touch boxes are worked out: step 2
// at size 1.25 covers 125 x 62.5 points.
std::string framePicture()
{
    tide::test::PngSpec picture;
    picture.width = 100;
    picture.height = 50;
    picture.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Four bytes per pixel for RGBA, 100 * 50 * 4 = 20000 in all; the length has to follow width,
    // height and colour type.
    picture.samples.assign(100 * 50 * 4, 200);
    return tide::test::makePNG(picture);
}

}  // namespace

// The main guide's max_step is 3 although its table goes on to step 5, so a skip lands on step 3
// while steps 4 and 5 can still be reached by setting the progress. Step 4's box_size of 10.0 sits
// on the limit from which no frame is shown. The '@' texts are keys for the text lookup.
JsonCore::Value fixtureGuides()
{
    return tide::test::json(R"({'switch': 1,
      'guide_new_main_01': {'key': 'guide_new_main_01', 'max_step': 3, 'steps': {
        '1': {'per_step': 11, 'type': 'pop', 'is_sound': 1, 'sound': 'voice_1', 'pop': {'desc': '@pop_text'}},
        '2': {'per_step': 12, 'type': 'touch', 'is_sound': 1, 'sound': 'voice_2',
              'touch': {'box_x': 480, 'box_y': 320, 'box_size': 1.25, 'hand_rot': 30, 'hand_rot_x': 0,
                        'hand_rot_y': 0, 'text': '@touch_text', 'text_x': 300, 'text_y': 200}},
        '3': {'per_step': 13, 'type': 'drag', 'is_sound': 1, 'sound': 'voice_3',
              'drag': {'box_x': 300, 'box_y': 200, 'box_size': 1.0, 'hand_rot': -15, 'hand_rot_x': 400,
                       'hand_rot_y': 500, 'hand_rot_moveto_x': 500, 'hand_rot_moveto_y': 260, 'text': '@drag_text',
                       'text_x': 0, 'text_y': 0, 'box2_x': 500, 'box2_y': 260, 'box2_size': 0.8}},
        '4': {'per_step': 14, 'type': 'touch', 'is_sound': 0,
              'touch': {'box_x': 100, 'box_y': 100, 'box_size': 10.0, 'hand_rot': 90, 'hand_rot_x': 0,
                        'hand_rot_y': 0, 'text': '@wide_text', 'text_x': 480, 'text_y': 600}},
        '5': {'per_step': 15, 'type': 'dialog', 'is_sound': 0, 'dialog': {'dialog_key': 'talk_1'}}}},
      'guide_formation3': {'key': 'guide_formation3', 'max_step': 1, 'steps': {
        '1': {'per_step': 71, 'type': 'touch', 'is_sound': 0,
              'touch': {'box_x': 480, 'box_y': 80, 'box_size': 1.0, 'hand_rot': 0, 'hand_rot_x': 0,
                        'hand_rot_y': 0, 'text': '@other_text', 'text_x': 480, 'text_y': 200}}}}})");
}

// The new layer goes to the autorelease pool, so the caller has to add it to a parent before the
// pool is drained.
TouchCatcher* TouchCatcher::create()
{
    auto* catcher = new TouchCatcher();
    catcher->init();
    catcher->autorelease();
    return catcher;
}

bool TouchCatcher::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    ++caught;
    // Returning true claims the touch, so each finger that goes down here is counted once, at its
    // start.
    return true;
}

std::optional<TouchRegistration> TouchCatcher::touchRegistration() const
{
    return TouchRegistration{TouchPriority::kDragLayer.priority, true};
}

void GuideTest::SetUp()
{
    ScreenTest::SetUp();
    (void)g_silentAudio;
    namespace fs = std::filesystem;
    const std::string built = HARBOUR_BUNDLE_DIR;
    const std::string tdb = sandbox.bundlePath() + "res/tdb/";
    // The layout source is compiled into the format the loader reads and stored under the
    // overlay's own layout name, in place of the built one.
    sandbox.write(tdb + "99_gaoliang.tdbi", tide::test::compiledLayout(tide::test::layoutSource(kFixtureLayout)));
    sandbox.write(tdb + "guide_fixture/frame.png", framePicture());
    // Creating a link does not create the folders above it, so tdbResources has to exist before
    // the two links are made.
    fs::create_directories(tdb + "tdbResources");
    fs::create_symlink(built + "res/tdb/99_tanchukuang_xitong.tdbi", tdb + "99_tanchukuang_xitong.tdbi");
    // The fixture's skip button takes its background picture from this folder.
    fs::create_directory_symlink(built + "res/tdb/tdbResources/99_tongyong", tdb + "tdbResources/99_tongyong");
    const std::string tone = audiotest::wavBytes(audiotest::tone(441, 1), 1);
    // The voices share the same bytes; voicePlayed tells them apart by path, not by what they
    // sound like.
    for (const char* voice : kVoices) {
        sandbox.write(sandbox.bundlePath() + "res/sound/guide/" + voice, tone);
    }
    useResourceRoot(sandbox.bundlePath());

    installNewbieGuide();
    // The lookup reads texts at the time of each call, so a test may add entries after SetUp. A
    // key without an entry comes back unchanged: "@pop_text" reads as "@pop_text".
    setTextLookup([this](const std::string& key) {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : key;
    });
    GuideTable = fixtureGuides().getObject();
    player().isGuide = 0;
    // voicePlayed counts a loaded buffer as a played voice, so the test has to begin with none
    // loaded.
    forgetVoices();
    catcher = TouchCatcher::create();
    // At z order -1 the catcher lies below what the scene holds at 0 and above, and gets just the
    // touches those layers let pass.
    scene->addChild(catcher, -1);
    frame();
}

void GuideTest::TearDown()
{
    // The overlay is taken down while the scene and the engine are still up, before the base class
    // ends them.
    if (NewbieGuideLayer* guide = overlay()) {
        guide->removeFromParentAndCleanup(true);
    }
    forgetVoices();
    ScreenTest::TearDown();
}

PlayerRecord& GuideTest::player()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

void GuideTest::setProgress(const std::string& guideName, int stepsDone)
{
    // Writes straight into the shared record, adding the guide's entry or replacing it; an overlay
    // already up is not told.
    player().guideProgress[guideName] = JsonCore::Value(stepsDone);
}

NewbieGuideLayer* GuideTest::showGuide(int guideKind)
{
    NewbieGuideLayer* guide = NewbieGuideLayer::sharedNewbieGuideLayer();
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is noted
    // here and the null pointer handed on; callers must check it before use.
    EXPECT_NE(nullptr, guide) << "the overlay did not open";
    if (guide != nullptr) {
        guide->showStep(guideKind);
    }
    return guide;
}

bool GuideTest::voicePlayed(const std::string& voice) const
{
    TABufferManager* buffers = AudioEngine::bufferManager();
    // Playing a voice leaves a buffer loaded for its file, and -1 means there is none. The false
    // argument keeps the question itself from loading one. Without a buffer manager nothing has
    // played.
    return buffers != nullptr && buffers->bufferForFile(sandbox.bundlePath() + "res/sound/guide/" + voice, false) != -1;
}

void GuideTest::forgetVoices()
{
    for (const char* voice : kVoices) {
        // Sound names are given relative to res/sound, while voicePlayed asks by the full path of
        // the same file.
        unloadSoundEffect(std::string("guide/") + voice);
    }
}

void GuideTest::tapAt(float x, float y)
{
    // The base class's tap counts y from the top, so the height is flipped: y = 0 at the bottom
    // becomes kHeight.
    tap(x, static_cast<float>(tide::test::HeadlessGL::kHeight) - y);
}

tide::TDNode* GuideTest::hand(int tag)
{
    // Tags 1 and 2 are the fixture's two hands, both hidden at first; tag 3 is the menu with the
    // highlight button. Null when no overlay is up.
    return overlay() != nullptr ? nodeAtPath(overlay()->getHighLightNode(), {tag}) : nullptr;
}

tide::TDNode* GuideTest::hint(int tag)
{
    return overlay() != nullptr ? nodeAtPath(overlay()->getArrowDirectionNode(), {tag}) : nullptr;
}

std::string GuideTest::hintText(int tag)
{
    // Walks from the hint through its bubble to the label, two nested nodes that both carry tag 0
    // in the fixture.
    auto* label =
        nodeAtPath<tide::TDLabelTTF>(hint(tag), {NewbieGuideLayer::kBubbleTag, NewbieGuideLayer::kBubbleLabelTag});
    // The marker keeps a missing label apart from a label that is there with an empty text.
    return label != nullptr ? label->getString() : "(no label)";
}

}  // namespace guide_test
