#pragma once

#include <cstdarg>
#include <string>

#include "engine/core/TDObject.h"

namespace tide {

// The C library's decimal conversion (leading blanks, a sign, digits up to the first other
// character; 0 without digits), saturating at the int limits where atoi is undefined.
int decimalTextToInt(const char* text);

// An object wrapping one byte string.
class TDString : public TDObject {
public:
    static constexpr int kMaxStringLen = 1024 * 100;

    static TDString* create(const std::string& text);
    // The bytes up to the first zero byte; null when the bytes are null.
    static TDString* createWithData(const unsigned char* data, unsigned long length);
    // The whole file's bytes up to the first zero byte, autoreleased; null when unreadable.
    static TDString* createWithContentsOfFile(const std::string& fileName);
    // Always returns a string; a result longer than kMaxStringLen - 1 characters is cut.
    static TDString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    TDString() = default;
    explicit TDString(const char* text);
    explicit TDString(const std::string& text);

    bool initWithFormatAndValist(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return m_sString.c_str(); }
    const std::string& getString() const { return m_sString; }
    unsigned int length() const { return static_cast<unsigned int>(m_sString.length()); }
    int intValue() const;
    float floatValue() const;
    // False for "", "0" and "false" exactly; true for anything else.
    bool boolValue() const;
    int compare(const char* text) const;

    bool isEqual(const TDObject* object) override;
    TDObject* copyWithZone(TDZone* zone) override;

private:
    std::string m_sString;
};

// An object wrapping one signed 32-bit value.
class TDInteger : public TDObject {
public:
    static TDInteger* create(int value);
    explicit TDInteger(int value) : m_nValue(value) {}
    int getValue() const { return m_nValue; }

private:
    int m_nValue;
};

}  // namespace tide
