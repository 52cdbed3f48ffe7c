/*
 * Exercises the value tree in memory: access through [] that builds what it does not find,
 * getters, setters and takes, equality, and the order and stability of object members. Results are
 * mostly compared as the text describe() makes, which keeps 1 and 1.0 apart and shows members in
 * iteration order. Where it matters that content stays in place, the tests compare addresses or
 * hold references and iterators across edits. The last test builds and frees large trees on
 * different threads.
 */
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "tests/json/JsonTestSupport.h"
#include "tests/support/LogCapture.h"

namespace JsonCore {
namespace {

using test::describe;

TEST(JsonValueTest, MemberAssignmentOnNullBuildsTheObjects)
{
    Value value;
    // The first [] turns the null value into an object and inserts a null "a"; the second does the
    // same to "a", and the assignment fills "b".
    value["a"]["b"] = 1;
    EXPECT_EQ("{a:{b:1}}", describe(value));
}

TEST(JsonValueTest, ReadingAMissingMemberInsertsNull)
{
    Value value;
    value["present"] = "x";
    // The read itself inserts the member, hence the size of 2 below; find() with "other" adds
    // nothing.
    EXPECT_EQ(0, value["missing"].getInt());
    EXPECT_TRUE(value["missing"].isNull());
    const Object& object = value.getObject();
    EXPECT_NE(object.getEnd(), object.find("missing"));
    EXPECT_EQ(object.getEnd(), object.find("other"));
    EXPECT_EQ(2u, object.getSize());
}

TEST(JsonValueTest, ElementAccessOnAnotherTypeMakesAnArrayOfNulls)
{
    for (Value value : {Value(), Value("text"), Value(7)}) {
        SCOPED_TRACE(describe(value));
        // Index 2 needs three elements, so the old text or number gives way to three nulls. Asking
        // again finds the same element and does not rebuild the array.
        Value& element = value[2u];
        EXPECT_TRUE(element.isNull());
        EXPECT_EQ("[null,null,null]", describe(value));
        EXPECT_EQ(&element, &value[2u]);
    }
}

TEST(JsonValueTest, EditingWritesInPlaceAndMakesAnotherTypeEmptyFirst)
{
    Value value;
    value.loadFromString(R"({"a":[1,2],"b":{"c":1,"d":2}})");
    value["a"].editArray().pushBack(Value(3));
    Object& members = value["b"].editObject();
    members.erase(members.find("c"));
    EXPECT_EQ(&members, &value["b"].getObject());
    EXPECT_EQ("{a:[1,2,3],b:{d:2}}", describe(value));
    for (Value other : {Value(), Value("text"), Value(7), Value(Array())}) {
        SCOPED_TRACE(describe(other));
        // Each start value is no object, so editObject() replaces it with an empty one. That
        // object is then the wrong type for editArray(), which starts from an empty array before
        // the 1 goes in.
        EXPECT_EQ(0u, other.editObject().getSize());
        EXPECT_EQ(kObject, other.getType());
        other.editArray().pushBack(Value(1));
        EXPECT_EQ("[1]", describe(other));
    }
}

TEST(JsonValueTest, ElementAccessPastTheEndGrowsTheArrayWithNulls)
{
    Value value;
    value[0u] = 1;
    Value& fourth = value[3u];
    fourth = 4;
    EXPECT_EQ("[1,null,null,4]", describe(value));
    EXPECT_EQ(&fourth, &value[3u]);
}

TEST(JsonValueTest, ArrayGetAtPastTheEndLogsAndNeverThrows)
{
    Array array(2, Value(5));
    const Array& constant = array;
    tide::test::LogCapture log;
    // The const overload cannot grow the array: index 2 of two elements answers null and the size
    // stays 2. The other overload grows it to four elements, with a null at index 2. Index 1 is in
    // range, and the exact log text shows that it logs nothing.
    EXPECT_TRUE(constant.getAt(2).isNull());
    EXPECT_EQ(2u, array.getSize());
    EXPECT_EQ(5, constant.getAt(1).getInt());
    array.getAt(3) = 9;
    EXPECT_EQ("[5,5,null,9]", describe(Value(array)));
    EXPECT_EQ(
        "Tide: JSON array of 2 elements read at index 2; answering null\n"
        "Tide: JSON array of 2 elements accessed at index 3; growing it with nulls\n",
        log.text());
}

TEST(JsonValueTest, GettersAnswerNeutralValuesForOtherTypes)
{
    Object object;
    object["k"] = 1;
    Array array(1, Value(true));
    const Value values[] = {Value("text"), Value(3), Value(3.0), Value(object), Value(array), Value(true), Value()};
    for (const Value& value : values) {
        SCOPED_TRACE(describe(value));
        ValueType type = value.getType();
        EXPECT_EQ(type == kString ? "text" : "", value.getString());
        EXPECT_EQ(type == kInteger ? 3 : 0, value.getInt());
        EXPECT_EQ(type == kDouble ? 3.0 : 0.0, value.getDouble());
        EXPECT_EQ(type == kBoolean, value.getBoolean());
        EXPECT_EQ(type == kObject ? 1u : 0u, value.getObject().getSize());
        EXPECT_EQ(type == kArray ? 1u : 0u, value.getArray().getSize());
    }
    // Getters return references, so a mismatch must answer with something that outlives the
    // temporary value; the shared empties are therefore compared by address.
    EXPECT_EQ(&sharedEmptyString(), &Value(1).getString());
    EXPECT_EQ(&sharedEmptyObject(), &Value(1).getObject());
    EXPECT_EQ(&sharedEmptyArray(), &Value(1).getArray());
}

TEST(JsonValueTest, CharacterPointersMakeStringsNeverBooleans)
{
    // By the language's rules a const char* converts to bool in preference to std::string, so the
    // tag is checked as well as the text. A null pointer makes an empty string, not a null value.
    EXPECT_TRUE(Value("yes").isString());
    EXPECT_EQ("", Value(static_cast<const char*>(nullptr)).getString());
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isString());
}

TEST(JsonValueTest, EqualityComparesTagsThenPayloads)
{
    Value ab;
    ab["a"] = 1;
    ab["b"] = "x";
    Value ba;
    ba["b"] = "x";
    ba["a"] = 1;
    Value oneTwo;
    oneTwo[0u] = 1;
    oneTwo[1u] = 2;
    Value twoOne;
    twoOne[0u] = 2;
    twoOne[1u] = 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The values 1 and 1.0 differ by tag alone. Objects ab and ba got the same members in opposite
    // order and are equal, while the arrays [1,2] and [2,1] are not.
    const std::tuple<Value, Value, bool> cases[] = {
        {Value(6), Value(6), true},
        {Value(6), Value(7), false},
        {Value(1), Value(1.0), false},
        {Value("a"), Value("a"), true},
        {Value("a"), Value("b"), false},
        {Value(), Value(), true},
        {Value(true), Value(false), false},
        {ab, ba, true},
        {oneTwo, twoOne, false},
        {Value(nan), Value(nan), false},
        {Value(), Value(false), false},
        {ab, oneTwo, false},
    };
    for (const auto& [left, right, equal] : cases) {
        SCOPED_TRACE(describe(left) + " vs " + describe(right));
        EXPECT_EQ(equal, left == right);
    }
    // Two separate values holding NaN are unequal in the table, but one value equals itself, which
    // comparing the doubles alone would deny.
    Value same(nan);
    EXPECT_TRUE(same == same);
}

TEST(JsonValueTest, MembersIterateInByteWiseKeyOrder)
{
    Value value;
    for (const char* key : {"b", "ab", "a", "B", "_", "\xC3\xA9", "a0"}) {
        value[key] = 0;
    }
    std::string order;
    for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
        order += it->first + " ";
    }
    // Bytes compare as unsigned: 'B' is 0x42, '_' is 0x5F, 'a' is 0x61, and 0xC3 comes last, where
    // a signed comparison would put it first. A prefix goes before longer keys: a, a0, ab.
    EXPECT_EQ("B _ a a0 ab b \xC3\xA9 ", order);
}

// Code holds a member or walks an object while adding to it through member access, which
// inserts what it does not find: neither may be left pointing at another member.
TEST(JsonValueTest, ReferencesAndIteratorsOutliveOtherMembersComingAndGoing)
{
    Object object;
    for (const char* key : {"b", "d", "f"}) {
        object[key] = key;
    }
    Value& held = object["d"];
    Object::iterator atD = object.find("d");
    Object::const_iterator walking = object.getBegin();
    for (const char* key : {"a", "c", "e", "g", "0", "z"}) {
        object[key] = 0;
    }
    EXPECT_EQ(&held, &object["d"]);
    EXPECT_EQ("d", atD->first);
    EXPECT_EQ("b", walking->first);
    // "c" did not exist when this iterator was taken on "b", so the step must find the new
    // neighbour and not the "d" that used to follow.
    EXPECT_EQ("c", (++walking)->first);
    object.erase(object.find("0"));
    object.erase(object.find("e"));
    EXPECT_EQ("d", (++walking)->first);
    EXPECT_EQ("f", std::next(atD)->first);
    EXPECT_EQ("c", std::prev(atD)->first);

    // Members erased as they are walked past, in both of the usual ways.
    std::string kept;
    for (Object::iterator it = object.getBegin(); it != object.getEnd();) {
        // Members added later hold the integer 0 and the first three hold text, so this picks out
        // a, c, g and z.
        if (it->second.isInteger()) {
            // The iterator moves on before erase() runs, so it no longer stands on the member that
            // goes away.
            object.erase(it++);
        } else {
            kept += (it++)->first;
        }
    }
    EXPECT_EQ("bdf", kept);
    for (Object::iterator it = object.getBegin(); it != object.getEnd();) {
        it = it->first == "d" ? object.erase(it) : std::next(it);
    }
    EXPECT_EQ("{b:\"b\",f:\"f\"}", describe(Value(object)));
    EXPECT_EQ("f", std::prev(object.getEnd())->first);
    EXPECT_EQ(2, std::distance(object.getBegin(), object.getEnd()));
}

// Members added and taken out anywhere, one at a time and in walks that take many as they
// go, against a map of the same keys.
TEST(JsonValueTest, MembersAddedAndTakenAnywhereStayInKeyOrder)
{
    std::mt19937 random(11);
    Object object;
    std::map<std::string, int> expected;
    // Order and lookup are checked apart, since a member could be met in a walk yet missed by
    // find(). A failed ASSERT returns from this lambda only, and the rounds go on.
    const auto check = [&] {
        ASSERT_EQ(expected.size(), object.getSize());
        auto want = expected.begin();
        for (Object::const_iterator it = object.getBegin(); it != object.getEnd(); ++it, ++want) {
            ASSERT_EQ(want->first, it->first);
            ASSERT_EQ(want->second, it->second.getInt());
        }
        for (const auto& [key, number] : expected) {
            ASSERT_EQ(number, object.find(key)->second.getInt());
        }
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 25; ++i) {
            const std::string key = std::to_string(random() % 400);
            object[key] = round;
            expected[key] = round;
        }
        // The inserts above leave at least one member, so the remainder never divides by zero. The
        // map must drop the key first, because erased->first is read from the member that the
        // object then erases.
        const auto erased = std::next(object.getBegin(), static_cast<long>(random() % object.getSize()));
        expected.erase(erased->first);
        object.erase(erased);
        check();
        // A walk that takes out every member whose key ends in the round's digit.
        const char digit = static_cast<char>('0' + round % 10);
        for (Object::iterator it = object.getBegin(); it != object.getEnd();) {
            it = it->first.back() == digit ? object.erase(it) : std::next(it);
        }
        for (auto it = expected.begin(); it != expected.end();) {
            it = it->first.back() == digit ? expected.erase(it) : std::next(it);
        }
        check();
    }
}

TEST(JsonValueTest, ObjectsSwapAndMoveWholeAndStayEqualToTheirCopies)
{
    Object three;
    for (const char* key : {"x", "y", "z"}) {
        three[key][0u] = key;
    }
    const Object copy = three;
    Object empty;
    empty.swap(three);
    EXPECT_EQ(0u, three.getSize());
    EXPECT_TRUE(copy == empty);
    Object moved = std::move(empty);
    EXPECT_EQ(three.getEnd(), three.getBegin());
    EXPECT_TRUE(copy == moved);
    // The change to "y" must stay out of moved; the move assignment below shows this by making
    // three equal to copy again.
    three = moved;
    three["y"][0u] = "changed";
    EXPECT_FALSE(copy == three);
    three = std::move(moved);
    EXPECT_TRUE(copy == three);
    three.clear();
    three["again"] = 1;
    EXPECT_EQ("{again:1}", describe(Value(three)));
}

// A reply's tree is these two kinds of block many times over, and the record and the
// tables are held as such trees.
TEST(JsonValueTest, AValueIsTwoWordsAndAMemberItsKeyAndValue)
{
    EXPECT_EQ(2 * sizeof(void*), sizeof(Value));
    // A link or counter added to the node would break this equality, as the key and the value must
    // fill it completely.
    EXPECT_EQ(sizeof(std::string) + sizeof(Value), sizeof(detail::MemberNode));
}

TEST(JsonValueTest, CopiesAreDeep)
{
    Value original;
    original["list"][0u] = "x";
    Value copy = original;
    copy["list"][0u] = "y";
    Value assigned;
    assigned = original;
    // All three trees started from "x". With copy changed to "y" and original now to "z", the "x"
    // left in assigned shows that assignment shares no element.
    original["list"][0u].setString("z");
    EXPECT_EQ("{list:[\"y\"]}", describe(copy));
    EXPECT_EQ("{list:[\"x\"]}", describe(assigned));
}

TEST(JsonValueTest, TakingAnObjectOrAnArrayMovesItsContentOutAndLeavesNull)
{
    Value section;
    section["b"]["list"][0u] = 1;
    section["a"] = "x";
    const Value before = section;
    const Object taken = section.takeObject();
    EXPECT_TRUE(section.isNull());
    EXPECT_EQ(describe(before), describe(Value(taken)));
    Value list;
    list[1u]["a"] = "y";
    const Value listBefore = list;
    const Array elements = list.takeArray();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(describe(listBefore), describe(Value(elements)));
    // Another type has nothing to give and keeps what it holds.
    Value text("kept");
    EXPECT_EQ(0u, text.takeObject().getSize());
    EXPECT_EQ(0u, text.takeArray().getSize());
    EXPECT_EQ("kept", text.getString());
    EXPECT_EQ(0u, Value(taken).takeArray().getSize());
}

TEST(JsonValueTest, SettersChangeTypeAndKeepThePayloadWhenTheTypeMatches)
{
    Value value;
    value[1u] = 3;
    value.setString("first");
    // This reference must still be good after the next setter, which therefore has to write into
    // the held string; a newly made string would leave it dangling.
    const std::string& text = value.getString();
    value.setString("second");
    EXPECT_EQ("second", text);
    value.setInt(4);
    EXPECT_EQ(4, value.getInt());
    value.setDouble(0.5);
    EXPECT_EQ(0.5, value.getDouble());
    value.setBoolean(true);
    EXPECT_TRUE(value.getBoolean());
    Object object;
    object["k"] = "v";
    value.setObject(object);
    const Object& held = value.getObject();
    object["k2"] = 2;
    value.setObject(object);
    EXPECT_EQ(2u, held.getSize());
    value.setArray(Array(2, Value(1)));
    EXPECT_EQ("[1,1]", describe(value));
    value.setNull();
    EXPECT_TRUE(value.isNull());
}

TEST(JsonValueTest, AValueCanTakeAPartOfItsOwnTree)
{
    Value reply;
    reply["data"]["cards"][0u] = 7;
    reply["name"] = "n";
    // The source is part of the tree being replaced, so its content must be secured before the old
    // tree is released.
    reply = reply["data"];
    EXPECT_EQ("{cards:[7]}", describe(reply));

    // The element is the integer 7, so getObject() answers the shared empty object and the whole
    // tree becomes {}.
    reply.setObject(reply["cards"][0u].getObject());
    EXPECT_EQ("{}", describe(reply));

    reply["inner"]["list"][0u] = 1;
    reply.setArray(reply["inner"]["list"].getArray());
    EXPECT_EQ("[1]", describe(reply));

    reply[0u] = "text";
    Value holder;
    holder["name"] = "kept";
    // The argument refers to text owned by the object that this change of type drops, so the text
    // must be saved first.
    holder.setString(holder["name"].getString());
    EXPECT_EQ("\"kept\"", describe(holder));

    Value self("same");
    Value& alias = self;
    self = alias;
    EXPECT_EQ("same", self.getString());
}

TEST(JsonValueTest, ArrayOperationsKeepOrder)
{
    Array array;
    array.pushBack(Value(1));
    array.pushBack(Value(3));
    array.insert(array.getBegin() + 1, Value(2));
    // The argument refers to an element of the same array, so it must survive any growth of the
    // storage that the push causes.
    array.pushBack(array[0]);
    EXPECT_EQ("[1,2,3,1]", describe(Value(array)));
    array.erase(array.getBegin());
    array.popBack();
    EXPECT_EQ(3, array.getBack().getInt());
    Array other(1, Value("x"));
    array.swap(other);
    EXPECT_EQ("[\"x\"]", describe(Value(array)));
    EXPECT_EQ("[2,3]", describe(Value(other)));
    array.clear();
    EXPECT_TRUE(array.isEmpty());
}

}  // namespace
}  // namespace JsonCore

namespace JsonCore {
namespace {

// Trees keep their small blocks in per-thread stacks once freed; a tree may still be made
// on one thread and dropped on another, and a thread may end holding freed blocks.
TEST(JsonValueTest, TreesMoveBetweenThreadsAndThreadsEndHoldingFreedBlocks)
{
    auto build = [](int seed) {
        Value tree;
        for (int i = 0; i < 2000; ++i) {
            // The reference is taken anew in each pass, because the next index grows the array and
            // may move its elements.
            Value& card = tree["cards"][static_cast<unsigned>(i)];
            card["id"] = seed + i;
            card["name"] = "a name long enough to leave the string's own buffer " + std::to_string(i);
            card["skills"][2u] = i;
        }
        return tree;
    };
    Value madeThere;
    std::thread maker([&] {
        Value scratch = build(1);  // freed on this thread before it ends
        madeThere = build(7);
    });
    maker.join();
    EXPECT_EQ(7, madeThere["cards"][0u]["id"].getInt());

    Value madeHere = build(3);
    std::thread dropper([&] {
        // The move hands the tree over, so it is freed on this thread when taken goes out of
        // scope, not on the thread that built it.
        Value taken = std::move(madeHere);
        EXPECT_EQ(1999 + 3, taken["cards"][1999u]["id"].getInt());
    });
    dropper.join();
    madeThere = Value();  // blocks of the ended thread come back here
    // Both builds may reuse blocks freed above; leftovers in a block, or one block given out
    // twice, could show as a difference.
    EXPECT_EQ(describe(build(5)), describe(build(5)));
}

}  // namespace
}  // namespace JsonCore
