// Each of the 23 design-table stages parsing a data set of realistic size (400 cards, 600
// items, 30 chapters of 10 missions, 200 troops, ...), grown from the fixture files at
// start-up. A stage runs in one 0.2 s tick of the loading layer, so each stage's wall-clock
// time is reported as a share of that slot, and the slowest stage is named. And inputs that
// would cost far more than they hold, each against a plain one of its kind: a table of 578 KiB
// with an element of 41,000 attributes, refused before the XML parser sees it, against a plain
// table of the same size; and a zip of 122 bytes whose directory entry claims a 64 KiB extra
// field past the end of the file, refused before the zip library reads it, against reading
// the entry of a plain zip.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchRatios.h"
#include "bench/QuietLog.h"
#include "bench/TableDataSet.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/OperationsTables.h"
#include "data/StarPowerTables.h"
#include "data/SummonTables.h"
#include "data/TableStages.h"
#include "data/TableStore.h"
#include "data/TableXml.h"
#include "data/TextMap.h"
#include "data/TroopTables.h"
#include "engine/core/TDFileUtils.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr double kStageSlotSeconds = 0.2;

std::string fixtureDataPath()
{
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    return std::string(fixtures != nullptr ? fixtures : HARBOUR_FIXTURES_DIR) + "/data";
}

void clearEveryTable();

// Loads every stage once and prints what landed in the main tables, so a generator fault
// (rows collapsing onto one key, a file the loaders do not find) shows in the output.
void describeDataSet(const harbour::bench::TableDataSet& set)
{
    for (GameTableStageLoader loader : kGameTableStageLoaders) {
        if (loader != nullptr) {
            loader();
        }
    }
    unsigned missions = 0;
    for (auto chapter = ChapterMissionTable.getBegin(); chapter != ChapterMissionTable.getEnd(); ++chapter) {
        missions += chapter->second.getObject().getSize();
    }
    printf(
        "generated data set: %.1f KiB of XML; %zu cards, %u items, %zu chapters with %u missions, "
        "%zu troop entries (key and index), %zu texts\n",
        static_cast<double>(set.totalBytes()) / 1024, CardTable.size(), ItemTable.getSize(), ChapterTable.size(),
        missions, TroopTable.size(), textMap.size());
    clearEveryTable();
}

// Made on the first benchmark that runs, so listing the benchmarks writes nothing.
harbour::bench::TableDataSet& dataSet()
{
    static harbour::bench::TableDataSet set(fixtureDataPath());
    static bool described = false;
    if (!described && set.isReady()) {
        described = true;
        describeDataSet(set);
    }
    return set;
}

// Everything the stages fill, so the next run parses from scratch: the purge's clears, and
// the tables the purge leaves for the rest of the run.
void clearEveryTable()
{
    clearAllGameTables();
    textMap.clear();
    TroopTable.clear();
    ManaAwardGroupTable.clear();
    clearObjectTable(BuildingCastleLvupTable);
    MenuUnlockTable = JsonCore::Value();
    SharesTable = JsonCore::Value();
    JobsTable = JsonCore::Value();
    OperationsAction5Table = JsonCore::Value();
    OperationsAction4Table = JsonCore::Value();
}

void runStage(benchmark::State& state, int stage)
{
    if (!dataSet().isReady()) {
        state.SkipWithError("the generated data set could not be written");
        return;
    }
    GameTableStageLoader loader = kGameTableStageLoaders[stage];
    for (auto _ : state) {
        state.PauseTiming();
        clearEveryTable();
        state.ResumeTiming();
        loader();
    }
}

std::string stageBenchmarkName(int stage)
{
    char name[32];
    snprintf(name, sizeof name, "BM_TableStage%02d", stage);
    return name;
}

bool registerStages()
{
    for (int stage = 0; stage < kGameTableStageCount; ++stage) {
        if (kGameTableStageLoaders[stage] == nullptr) {
            continue;
        }
        std::string name = stageBenchmarkName(stage);
        benchmark::RegisterBenchmark(name.c_str(), [stage](benchmark::State& state) {
            runStage(state, stage);
        })->Unit(benchmark::kMillisecond);
        harbour::bench::addBudget("stage " + std::to_string(stage), name, kStageSlotSeconds);
    }
    return true;
}

const bool stagesRegistered = registerStages();

// ---- inputs that cost more than they hold ----

constexpr size_t kWideTableBytes = 578 * 1024;

// A table of about kWideTableBytes: one row of that many bytes of attributes, or plain rows.
std::string wideTable(bool attributes)
{
    std::string text = "<cards>";
    if (attributes) {
        text += "<card";
        for (int n = 0; text.size() < kWideTableBytes; ++n) {
            text += " a" + std::to_string(n) + "=\"" + std::to_string(n) + "\"";
        }
        return text + "><key>c1</key></card></cards>";
    }
    for (int n = 0; text.size() < kWideTableBytes; ++n) {
        text += "<card><key>c" + std::to_string(n) + "</key><name>card " + std::to_string(n) + "</name></card>";
    }
    return text + "</cards>";
}

void parseTable(benchmark::State& state, const std::string& text, bool expectRoot)
{
    QuietLog quiet;
    for (auto _ : state) {
        std::unique_ptr<TableDocument> document = TableDocument::fromText(text, "data/card.xml");
        if ((document->firstElement() != nullptr) != expectRoot) {
            state.SkipWithError(expectRoot ? "the table did not parse" : "the table was not refused");
            break;
        }
    }
    state.counters["KiB"] = static_cast<double>(text.size()) / 1024;
}

void BM_TablePlain578KiB(benchmark::State& state)
{
    parseTable(state, wideTable(false), true);
}
BENCHMARK(BM_TablePlain578KiB)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_TableOf578KiBOfAttributesOnOneElement(benchmark::State& state)
{
    parseTable(state, wideTable(true), false);
}
BENCHMARK(BM_TableOf578KiBOfAttributesOnOneElement)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void putLittleEndian(std::string& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes += static_cast<char>(value >> (8 * i));
    }
}

// A zip of one stored entry, its directory entry claiming extraBytes of extra field that are
// not there.
std::string storedZip(const std::string& name, const std::string& content, uint16_t extraBytes)
{
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    auto common = [&](std::string& out) {
        putLittleEndian(out, 20, 2);  // version needed
        putLittleEndian(out, 0, 4);   // flags and method: stored
        putLittleEndian(out, 0, 4);   // time and date
        putLittleEndian(out, crc, 4);
        putLittleEndian(out, static_cast<uint32_t>(content.size()), 4);
        putLittleEndian(out, static_cast<uint32_t>(content.size()), 4);
        putLittleEndian(out, static_cast<uint32_t>(name.size()), 2);
    };
    std::string zip = "PK\x03\x04";
    common(zip);
    putLittleEndian(zip, 0, 2);
    zip += name + content;
    const size_t directory = zip.size();
    zip += "PK\x01\x02";
    putLittleEndian(zip, 20, 2);  // made by
    common(zip);
    putLittleEndian(zip, extraBytes, 2);
    putLittleEndian(zip, 0, 4);  // comment, disk
    putLittleEndian(zip, 0, 2);  // internal attributes
    putLittleEndian(zip, 0, 4);  // external attributes
    putLittleEndian(zip, 0, 4);  // where the local header is
    zip += name;
    const size_t directoryBytes = zip.size() - directory;
    zip += "PK\x05\x06";
    putLittleEndian(zip, 0, 4);
    putLittleEndian(zip, 1, 2);
    putLittleEndian(zip, 1, 2);
    putLittleEndian(zip, static_cast<uint32_t>(directoryBytes), 4);
    putLittleEndian(zip, static_cast<uint32_t>(directory), 4);
    putLittleEndian(zip, 0, 2);
    return zip;
}

// The file, written once into a folder of the run's own, which goes with the run.
std::string zipFile(const std::string& name, const std::string& bytes)
{
    static const tide::test::TemporaryFolder folder("harbour-data-bench-");
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

void readZipEntry(benchmark::State& state, const std::string& path, bool expectEntry)
{
    QuietLog quiet;
    for (auto _ : state) {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> entry(
            tide::TDFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), "card.xml", &size));
        if ((entry != nullptr) != expectEntry) {
            state.SkipWithError(expectEntry ? "the entry was not read" : "the archive was not refused");
            break;
        }
    }
}

void BM_ZipPlainEntry(benchmark::State& state)
{
    static const std::string path = zipFile("plain.zip", storedZip("card.xml", "<cards/>", 0));
    readZipEntry(state, path, true);
}
BENCHMARK(BM_ZipPlainEntry)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_ZipEntryClaimingExtraFieldPastTheEnd(benchmark::State& state)
{
    static const std::string path = zipFile("long_extra.zip", storedZip("card.xml", "<cards/>", 0xFFFF));
    readZipEntry(state, path, false);
}
BENCHMARK(BM_ZipEntryClaimingExtraFieldPastTheEnd)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

HARBOUR_BENCH_RATIO("table of 578 KiB of attributes on one element, refused, vs a plain one",
                    "BM_TableOf578KiBOfAttributesOnOneElement", "BM_TablePlain578KiB");
HARBOUR_BENCH_RATIO("zip whose entry claims an extra field past its end, refused, vs reading a plain one",
                    "BM_ZipEntryClaimingExtraFieldPastTheEnd", "BM_ZipPlainEntry");
