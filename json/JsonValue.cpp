/*
 * Implements a tagged JSON value whose tag alone decides which union member may be read and what
 * must be freed. Strings, objects and arrays are owned heap payloads, while numbers and booleans
 * lie in the value itself. Copies are deep and go through copyFrom, moves take the payload and
 * leave the source null, and release drops a payload before another is stored. Access by key or
 * index reshapes a value to fit through becomeEmpty, so reading through a non-const operator can
 * change the tree.
 */
#include "json/JsonValue.h"

#include <cstring>
#include <utility>

#include "base/TDLog.h"

namespace JsonCore {

// A function-local static is built at the first call, so the getters also work while other files'
// statics are being initialised.
const std::string& sharedEmptyString()
{
    static const std::string empty;
    return empty;
}

const Object& sharedEmptyObject()
{
    static const Object empty;
    return empty;
}

const Array& sharedEmptyArray()
{
    static const Array empty;
    return empty;
}

namespace {

const Value& sharedNull()
{
    static const Value null{};
    return null;
}

}  // namespace

Value::Value(const std::string& text) : m_type(kString), m_string(detail::poolNew<std::string>(text)) {}

// Without this overload a literal would pick the bool constructor, as pointer to bool is a
// standard conversion and wins over the one to std::string.
Value::Value(const char* text) : m_type(kString), m_string(detail::poolNew<std::string>(text ? text : "")) {}

Value::Value(int number) : m_type(kInteger), m_int(number) {}

Value::Value(double number) : m_type(kDouble), m_double(number) {}

// Object and Array bring their own operator new and delete, so plain new draws on the pool; a
// std::string has none and needs poolNew with poolDelete.
Value::Value(const Object& object) : m_type(kObject), m_object(new Object(object)) {}

Value::Value(const Array& array) : m_type(kArray), m_array(new Array(array)) {}

Value::Value(bool flag) : m_type(kBoolean), m_bool(flag) {}

Value::Value(const Value& other)
{
    copyFrom(other);
}

Value::Value(Value&& other) noexcept : m_type(other.m_type)
{
    // The union is taken over whole; the source keeps no payload.
    std::memcpy(static_cast<void*>(&m_double), &other.m_double, sizeof(m_double));
    // With the null tag the source's destructor frees nothing, so the payload keeps one owner.
    other.m_type = kNull;
}

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // Copy before releasing: the source may be a member of this value's own tree.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        // Detach the source before releasing: it may live inside this value's tree.
        Value taken(std::move(other));
        // This may destroy other itself, so from here on only taken is read.
        release();
        m_type = taken.m_type;
        std::memcpy(static_cast<void*>(&m_double), &taken.m_double, sizeof(m_double));
        taken.m_type = kNull;
    }
    return *this;
}

void Value::release()
{
    switch (m_type) {
        case kString:
            detail::poolDelete(m_string);
            break;
        case kObject: {
            // Held over the payload's own block too, so that a trim sees it free.
            detail::PoolReleaseScope scope;
            delete m_object;
            break;
        }
        case kArray: {
            detail::PoolReleaseScope scope;
            delete m_array;
            break;
        }
        default:
            break;
    }
    m_type = kNull;
}

// Overwrites tag and payload without freeing, so it may only run on a value that owns nothing, as
// in the copy constructor.
void Value::copyFrom(const Value& other)
{
    m_type = other.m_type;
    switch (other.m_type) {
        case kString:
            m_string = detail::poolNew<std::string>(*other.m_string);
            break;
        case kInteger:
            m_int = other.m_int;
            break;
        case kDouble:
            m_double = other.m_double;
            break;
        case kObject:
            m_object = new Object(*other.m_object);
            break;
        case kArray:
            m_array = new Array(*other.m_array);
            break;
        case kBoolean:
            m_bool = other.m_bool;
            break;
        default:
            m_type = kNull;
            break;
    }
}

Object Value::takeObject()
{
    Object taken;
    if (m_type == kObject) {
        // The swap leaves the payload empty, so release then frees just the shell and sets the tag
        // to null.
        taken.swap(*m_object);
        release();
    }
    return taken;
}

Array Value::takeArray()
{
    Array taken;
    if (m_type == kArray) {
        taken.swap(*m_array);
        release();
    }
    return taken;
}

// Each setter builds the new payload before releasing the old one, so an argument taken
// from this value's own tree stays valid throughout.

void Value::setString(const std::string& text)
{
    if (m_type == kString) {
        *m_string = text;
        return;
    }
    std::string* payload = detail::poolNew<std::string>(text);
    release();
    m_type = kString;
    m_string = payload;
}

void Value::setInt(int number)
{
    release();
    m_type = kInteger;
    m_int = number;
}

void Value::setDouble(double number)
{
    release();
    m_type = kDouble;
    m_double = number;
}

void Value::setObject(const Object& object)
{
    Object* payload = new Object(object);
    if (m_type == kObject) {
        // Swapping contents keeps the Object at its address, so references from getObject stay
        // valid; the old members go with payload.
        m_object->swap(*payload);
        delete payload;
        return;
    }
    release();
    m_type = kObject;
    m_object = payload;
}

void Value::setArray(const Array& array)
{
    Array* payload = new Array(array);
    if (m_type == kArray) {
        m_array->swap(*payload);
        delete payload;
        return;
    }
    release();
    m_type = kArray;
    m_array = payload;
}

void Value::setBoolean(bool flag)
{
    release();
    m_type = kBoolean;
    m_bool = flag;
}

void Value::setNull()
{
    release();
}

// Any type but kObject makes an array. The tag is set last, so the value stays null until the
// payload exists.
void Value::becomeEmpty(ValueType type)
{
    release();
    if (type == kObject) {
        m_object = new Object();
    } else {
        m_array = new Array();
    }
    m_type = type;
}

Value& Value::operator[](const std::string& key)
{
    if (m_type != kObject) {
        becomeEmpty(kObject);
    }
    return (*m_object)[key];
}

Value& Value::operator[](const char* key)
{
    return (*this)[std::string(key ? key : "")];
}

Value& Value::operator[](unsigned index)
{
    if (m_type != kArray) {
        becomeEmpty(kArray);
    }
    if (index >= m_array->m_values.size()) {
        // Index 4 on two elements gives size 5, places 2 to 4 null. Widening before the addition
        // keeps the largest index from wrapping to 0. Growth may move the elements, which ends
        // references to them.
        m_array->m_values.resize(static_cast<size_t>(index) + 1);
    }
    return m_array->m_values[index];
}

bool Value::operator==(const Value& other) const
{
    if (this == &other) {
        return true;
    }
    // Integer 1 and double 1.0 differ here, as no number is converted.
    if (m_type != other.m_type) {
        return false;
    }
    switch (m_type) {
        case kString:
            return *m_string == *other.m_string;
        case kInteger:
            return m_int == other.m_int;
        case kDouble:
            return m_double == other.m_double;
        case kObject:
            return *m_object == *other.m_object;
        case kArray:
            return *m_array == *other.m_array;
        case kBoolean:
            return m_bool == other.m_bool;
        default:
            return true;
    }
}

const Value& Array::getAt(unsigned index) const
{
    if (index >= m_values.size()) {
        tide::logMessage("JSON array of %zu elements read at index %u; answering null", m_values.size(), index);
        return sharedNull();
    }
    return m_values[index];
}

Value& Array::getAt(unsigned index)
{
    if (index >= m_values.size()) {
        tide::logMessage("JSON array of %zu elements accessed at index %u; growing it with nulls", m_values.size(),
                         index);
        // Index 7 on three elements logs size 3, then grows the array to 8.
        m_values.resize(static_cast<size_t>(index) + 1);
    }
    return m_values[index];
}

}  // namespace JsonCore
