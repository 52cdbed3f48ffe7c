#pragma once

#include <optional>
#include <string>

// What the city map shows of each building, read from the live player record and the design
// tables (never inserting into either) at the moment of the call. Buildings are numbered as
// BuildingIndex (shell/kit/CityBuildings.h), the warship 7, the ladder entrance 8, the
// star-power entrance 9. "Ready" means fewer than 1 second left of a cool-down (an end time
// of now or past, or a missing one); the raid panel and the dock hint want one that has
// passed. Main thread.

// The castle always; the warship from the ship's unlock level (as of the buildings' load);
// the other six once the player record holds their building.
bool isBuildingUnlocked(int building);

// ---- labels and hints ----

// A building's name label: its text ("@market" ... read through the text map, with "LV." and
// the level, or "LV.MAX" from the table's max level on; none for the two entrances, whose
// layout text stays), and whether it is white (grey otherwise; none for the castle).
struct BuildingLabel {
    std::optional<std::string> text;
    std::optional<bool> white;
};
BuildingLabel buildingLabel(int building);

// Whether the guide hint of the building (2 to 5, 7 to 9) shows; false for the others.
bool isGuideHintShown(int building);

// ---- marks ----

// The upgrade mark of the building (0 to 6): its upgrade is not cooling down and its level is
// below the player's (the castle: below the castle table's rows, with the chapter its next
// level asks for reached).
bool isUpgradeMarkShown(int building);
bool isResearchReady();
bool isPlunderReady();
bool isRumReady();

// The warship's raid panel: shown or not, and which of its three sub-panels (0 choose a target,
// 1 the encounter, 2 collect) shows; none while the raid cools down or the dock's raid values
// name no sub-panel.
struct RaidPanel {
    bool shown = false;
    std::optional<int> subPanel;
};
RaidPanel raidPanel();

// Whether the witch activity's current period waits for its award (the activity badge counts
// it).
bool isWitchAwardWaiting();

// Whether a summon slot has a free draw ready, or else the player holds a summoning medal.
bool isSummonReady();

// The tower's mana mark: hidden below the magic unlock level, shown (ready) once its cool-down
// is over, else left as it is (the mana screen sets it when it closes).
enum class ManaMark { Hidden, Ready, Unchanged };
ManaMark manaMark();
