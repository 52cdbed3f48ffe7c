#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

#include "tests/support/FileSandbox.h"
#include "tests/support/PooledTest.h"

namespace tide::test {

// A table test: a file sandbox whose shipped data folder ("download/data/" under the
// resource root) is either the stored fixture data set or files the test writes.
class TableTest : public PooledTest {
protected:
    void TearDown() override;

    // Points the shipped data folder at tests/fixtures/data (the whole fixture data set).
    void useFixtureData();
    // Points the shipped "game_common/" folder at tests/fixtures/game_common.
    void useFixtureGameCommon();
    // Writes a shipped data file (relative to "data/", e.g. "card.xml" or "chapter_info/c1.xml").
    void writeShipped(const std::string& relativePath, const std::string& xml);
    // Writes a file into the hot-update folder and lists it among the downloaded files.
    void writeDownloaded(const std::string& relativePath, const std::string& xml);

    FileSandbox sandbox;
};

// The folder of the stored fixtures (tests/fixtures).
std::string fixturesPath();

// The strings of a table's array, in order.
std::vector<std::string> texts(const JsonCore::Array& array);

}  // namespace tide::test
