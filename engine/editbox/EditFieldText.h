#pragma once

#include <cstddef>
#include <string>

namespace tide::extension {

// The text of a one-line field, kept as UTF-8 and measured in UTF-16 units, the units the
// length limit counts: a character outside the basic plane takes two.

// The bytes as valid UTF-8: every byte that does not start a well-formed character (a
// stray continuation, a cut or overlong sequence, a surrogate, a value past U+10FFFF)
// becomes U+FFFD.
std::string validUtf8(const char* bytes, size_t length);
// What a one-line field takes of typed or pasted bytes: valid UTF-8 without line breaks or
// other control characters.
std::string typedText(const char* bytes, size_t length);
// UTF-16 units of valid UTF-8 text.
int utf16Units(const std::string& text);
// Characters (code points) of valid UTF-8 text.
int characterCount(const std::string& text);
// Bytes of the last character of valid UTF-8 text; 0 when it is empty.
size_t lastCharacterBytes(const std::string& text);

}  // namespace tide::extension
