#include "engine/layouts/TDBValue.h"

namespace tide::extension {

namespace {

TDBValue* autoreleased(TDBValue* value)
{
    value->autorelease();
    return value;
}

}  // namespace

TDBValue* TDBValue::create(int value)
{
    TDBValue* result = new TDBValue();
    result->m_value.intValue = value;
    result->m_type = kIntValue;
    return autoreleased(result);
}

TDBValue* TDBValue::create(float value)
{
    TDBValue* result = new TDBValue();
    result->m_value.floatValue = value;
    result->m_type = kFloatValue;
    return autoreleased(result);
}

TDBValue* TDBValue::create(bool value)
{
    TDBValue* result = new TDBValue();
    result->m_value.intValue = value ? 1 : 0;
    result->m_type = kBoolValue;
    return autoreleased(result);
}

TDBValue* TDBValue::create(unsigned char value)
{
    TDBValue* result = new TDBValue();
    result->m_value.intValue = value;
    result->m_type = kUnsignedCharValue;
    return autoreleased(result);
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
