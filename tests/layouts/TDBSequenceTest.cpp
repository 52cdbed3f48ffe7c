#include "engine/layouts/TDBSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDPoolManager.h"
#include "engine/layouts/TDBValue.h"

namespace tide::test {
namespace {

using namespace extension;

TDBKeyframeValue numberOf(TDBValue::Type type, int32_t bits)
{
    TDBKeyframeValue value;
    value.shape = TDBValueShape::kNumber;
    value.numberType = static_cast<uint8_t>(type);
    value.bits = bits;
    return value;
}

int32_t bitsOf(float number)
{
    int32_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

// The keyframes a property keeps as data come back from its keyframe array as the objects
// the reader used to make: the same times, easings and values, in order, past the two kept
// in place; and each object reads back as the same data.
TEST(TDBSequencePropertyTest, KeyframeDataReadsBackAsTheObjectsOfTheSameValues)
{
    TDPoolManager::sharedPoolManager()->push();
    TDBKeyframeValue pair;
    pair.shape = TDBValueShape::kPair;
    pair.x = 12.5f;
    pair.y = -3.0f;
    TDBKeyframeValue color;
    color.shape = TDBValueShape::kColor;
    color.color = {10, 20, 30};
    TDObject* frameStandIn = TDArray::create();  // any object is kept as it is
    TDBKeyframeValue object;
    object.shape = TDBValueShape::kObject;
    object.object = frameStandIn;
    const TDBKeyframeValue values[] = {
        pair,
        numberOf(TDBValue::kFloatValue, bitsOf(45.5f)),
        numberOf(TDBValue::kBoolValue, 1),
        numberOf(TDBValue::kUnsignedCharValue, 200),
        color,
        object,
        TDBKeyframeValue(),
    };

    TDBSequenceProperty* property = TDBSequenceProperty::create();
    const int count = static_cast<int>(sizeof values / sizeof values[0]);
    for (int index = 0; index < count; ++index) {
        property->addKeyframe({0.25f * static_cast<float>(index), index, 0.5f, values[index]});
    }
    ASSERT_EQ(static_cast<size_t>(count), property->getKeyframeCount());
    TDArray* keyframes = property->getKeyframes();
    ASSERT_EQ(static_cast<unsigned int>(count), keyframes->count());
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE("keyframe " + std::to_string(index));
        auto* keyframe = dynamic_cast<TDBKeyframe*>(keyframes->objectAtIndex(static_cast<unsigned int>(index)));
        ASSERT_NE(nullptr, keyframe);
        EXPECT_EQ(0.25f * static_cast<float>(index), keyframe->getTime());
        EXPECT_EQ(index, keyframe->getEasingType());
        EXPECT_EQ(0.5f, keyframe->getEasingOpt());
        const TDBKeyframeValue& want = values[index];
        const TDBKeyframeValue got = TDBKeyframeValue::of(keyframe->getValue());
        EXPECT_EQ(want.shape, got.shape);
        EXPECT_EQ(want.numberType, got.numberType);
        EXPECT_EQ(want.bits, got.bits);
        EXPECT_EQ(want.x, got.x);
        EXPECT_EQ(want.y, got.y);
        EXPECT_TRUE(want.color == got.color);
        EXPECT_EQ(want.object, got.object);
        EXPECT_EQ(want.object, property->getKeyframeData()[index].value.object);
    }
    auto* degrees = dynamic_cast<TDBValue*>(static_cast<TDBKeyframe*>(keyframes->objectAtIndex(1))->getValue());
    ASSERT_NE(nullptr, degrees);
    EXPECT_EQ(45.5f, degrees->getFloatValue());

    // A keyframe added once the array exists joins it too.
    property->addKeyframe({9.0f, 0, 0.0f, pair});
    EXPECT_EQ(static_cast<unsigned int>(count + 1), keyframes->count());
    TDPoolManager::sharedPoolManager()->pop();
}

// Properties are made and dropped by the thousand, and their memory is handed out again:
// each live one keeps its own name and keyframes however the others come and go, and a fresh
// one starts empty.
TEST(TDBSequencePropertyTest, PropertiesMadeAndDroppedByTheThousandKeepTheirOwnContents)
{
    std::vector<TDBSequenceProperty*> live;
    auto make = [&live](int index) {
        TDBSequenceProperty* property = new TDBSequenceProperty();
        property->init();
        EXPECT_EQ("", property->getName());
        EXPECT_EQ(0u, property->getKeyframeCount());
        property->setName("p" + std::to_string(index));
        for (int keyframe = 0; keyframe < 1 + index % 3; ++keyframe) {
            property->addKeyframe({static_cast<float>(index), keyframe, 0.0f, numberOf(TDBValue::kIntValue, index)});
        }
        live.push_back(property);
    };
    for (int index = 0; index < 3000; ++index) {
        make(index);
    }
    // Every other one goes, then as many come.
    std::vector<TDBSequenceProperty*> kept;
    for (size_t index = 0; index < live.size(); ++index) {
        if (index % 2 == 0) {
            live[index]->release();
        } else {
            kept.push_back(live[index]);
        }
    }
    live = kept;
    for (int index = 3000; index < 4500; ++index) {
        make(index);
    }
    std::vector<std::string> names;
    for (TDBSequenceProperty* property : live) {
        const int index = std::stoi(property->getName().substr(1));
        ASSERT_EQ(static_cast<size_t>(1 + index % 3), property->getKeyframeCount()) << property->getName();
        EXPECT_EQ(static_cast<float>(index), property->getKeyframeData()[0].time);
        EXPECT_EQ(index, property->getKeyframeData()[property->getKeyframeCount() - 1].value.bits);
        names.push_back(property->getName());
        property->release();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
    EXPECT_EQ(3000u, names.size());
}

}  // namespace
}  // namespace tide::test
