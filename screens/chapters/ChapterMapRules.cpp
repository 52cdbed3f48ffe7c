/*
 * Works out the chapter map as data: which missions stand where, which wait hidden, and the dots,
 * arrow and scroll that go with them. planMap makes the central plan from the mission rows and the
 * held missions; pathDotsOf then turns that plan's positions and paths into dots through
 * pathDotsBetween. The reveal list of the plan can be reordered with boxesFirst before the hidden
 * missions appear. The functions share no state beyond the values passed in, and several cut
 * coordinates to whole numbers.
 */
#include "screens/chapters/ChapterMapRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace chapter_map {

namespace {

// The limit is stored as text. Text that does not begin with a number reads as 0, which makes
// isUsedUp true from zero attacks on.
int limitOf(const RecordView& row)
{
    return std::atoi(row["limit"].asText().c_str());
}

}  // namespace

tide::TDPoint positionOf(const RecordView& row)
{
    return tide::TDPoint(static_cast<float>(row["x"].asInt()), static_cast<float>(row["y"].asInt()));
}

bool isBox(const RecordView& row)
{
    return row["icon_type"].asInt() >= kBoxIconType;
}

bool isUsedUp(const RecordView& row, const RecordView& state)
{
    return state["attack_times"].asInt() >= limitOf(row);
}

bool isSpent(const RecordView& state)
{
    return state["max_attack_times"].asInt() - state["attack_times"].asInt() < 1;
}

MapPlan planMap(const RecordView& rows, const JsonCore::Object& held, const std::string& pendingClear)
{
    MapPlan plan;
    int newestIndex = 0;
    int ordinal = 0;
    for (auto it = held.getBegin(); it != held.getEnd(); ++it, ++ordinal) {
        MissionPlace place;
        place.key = it->first;
        place.ordinal = ordinal;
        const RecordView row = rows[place.key];
        const RecordView state(it->second);
        place.box = isBox(row);
        if (place.box) {
            place.usedUp = isUsedUp(row, state);
        } else {
            place.small = row["icon_type"].asInt() <= kSmallIconType;
            const int index = std::atoi(row["index"].asText().c_str());
            // Boxes never get here, so they cannot be the newest. The comparison is strict from 0:
            // of two equal numbers the first held wins, and a number of 0 or less is never chosen.
            // A mission hidden below can still be the newest.
            if (index > newestIndex) {
                newestIndex = index;
                plan.newest = place.key;
            }
        }
        place.position = positionOf(row);
        const std::string required = row["require_mission"].asText();
        // A hidden mission gets neither a position nor a path entry, so pathDotsOf draws no dots
        // to it before it is revealed.
        if (!pendingClear.empty() && state["status"].asInt() == 0 && required == pendingClear) {
            place.hidden = true;
            plan.reveals.push_back(place.key);
        } else {
            plan.positions[place.key] = place.position;
            if (required != "0" && ordinal != 0) {
                plan.paths[place.key] = {required, place.key};
            }
        }
        plan.missions.push_back(place);
    }
    return plan;
}

std::vector<tide::TDPoint> pathDotsBetween(const tide::TDPoint& from, const tide::TDPoint& to,
                                           const tide::TDSize& dotSize)
{
    std::vector<tide::TDPoint> dots;
    const int w = static_cast<int>(dotSize.width);
    const int h = static_cast<int>(dotSize.height);
    // A picture that did not load has no size to space the dots by.
    if (w < 1 || h < 1) {
        return dots;
    }
    int dx = static_cast<int>(to.x - from.x);
    int dy = static_cast<int>(to.y - from.y);
    dx = dx == 0 ? 1 : dx;
    dy = dy == 0 ? 1 : dy;
    const int alongY = std::abs(static_cast<int>(dy / (h * 0.5)));
    const int alongX = std::abs(static_cast<int>(dx / (w * 0.5)));
    // The longer axis, counted in half dots, sets the number of dots. From (0, 0) to (100, 0) with
    // a 20 by 20 dot, n is 10 and the step 10, giving dots at x 20 to 110, all at y 10.
    const int n = std::max({alongY, alongX, 1});
    // Whole-number steps drop the remainder: a distance of 105 in 10 steps still moves 10 at a
    // time.
    const int sx = dx / n;
    const int sy = dy / n;
    for (int i = 0; i < n; ++i) {
        dots.emplace_back(static_cast<float>(static_cast<int>(from.x + sx * i + w)),
                          static_cast<float>(static_cast<int>(from.y + sy * i + h * 0.5)));
    }
    return dots;
}

std::vector<tide::TDPoint> pathDotsOf(const MapPlan& plan, const tide::TDSize& dotSize)
{
    std::vector<tide::TDPoint> dots;
    if (plan.positions.size() < 2) {
        return dots;
    }
    auto placed = [&plan](const std::string& key) {
        const auto found = plan.positions.find(key);
        return found != plan.positions.end() ? found->second : tide::TDPoint(0, 0);
    };
    for (const auto& [key, pair] : plan.paths) {
        const std::vector<tide::TDPoint> path = pathDotsBetween(placed(pair[0]), placed(pair[1]), dotSize);
        dots.insert(dots.end(), path.begin(), path.end());
    }
    return dots;
}

ArrowPlan arrowPlan(const RecordView& rows, const RecordView& chapter, float scale)
{
    ArrowPlan plan;
    if (chapter.isNull() || chapter["perfect"].asInt() == 1) {
        return plan;
    }
    plan.shown = true;
    const JsonCore::Object& missions = chapter["missions"].asObject();
    for (auto it = missions.getBegin(); it != missions.getEnd(); ++it) {
        const RecordView row = rows[it->first];
        // Boxes are passed over even when uncleared. If nothing matches, the arrow is shown but
        // "at" stays empty.
        if (RecordView(it->second)["status"].asInt() == 0 && !isBox(row)) {
            // The offset shrinks as the scale grows: at scale 2 a mission at (300, 200) puts the
            // arrow at (325, 250).
            plan.at = tide::TDPoint(static_cast<float>(static_cast<int>(row["x"].asInt() + 50 / scale)),
                                    static_cast<float>(static_cast<int>(row["y"].asInt() + 100 / scale)));
            break;
        }
    }
    return plan;
}

std::optional<float> centredPositionX(float currentX, float x, float windowWidth, float mapWidth)
{
    if (static_cast<int>(currentX) != 0) {
        return std::nullopt;
    }
    const float half = windowWidth / 2;
    const int width = static_cast<int>(mapWidth);
    // The right edge is tested first, since an x near it also exceeds half and would scroll past
    // the map's end. With a window of 960 and a map of 2000, x 1800 gives -1040, x 700 gives -220
    // and x 300 needs no scroll.
    if (width - x < half) {
        return 2 * half - width;
    }
    if (x > half) {
        return half - x;
    }
    return std::nullopt;
}

void boxesFirst(std::vector<std::string>& reveals, const RecordView& rows)
{
    // The partition must be stable, or the missions within each kind would lose the order in which
    // planMap listed them.
    std::stable_partition(reveals.begin(), reveals.end(),
                          [&rows](const std::string& mission) { return isBox(rows[mission]); });
}

ClearEffect clearEffectOf(const RecordView& row)
{
    const int type = row["icon_type"].asInt();
    if (type >= kBoxIconType) {
        return ClearEffect::Reveals;
    }
    return type >= 1 ? ClearEffect::Stars : ClearEffect::None;
}

}  // namespace chapter_map
