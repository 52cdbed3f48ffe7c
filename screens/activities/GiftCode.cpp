/*
 * Checks a gift code's form and answers with the text key of the refusal, or with nothing when the
 * code may be sent.
 */
#include "screens/activities/GiftCode.h"

#include <algorithm>

namespace gift_code {

namespace {

bool isAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string refusalOf(const std::string& code)
{
    if (code.empty()) {
        return "@set_packExchange_10";
    }
    // "ABCD-EFGH-IJKL-M" has 16 characters but fails for its dashes; 15 letters fail for their
    // length.
    if (!std::all_of(code.begin(), code.end(), isAsciiLetterOrDigit) || code.size() != kLength) {
        return "@set_packExchange_11";
    }
    return std::string();
}

}  // namespace gift_code
