/*
 * Builds autoreleased string and integer objects and converts their text to numbers and booleans.
 * The data, file and format factories go through create, so a caller must retain the result to
 * keep it. File contents pass through createWithData on the way.
 */
#include "engine/core/TDString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/TDFileUtils.h"

namespace tide {

TDString* TDString::create(const std::string& text)
{
    TDString* string = new TDString(text);
    string->autorelease();
    return string;
}

TDString* TDString::createWithData(const unsigned char* data, unsigned long length)
{
    if (data == nullptr) {
        return nullptr;
    }
    // One byte more than the data, for the terminator that the conversion to std::string looks
    // for; three bytes without a zero need a buffer of four.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + 1]);
    if (!buffer) {
        return nullptr;
    }
    memcpy(buffer.get(), data, length);
    buffer[length] = '\0';
    return create(buffer.get());
}

TDString* TDString::createWithContentsOfFile(const std::string& fileName)
{
    unsigned long size = 0;
    // The array returned by getFileData is owned here and freed once its text has been copied into
    // the string.
    std::unique_ptr<unsigned char[]> data(TDFileUtils::sharedFileUtils()->getFileData(fileName.c_str(), "rb", &size));
    return data ? createWithData(data.get(), size) : nullptr;
}

TDString* TDString::createWithFormat(const char* format, ...)
{
    // Created empty first, so a failed buffer allocation in the init still leaves a valid empty
    // string to return.
    TDString* string = create("");
    va_list args;
    va_start(args, format);
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return string;
}

TDString::TDString(const char* text) : m_sString(text != nullptr ? text : "") {}

TDString::TDString(const std::string& text) : m_sString(text) {}

bool TDString::initWithFormatAndValist(const char* format, va_list args)
{
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kMaxStringLen]);
    if (!buffer) {
        return false;
    }
    vsnprintf(buffer.get(), kMaxStringLen, format, args);
    m_sString = buffer.get();
    return true;
}

int decimalTextToInt(const char* text)
{
    // With a 64-bit long, 3000000000 comes back intact and is cut to 2147483647 below; with a
    // 32-bit long, strtol has saturated already.
    long value = strtol(text != nullptr ? text : "", nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int TDString::intValue() const
{
    return m_sString.empty() ? 0 : decimalTextToInt(m_sString.c_str());
}

float TDString::floatValue() const
{
    return m_sString.empty() ? 0.0f : static_cast<float>(atof(m_sString.c_str()));
}

bool TDString::boolValue() const
{
    return !(m_sString.empty() || m_sString == "0" || m_sString == "false");
}

int TDString::compare(const char* text) const
{
    return strcmp(m_sString.c_str(), text);
}

bool TDString::isEqual(const TDObject* object)
{
    const TDString* other = dynamic_cast<const TDString*>(object);
    return other != nullptr && other->m_sString == m_sString;
}

TDObject* TDString::copyWithZone(TDZone* /*zone*/)
{
    // Not autoreleased: the caller owns the copy.
    return new TDString(m_sString.c_str());
}

TDInteger* TDInteger::create(int value)
{
    TDInteger* integer = new TDInteger(value);
    integer->autorelease();
    return integer;
}

}  // namespace tide
