/*
 * Builds the boxed numbers, strings, pairs and colours that stand for layout values as objects.
 * The functions named new return one reference that the caller must release, while the create
 * functions hand that reference to the autorelease pool, mostly by wrapping their new counterpart.
 * Type tag and slot are set together, since readers choose how to read the slot by the tag.
 */
#include "engine/layouts/TDBValue.h"

namespace tide::extension {

namespace {

TDBValue* autoreleased(TDBValue* value)
{
    // Gives away the creating reference, so a caller that keeps the value must retain it.
    value->autorelease();
    return value;
}

}  // namespace

TDBValue* TDBValue::create(int value)
{
    return autoreleased(newValue(value));
}

TDBValue* TDBValue::create(float value)
{
    return autoreleased(newValue(value));
}

TDBValue* TDBValue::create(bool value)
{
    return autoreleased(newValue(value));
}

TDBValue* TDBValue::create(unsigned char value)
{
    return autoreleased(newValue(value));
}

TDBValue* TDBValue::newValue(int value)
{
    TDBValue* result = new TDBValue();
    result->m_value.intValue = value;
    result->m_type = kIntValue;
    return result;
}

TDBValue* TDBValue::newValue(float value)
{
    TDBValue* result = new TDBValue();
    result->m_value.floatValue = value;
    result->m_type = kFloatValue;
    return result;
}

TDBPairValue* TDBPairValue::newPair(float x, float y)
{
    TDBPairValue* pair = new TDBPairValue();
    pair->m_x = x;
    pair->m_y = y;
    return pair;
}

TDBPairValue* TDBPairValue::newStoredPair(float x, float y, int type)
{
    TDBPairValue* pair = newPair(x, y);
    pair->m_type = type;
    // A flag of its own lets any type number, 0 included, count as present.
    pair->m_hasType = true;
    return pair;
}

TDBValue* TDBValue::newValue(bool value)
{
    TDBValue* result = new TDBValue();
    // Exactly 1 for true, because TDBKeyframeValue::boolValue compares the slot with 1.
    result->m_value.intValue = value ? 1 : 0;
    result->m_type = kBoolValue;
    return result;
}

TDBValue* TDBValue::newValue(unsigned char value)
{
    TDBValue* result = new TDBValue();
    // Widened without sign: 200 is stored as 200, not -56.
    result->m_value.intValue = value;
    result->m_type = kUnsignedCharValue;
    return result;
}

TDBValue* TDBValue::create(const std::string& value)
{
    TDBValue* result = new TDBValue();
    result->m_string = value;
    result->m_type = kStringValue;
    return autoreleased(result);
}

tdColor3BWapper* tdColor3BWapper::create(const tdColor3B& color)
{
    tdColor3BWapper* wrapper = new tdColor3BWapper();
    wrapper->m_color = color;
    wrapper->autorelease();
    return wrapper;
}

}  // namespace tide::extension
