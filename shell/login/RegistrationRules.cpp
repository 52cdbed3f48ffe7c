/*
 * Checks the registration form and reports the first rule it breaks, as a dialog key with the
 * field marks to set. The order decides which message a form with several faults gets: empty
 * fields, confirmation, lengths, then characters.
 */
#include "shell/login/RegistrationRules.h"

namespace {

bool isAsciiAlnum(char c)
{
    // Explicit ranges keep the test independent of the locale and reject the bytes of non-ASCII
    // UTF-8 characters.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isPasswordByte(char c)
{
    return isAsciiAlnum(c) || c == '@';
}

// "@" only inside the address, never first or last.
bool isEmailByte(const std::string& email, std::size_t at)
{
    const char c = email[at];
    if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_') {
        return true;
    }
    return c == '@' && at != 0 && at + 1 != email.size();
}

RegistrationCheck refuse(const char* key, std::vector<int> marks)
{
    return RegistrationCheck{key, std::move(marks)};
}

}  // namespace

RegistrationCheck checkRegistration(const std::string& email, const std::string& password,
                                    const std::string& confirmation)
{
    if (email.empty() || password.empty()) {
        std::vector<int> marks;
        if (email.empty()) {
            marks.push_back(-1);
        }
        // An empty password marks the confirmation too, whatever that field holds.
        if (password.empty()) {
            marks.push_back(-2);
            marks.push_back(-3);
        }
        return refuse("@pop_login_5", marks);
    }
    if (password != confirmation) {
        return refuse("@pop_login_6", {-3});
    }
    // The limit itself is allowed: 30 bytes pass, 31 are refused.
    if (email.size() > kMaxEmailBytes) {
        return refuse("@pop_login_7", {-1});
    }
    if (password.size() > kMaxPasswordBytes) {
        return refuse("@pop_login_8", {-2});
    }
    for (char c : password) {
        if (!isPasswordByte(c)) {
            return refuse("@pop_login_9", {-2});
        }
    }
    for (std::size_t at = 0; at < email.size(); ++at) {
        if (!isEmailByte(email, at)) {
            return refuse("@pop_login_10", {-1});
        }
    }
    // The byte loop accepts text with no "@" at all, such as "abc.de", so its presence needs this
    // separate test.
    if (email.find('@') == std::string::npos) {
        return refuse("@pop_login_10", {-1});
    }
    return RegistrationCheck{};
}
