#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TDGeometry.h"
#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The chapter map's rules on plain values: where each mission the player has reached stands and
// how it looks, which missions wait hidden for the clear effects and in what order they come,
// the paths between missions, where the arrow points and where the map opens. The mission rows
// are the chapter's rows of the mission table, the held missions the player's record of the
// chapter's "missions". Nothing here draws; the tables and the record are read, never grown.
namespace chapter_map {

// Mission types from here on are boxes; regular ones up to kSmallIconType are drawn smaller.
constexpr int kBoxIconType = 100;
constexpr int kSmallIconType = 3;

bool isBox(const RecordView& row);
// Where a mission row places its icon ("x", "y").
tide::TDPoint positionOf(const RecordView& row);
// A box the player may open no more: its attacks have reached the row's "limit".
bool isUsedUp(const RecordView& row, const RecordView& state);
// A box whose last opening spent it (its attacks have reached "max_attack_times").
bool isSpent(const RecordView& state);

// One mission of the map.
struct MissionPlace {
    std::string key;
    // Its place among the player's missions (the tag of its button).
    int ordinal = 0;
    bool box = false;
    bool usedUp = false;  // a box that opens no more
    bool small = false;   // a regular mission of a type up to kSmallIconType
    tide::TDPoint position;
    // Unlocked by the pending clear: hidden until the clear effects reveal it.
    bool hidden = false;
};

struct MapPlan {
    std::vector<MissionPlace> missions;
    // The regular mission of the highest number ("" when none): the map opens on it.
    std::string newest;
    // The hidden missions, in the player's order.
    std::vector<std::string> reveals;
    // Where each shown mission stands.
    std::map<std::string, tide::TDPoint> positions;
    // The path to each shown mission: the mission it requires, then itself. The first mission
    // and one requiring "0" start the chapter: no path leads to them.
    std::map<std::string, std::vector<std::string>> paths;
};

// The map of the held missions, pendingClear being the mission whose clear is waited for ("" for
// none): a mission not cleared yet that requires it is hidden.
MapPlan planMap(const RecordView& rows, const JsonCore::Object& held, const std::string& pendingClear);

// The dots of a path from one mission to another, for a path picture of dotSize: about half a
// dot apart, one at least; none when the picture has no size.
std::vector<tide::TDPoint> pathDotsBetween(const tide::TDPoint& from, const tide::TDPoint& to,
                                           const tide::TDSize& dotSize);
// Every dot of the plan's paths (none with fewer than two shown missions); an end the plan does
// not place stands at the origin.
std::vector<tide::TDPoint> pathDotsOf(const MapPlan& plan, const tide::TDSize& dotSize);

// The arrow over the first regular mission still to clear: none at all for a chapter the player
// does not hold or holds perfect; otherwise shown, at a spot when such a mission is held (else
// where it stood). scale is the display's content scale.
struct ArrowPlan {
    bool shown = false;
    std::optional<tide::TDPoint> at;
};
ArrowPlan arrowPlan(const RecordView& rows, const RecordView& chapter, float scale);

// Where the map stands so that x is in the middle of the window, within the map; none for a
// map already scrolled (its x not 0) or when x needs no scroll.
std::optional<float> centredPositionX(float currentX, float x, float windowWidth, float mapWidth);

// The reveal order: boxes first, each kind in the order held.
void boxesFirst(std::vector<std::string>& reveals, const RecordView& rows);

// What a won mission's clear effects start with.
enum class ClearEffect {
    None,     // an unknown type
    Reveals,  // a box: the hidden missions at once
    Stars,    // a regular mission: its stars, then the hidden missions
};
ClearEffect clearEffectOf(const RecordView& row);

}  // namespace chapter_map
