#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/TextLookup.h"
#include "tests/support/ContentTexts.h"

namespace shell_test {

// Loads the shipped texts and makes the look-up answer from own first (texts a test gives keys
// the content lacks), then from the shipped texts; any other key reads as itself, so that a
// screen showing a key no file holds shows which. own, when given, outlives the test's look-ups.
inline void useShippedTexts(const std::map<std::string, std::string>* own = nullptr)
{
    tide::test::loadShippedTexts();
    setTextLookup([own](const std::string& key) {
        if (own != nullptr) {
            auto found = own->find(key);
            if (found != own->end()) {
                return found->second;
            }
        }
        const std::string shipped = tide::test::shippedText(key);
        return shipped.empty() ? key : shipped;
    });
}

// Fails the running test for each of own's keys the content holds: a test expects the content's
// text there instead of giving its own.
inline void expectOnlyKeysTheContentLacks(const std::map<std::string, std::string>& own)
{
    for (const auto& entry : own) {
        const std::string shipped = tide::test::shippedText(entry.first);
        if (!shipped.empty()) {
            ADD_FAILURE() << "the test sets a text for " << entry.first << ", which the content holds as \"" << shipped
                          << "\": expect the content's text";
        }
    }
}

}  // namespace shell_test
