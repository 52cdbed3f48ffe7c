#pragma once

#include <functional>
#include <string>
#include <vector>

// The narrow door through which the shell turns "@" keys into display text. The text
// map installs itself here once the tables load; tests install the few texts they need.
using TextLookup = std::function<std::string(const std::string& key)>;

// Replaces the look-up; an empty one restores the default, which knows no texts. optional
// answers lookUpOptionalText; without it that asks the look-up itself.
void setTextLookup(TextLookup lookup, TextLookup optional = {});

// The display text of a key; "" for a key without text.
std::string lookUpText(const std::string& key);
// The same for a key that may well have no text (a list of texts read until its first gap),
// so that its absence is not reported as a missing text.
std::string lookUpOptionalText(const std::string& key);
// The same with "{n}" as line breaks and "{0}", "{1}", ... taken from values in order:
// the text of a dialog, as the request road's error dialogs show it.
std::string lookUpText(const std::string& key, const std::vector<std::string>& values);
