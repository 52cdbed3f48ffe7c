/*
 * Fixes the contract of the dictionary: its first key decides whether it takes text or integer
 * keys, iteration follows insertion order, and stored objects are retained. The fixture's key
 * helper walks the elements in iteration order, so comparing its result checks both the membership
 * and the order. Expected retain counts include one reference held by the autorelease pool.
 */
#include "engine/core/TDDictionary.h"

#include <gtest/gtest.h>

#include "engine/core/TDString.h"
#include "tests/support/PooledTest.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

class TDDictionaryTest : public test::PooledTest {
protected:
    static std::vector<std::string> keys(TDDictionary* dictionary)
    {
        std::vector<std::string> result;
        for (TDDictElement* element : *dictionary) {
            result.push_back(element->getStrKey());
        }
        return result;
    }
};

TEST_F(TDDictionaryTest, FirstTextKeyFixesTheKeyType)
{
    TDDictionary* dictionary = TDDictionary::create();
    EXPECT_EQ(TDDictionary::KeyType::Undefined, dictionary->keyType());
    EXPECT_EQ(nullptr, dictionary->objectForKey("a"));
    TDString* value = TDString::create("v");
    dictionary->setObject(value, "a");
    EXPECT_EQ(TDDictionary::KeyType::String, dictionary->keyType());
    EXPECT_EQ(value, dictionary->objectForKey("a"));
    EXPECT_EQ(1u, dictionary->count());
    // Emptying the dictionary does not reset its key type, so a dictionary once used with text
    // keys stays a text dictionary.
    dictionary->removeAllObjects();
    EXPECT_EQ(TDDictionary::KeyType::String, dictionary->keyType());
}

TEST_F(TDDictionaryTest, ReplacingAKeyMovesItToTheEndAndReleasesTheOldObject)
{
    TDDictionary* dictionary = TDDictionary::create();
    TDString* oldA = TDString::create("1");
    // The extra reference keeps the old value readable after it is replaced. The count is 3 from
    // pool, test and dictionary, and falls to 2 when the dictionary lets go.
    oldA->retain();
    dictionary->setObject(oldA, "a");
    dictionary->setObject(TDString::create("2"), "b");
    dictionary->setObject(TDString::create("3"), "c");
    EXPECT_EQ(3u, oldA->retainCount());
    dictionary->setObject(TDString::create("4"), "a");
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a"}), keys(dictionary));
    EXPECT_EQ(2u, oldA->retainCount());
    EXPECT_STREQ("4", dictionary->valueForKey("a")->getCString());
    oldA->release();
}

TEST_F(TDDictionaryTest, SettingTheSameObjectTwiceChangesNothing)
{
    TDDictionary* dictionary = TDDictionary::create();
    TDString* value = TDString::create("v");
    dictionary->setObject(value, "a");
    dictionary->setObject(TDString::create("w"), "b");
    // Storing the object already held under that key is left alone: a remove and re-add would have
    // moved "a" behind "b".
    dictionary->setObject(value, "a");
    EXPECT_EQ(2u, value->retainCount());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), keys(dictionary));
}

TEST_F(TDDictionaryTest, LongKeysKeepTheirLast256Characters)
{
    TDDictionary* dictionary = TDDictionary::create();
    // The key has 44 + 256 = 300 characters. Storing keeps the last 256, so lookup by the full key
    // finds nothing while lookup by the 256 k's succeeds, and storing again hits the same entry.
    std::string longKey = std::string(44, 'x') + std::string(256, 'k');
    TDString* value = TDString::create("v");
    dictionary->setObject(value, longKey);
    EXPECT_EQ(nullptr, dictionary->objectForKey(longKey));
    EXPECT_EQ(value, dictionary->objectForKey(std::string(256, 'k')));
    dictionary->setObject(value, longKey);
    EXPECT_EQ(1u, dictionary->count());
}

TEST_F(TDDictionaryTest, ValueForKeyOfANonStringIsAnEmptyString)
{
    TDDictionary* dictionary = TDDictionary::create();
    dictionary->setObject(TDDictionary::create(), "nested");
    // A value of another type and a missing key both give an empty string object, so callers can
    // chain on the result without a null check.
    EXPECT_STREQ("", dictionary->valueForKey("nested")->getCString());
    EXPECT_STREQ("", dictionary->valueForKey("missing")->getCString());
}

TEST_F(TDDictionaryTest, IntegerKeysLookUpRemoveAndRefuseTextKeys)
{
    TDDictionary* dictionary = TDDictionary::create();
    dictionary->setObject(TDInteger::create(10), 1);
    dictionary->setObject(TDInteger::create(20), 2);
    EXPECT_EQ(20, static_cast<TDInteger*>(dictionary->objectForKey(2))->getValue());
    dictionary->removeObjectForKey(1);
    EXPECT_EQ(nullptr, dictionary->objectForKey(1));
    EXPECT_EQ(1u, dictionary->count());

    // The first integer key has fixed the type. A text lookup then returns null and a text store
    // is dropped with a log line, leaving the single entry in place.
    test::LogCapture log;
    EXPECT_EQ(nullptr, dictionary->objectForKey("2"));
    dictionary->setObject(TDInteger::create(3), "3");
    EXPECT_TRUE(log.contains("text key used on a dictionary of integer keys")) << log.text();
    EXPECT_EQ(1u, dictionary->count());
}

TEST_F(TDDictionaryTest, ElementsCanBeRemovedWhileIterating)
{
    TDDictionary* dictionary = TDDictionary::create();
    for (const char* key : {"a", "b", "c"}) {
        dictionary->setObject(TDString::create(key), key);
    }
    for (TDDictElement* element : *dictionary) {
        if (std::string(element->getStrKey()) != "b") {
            // Iteration must not need the removed element to find its successor, or the loop would
            // read released memory after dropping "a".
            dictionary->removeObjectForElement(element);
        }
    }
    EXPECT_EQ(std::vector<std::string>{"b"}, keys(dictionary));
}

TEST_F(TDDictionaryTest, CopyHoldsCopiesUnderTheSameKeysInOrder)
{
    TDDictionary* dictionary = TDDictionary::create();
    dictionary->setObject(TDString::create("1"), "z");
    dictionary->setObject(TDString::create("2"), "a");
    // The copy comes back owned by the caller, outside the pool, hence the release below. Keys "z"
    // before "a" tell insertion order from sorted order.
    TDDictionary* copy = static_cast<TDDictionary*>(dictionary->copy());
    EXPECT_EQ((std::vector<std::string>{"z", "a"}), keys(copy));
    EXPECT_NE(dictionary->objectForKey("z"), copy->objectForKey("z"));
    EXPECT_TRUE(copy->objectForKey("z")->isEqual(dictionary->objectForKey("z")));
    copy->release();

    // Copying an empty dictionary must not settle a key type, so the copy can still take either
    // kind.
    TDDictionary* emptyCopy = static_cast<TDDictionary*>(TDDictionary::create()->copy());
    EXPECT_EQ(TDDictionary::KeyType::Undefined, emptyCopy->keyType());
    emptyCopy->release();
}

}  // namespace
}  // namespace tide
