#pragma once

// What the island contest's screens tell the contest as a whole, by notification, so that none
// of them reaches the scene or a sibling: the map asks for the shown grade's rooms again on
// kIslandRoomsStale, and the scene keeps the map's view (grade, scale, place) on
// kIslandViewLeaving, before the contest is left. Main thread only.
namespace island_notices {

constexpr char kIslandRoomsStale[] = "island_rooms_stale";
constexpr char kIslandViewLeaving[] = "island_view_leaving";

// What the server holds changed: the map shows it again.
void roomsChanged();
// The contest is about to be left (to the city or a battle).
void leaving();

}  // namespace island_notices
