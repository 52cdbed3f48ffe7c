#pragma once

#include <cstddef>
#include <string>

// A gift code's form, checked before it is sent.
namespace gift_code {

// Exactly this many ASCII letters and digits.
constexpr std::size_t kLength = 16;

// The tip that refuses the code before anything is sent, or "" for a code of the right form.
std::string refusalOf(const std::string& code);

}  // namespace gift_code
