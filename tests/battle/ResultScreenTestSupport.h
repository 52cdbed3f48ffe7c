#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "json/JsonValue.h"
#include "shell/common/ScreenFacets.h"
#include "state/player/PlayerRecord.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RecordingGuide.h"

class BattleResultLayer;

namespace tide::test {

// The chapter interface: the operations asked of it, in order.
class RecordingChapterInterface : public TDLayer, public ChapterInterface {
public:
    static RecordingChapterInterface* create();
    void showBattleOutcome() override { calls.push_back("showBattleOutcome"); }
    void requestSeaMonster() override { calls.push_back("requestSeaMonster"); }
    std::vector<std::string> calls;
};

// A scene switch on its way: the target kind, its int and its text.
struct SceneSwitch {
    int kind = -1;
    int intArg = 0;
    std::string text;
    bool operator==(const SceneSwitch& other) const
    {
        return kind == other.kind && intArg == other.intArg && text == other.text;
    }
};
std::ostream& operator<<(std::ostream& out, const SceneSwitch& target);

// The switch the director will fade into at the next frame, or none. Read before that frame,
// so that the target's load never starts.
std::optional<SceneSwitch> pendingSceneSwitch();

// The screens after a battle on the headless context, over the built bundle (a linked copy when
// a test adds layouts), with a sandboxed writable folder, texts shown as their keys (a test that
// needs the words loads the shipped texts), the other areas' screens stood in the catalogue as a
// test says and the guides recorded. The battle load data, the player record and the tables start
// empty.
class ResultScreenTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static JsonCore::Value& record();
    static JsonCore::Value& result();
    static PlayerRecord& player();
    // Adds a recording chapter interface to the scene (the chapter scene's).
    RecordingChapterInterface* addChapterInterface();
    // Stores the record and opens the result screen over the scene as the HUD would (z-order
    // and tag 2), one frame on.
    BattleResultLayer* openResult(const JsonCore::Value& battle);
    // The resource root becomes a copy of the built bundle (linked) that also holds these
    // layouts, each the root of a custom class tagged with its number, with an "in" timeline,
    // and each class is stood in the catalogue with its layout.
    void addStandInLayouts(const std::map<std::string, std::pair<std::string, int>>& layouts);
    // Game time passes without a frame: timers and actions run, but a scene switch they start
    // stays pending (see pendingSceneSwitch).
    void advance(float seconds);
    // A new empty running scene, in place of a switch on its way (whose target is not entered).
    void freshScene();
    // The analytics calls so far ("call:args"), in order.
    std::vector<std::string> analyticsCalls() const;

    FileSandbox sandbox;
    CatalogueStandIns standIns;
    tide::test::RecordingGuide guides;
};

// A row of the item or resource table: its name key, "<name>_desc", the icon and quality.
JsonCore::Value itemRow(const char* name, const char* icon, int quality);

// A battle of the type with its result (1 a victory), rank 3, 12 killed, 5 lost and 40
// experience, without cards or drops.
JsonCore::Value battleRecordOfType(int type, int result = 1);

}  // namespace tide::test
