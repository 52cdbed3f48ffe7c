#pragma once

#include <string>
#include <vector>

// What role creation offers: the two starting cards of "choose_card.xml" and the name lists of
// the two naming styles ("xing_c.xml" / "ming_c.xml" and "xing_e.xml" / "ming_e.xml"), read
// from the data folder (a downloaded copy wins).
struct RoleChoiceData {
    std::vector<std::string> cardKeys;
    std::vector<std::string> surnamesC;
    std::vector<std::string> givenNamesC;
    std::vector<std::string> surnamesE;
    std::vector<std::string> givenNamesE;

    // Reads the five files; a missing or broken one leaves its list empty (logged).
    static RoleChoiceData load();
    // The same from the texts of the files (tests, fuzzing).
    static RoleChoiceData fromTexts(const std::string& chooseCard, const std::string& surnamesC,
                                    const std::string& surnamesE, const std::string& givenNamesC,
                                    const std::string& givenNamesE);
};

// The card keys of "choose_card.xml"'s text: its "key" split at "," (blanks kept).
std::vector<std::string> parseChooseCardKeys(const std::string& xmlText);
// The "item" texts under the root of that name; items without text are skipped.
std::vector<std::string> parseNameList(const std::string& xmlText, const char* rootName);

// A random name of the style (0 the "_c" lists, 1 the "_e" lists): a surname and a given
// name, each drawn from the process's random generator modulo the list's count less one, so
// the last entry is never drawn. A list of one entry gives that entry, an empty list
// nothing.
std::string composeRandomName(const RoleChoiceData& data, int style);
