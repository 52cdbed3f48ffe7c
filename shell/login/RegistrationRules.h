#pragma once

#include <string>
#include <vector>

// The registration form's own checks, before anything is sent. Lengths count bytes of the
// UTF-8 text.
struct RegistrationCheck {
    // The text key of the refusal's dialog; empty when the form may be sent.
    std::string dialogKey;
    // The field marks to set after the three valid ones (-1 e-mail, -2 password, -3
    // confirmation invalid), in order.
    std::vector<int> marks;
};

constexpr std::size_t kMaxEmailBytes = 30;
constexpr std::size_t kMaxPasswordBytes = 14;

RegistrationCheck checkRegistration(const std::string& email, const std::string& password,
                                    const std::string& confirmation);
