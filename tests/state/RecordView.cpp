/*
 * Lets a test state what the record should hold as plain data. recordView copies the record's
 * members into one JSON object under their own names, and viewMismatch walks the expected dotted
 * paths through that object and collects each difference as text. Both the lookup of a value and
 * the check that a path makes sense go through the same path walk, so they agree on what a step
 * means. Nothing here changes the record.
 */
#include "tests/state/RecordView.h"

#include <cstdlib>
#include <sstream>

#include "state/player/PlayerRecord.h"

namespace tide::test {

using JsonCore::Value;

namespace {

// Together with the overload for arrays, this lets the tables in recordView wrap either kind of
// section with the same call.
Value of(const JsonCore::Object& object)
{
    Value value;
    value.setObject(object);
    return value;
}

Value of(const JsonCore::Array& array)
{
    Value value;
    value.setArray(array);
    return value;
}

std::string compact(const Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

// The member a dotted path reaches, null where the path is broken.
Value at(const Value& root, const std::string& path)
{
    // Walks by pointer and copies only the value it ends on, so large sections such as the cards
    // are not copied at each step.
    const Value* here = &root;
    std::size_t from = 0;
    // The comparison includes the end, so an empty path or a trailing dot still yields one empty
    // step. "items." looks for a member named "" instead of quietly returning the items.
    while (from <= path.size()) {
        const std::size_t dot = path.find('.', from);
        // For "items.21.num" the dots are at 5 and 8, which gives the steps "items", "21" and
        // "num"; the last has no dot after it and takes the rest.
        const std::string step = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        // The container decides what a step means: "21" is a member name in an object but a
        // position in a list.
        if (here->getType() == JsonCore::kObject) {
            const auto member = here->getObject().find(step);
            if (member == here->getObject().getEnd()) {
                return Value();
            }
            here = &member->second;
        } else if (here->getType() == JsonCore::kArray && !step.empty() &&
                   step.find_first_not_of("0123456789") == std::string::npos) {
            // Only digits get here. Without that check strtoul would read "x" as 0 and so reach
            // the first entry by mistake.
            const unsigned index = static_cast<unsigned>(std::strtoul(step.c_str(), nullptr, 10));
            if (index >= here->getArray().getSize()) {
                return Value();
            }
            here = &here->getArray()[index];
        } else {
            // A number, text or null has nothing below it, and neither has a list for a step that
            // is no index.
            return Value();
        }
        if (dot == std::string::npos) {
            // Leaving here is needed: npos plus one wraps to 0, and the walk would start again at
            // the first step.
            break;
        }
        from = dot + 1;
    }
    return *here;
}

// Whether the member a path names could be there: its parent is an object or a list of the
// view. A null expected below a mistyped name would otherwise hold whatever the record holds.
bool hasParent(const Value& root, const std::string& path)
{
    // Splits at the last dot: "items.21.num" has the parent "items.21" and the last step "num".
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        // A top-level name must itself be in the view, since recordView writes each member it
        // knows even when its value is null. A mistyped "coper" is caught here, while "turnCard"
        // passes with no board loaded.
        return root.getType() == JsonCore::kObject && root.getObject().find(path) != root.getObject().getEnd();
    }
    const Value parent = at(root, path.substr(0, dot));
    const std::string last = path.substr(dot + 1);
    if (parent.getType() == JsonCore::kArray) {
        // An index past the end is fine, as "messages.5" expected null says that there is no sixth
        // message. A step that is not a number could never be found in a list, so its null would
        // prove nothing.
        return !last.empty() && last.find_first_not_of("0123456789") == std::string::npos;
    }
    return parent.getType() == JsonCore::kObject;
}

}  // namespace

Value recordView(const PlayerRecord& r)
{
    Value view;
    // The names are the paths that tests write, so renaming one breaks the expectations using it.
    // A member missing from these tables cannot be checked by path; fightSpeedIndex is one, and a
    // test comparing whole records has to add it.
    const std::pair<const char*, int> numbers[] = {
        {"isGuide", r.isGuide},
        {"tutorialProgress", r.tutorialProgress},
        {"level", r.level},
        {"exp", r.exp},
        {"copper", r.copper},
        {"gold", r.gold},
        {"rum", r.rum},
        {"cash", r.cash},
        {"honor", r.honor},
        {"star", r.star},
        {"starLevel", r.starLevel},
        {"rechargeCash", r.rechargeCash},
        {"vip", r.vip},
        {"compass", r.compass},
        {"maxCompass", r.maxCompass},
        {"hp", r.hp},
        {"maxHp", r.maxHp},
        {"energy", r.energy},
        {"maxEnergy", r.maxEnergy},
        {"mana", r.mana},
        {"maxMana", r.maxMana},
        {"cardMaxLevel", r.cardMaxLevel},
        {"mainCardId", r.mainCardId},
        {"maxCardCount", r.maxCardCount},
        {"maxItemCount", r.maxItemCount},
        {"unlockItemCount", r.unlockItemCount},
        {"unlockCardCount", r.unlockCardCount},
        {"maxFriendNum", r.maxFriendNum},
        {"maxUnionNum", r.maxUnionNum},
        {"fight", r.fight},
        {"firstOpenWitchSlot", r.firstOpenWitchSlot},
        {"lastLevel", r.lastLevel},
        {"levelGain", r.levelGain},
        {"nextCompassEndTime", r.nextCompassEndTime},
        {"finishCompassEndTime", r.finishCompassEndTime},
        {"labResearchEndTime", r.labResearchEndTime},
    };
    for (const auto& [name, number] : numbers) {
        view[name] = Value(number);
    }
    const std::pair<const char*, bool> flags[] = {
        {"hasCastle", r.hasCastle}, {"hasDock", r.hasDock},     {"shipUnlocked", r.shipUnlocked},
        {"hasTower", r.hasTower},   {"hasTavern", r.hasTavern}, {"hasSmithy", r.hasSmithy},
        {"hasLab", r.hasLab},       {"hasMarket", r.hasMarket},
    };
    for (const auto& [name, flag] : flags) {
        view[name] = Value(flag);
    }
    view["roleId"] = Value(r.roleId);
    view["name"] = Value(r.name);
    view["baseLineupKey"] = Value(r.baseLineupKey);
    view["newChapterOpened"] = Value(r.newChapterOpened);
    view["firstMessageStatus"] = Value(r.firstMessageStatus);
    // Pointers keep the table from copying each section once more; they stay valid because r
    // outlives this call.
    const std::pair<const char*, const JsonCore::Object*> objects[] = {
        {"freeSlotInfo", &r.freeSlotInfo},
        {"unionAwardInfo", &r.unionAwardInfo},
        {"guideProgress", &r.guideProgress},
        {"cards", &r.cards},
        {"items", &r.items},
        {"arena", &r.arena},
        {"chapters", &r.chapters},
        {"chapterTasks", &r.chapterTasks},
        {"lineups", &r.lineups},
        {"awards", &r.awards},
        {"achievements", &r.achievements},
        {"trunkAchievements", &r.trunkAchievements},
        {"dailyTasks", &r.dailyTasks},
        {"activities", &r.activities},
        {"gradeRewards", &r.gradeRewards},
        {"recharge", &r.recharge},
        {"deposit", &r.deposit},
        {"consume", &r.consume},
        {"firstDeposit", &r.firstDeposit},
        {"vipBag", &r.vipBag},
        {"holiday", &r.holiday},
        {"loginBag", &r.loginBag},
        {"modules", &r.modules},
        {"troops", &r.troops},
        {"dynamicCounts", &r.dynamicCounts},
    };
    for (const auto& [name, object] : objects) {
        view[name] = of(*object);
    }
    const std::pair<const char*, const JsonCore::Array*> arrays[] = {
        {"baseLineupInfo", &r.baseLineupInfo},
        {"labResearchLevels", &r.labResearchLevels},
        {"broadcasts", &r.broadcasts},
        {"newCardIds", &r.newCardIds},
        {"messages", &r.messages},
        {"friends", &r.friends},
        {"seaMonsters", &r.seaMonsters},
        {"friendSearchResults", &r.friendSearchResults},
        {"lastAwards", &r.lastAwards},
        {"islandOpenTypes", &r.islandOpenTypes},
    };
    for (const auto& [name, array] : arrays) {
        view[name] = of(*array);
    }
    // These members are JSON values already and go in as they are. One that is still null shows as
    // null, so a path below it, such as "dock.raid_target_key", has no parent and cannot be
    // expected null.
    const std::pair<const char*, const Value*> values[] = {
        {"castle", &r.castle},   {"dock", &r.dock},         {"tower", &r.tower},         {"tavern", &r.tavern},
        {"smithy", &r.smithy},   {"lab", &r.lab},           {"market", &r.market},       {"witch", &r.witch},
        {"worship", &r.worship}, {"turnCard", &r.turnCard}, {"boardInfo", &r.boardInfo},
    };
    for (const auto& [name, value] : values) {
        view[name] = *value;
    }
    return view;
}

// Compares only the paths that holds names; anything else in the view may differ freely. All
// differences are gathered rather than just the first, so one failed run shows them together.
std::string viewMismatch(const Value& view, const Value& holds)
{
    if (holds.getType() != JsonCore::kObject) {
        // A null holds means that the test expects nothing in particular and passes. Any other
        // kind of value is reported, since it would otherwise check nothing.
        return holds.isNull() ? std::string() : "\"holds\" is not an object";
    }
    std::string mismatch;
    for (auto it = holds.getObject().getBegin(); it != holds.getObject().getEnd(); ++it) {
        const Value found = at(view, it->first);
        // Has to come before the comparison: the walk returns null both for an absent member and
        // for a broken path, so a null expected under a wrong name would match.
        if (it->second.isNull() && !hasParent(view, it->first)) {
            mismatch += it->first + " has no parent in the record, so its null tells nothing; ";
        } else if (found != it->second) {
            // With copper at 5 and 10 expected this adds "copper holds 5 where 10 was expected; ".
            mismatch += it->first + " holds " + compact(found) + " where " + compact(it->second) + " was expected; ";
        }
    }
    return mismatch;
}

}  // namespace tide::test
