// Role creation's data files (card choice and name lists), which a hot update may replace.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/login/RoleChoiceData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoleChoiceData choices;
    choices.cardKeys = parseChooseCardKeys(text);
    choices.surnamesC = parseNameList(text, "xing");
    choices.givenNamesC = parseNameList(text, "ming");
    choices.surnamesE = choices.givenNamesC;
    choices.givenNamesE = choices.surnamesC;
    (void)composeRandomName(choices, 0);
    (void)composeRandomName(choices, 1);
    return 0;
}
