#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace standin {

// How deep the JSON read from outside (a scenario file, a call's signed data) may nest its arrays
// and objects: far beyond any reply or call of the game, which nest under a dozen levels, and
// short of what the walks over a reply (copies, placeholders, merges, the call log) can bear.
constexpr int kMostJsonNesting = 64;

enum class JsonReading { Read, NotJson, TooDeep };

// Parses a JSON text whose arrays and objects nest at most kMostJsonNesting levels, in time
// linear in its length however wide or deep it is. out holds the value when it is read, null
// otherwise; levels the deepest nesting of the text, counted to its end before anything is
// built (a text nested past the bound is never built).
JsonReading readBoundedJson(const std::string& text, nlohmann::json& out, int& levels);

}  // namespace standin
