#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// What the rules tests build their records, rows and replies from: JSON written with ' for ",
// and the numbers a list of entries holds under a field.

// The value of the text; a failure (and null) when it is no JSON.
inline JsonCore::Value quotedJson(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    JsonCore::Value value;
    value.loadFromString(text);
    EXPECT_TRUE(text == "null" || !value.isNull()) << "not JSON: " << text;
    return value;
}

// The field of each entry as a number, in order (0 where an entry lacks it).
inline std::vector<int> fieldOfEach(const JsonCore::Array& entries, const char* field)
{
    std::vector<int> values;
    for (unsigned i = 0; i < entries.getSize(); ++i) {
        values.push_back(RecordView(entries).at(i)[field].asInt());
    }
    return values;
}
