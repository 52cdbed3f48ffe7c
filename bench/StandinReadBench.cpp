// The stand-in server's read of a reply file or a call (readBoundedJson: its nesting counted, then
// parsed) for a reply whose object holds 10,000 to 100,000 members, each a small object as a long
// storehouse's items are, beside the plain parse of the same text without a bound, measured in
// the same run. Each is printed per 1,000 members, so the sizes show whether the read stays
// linear, and as a ratio to the plain parse at each size: the bound is to cost next to nothing
// beside the parse. A text nested 10,000 and 100,000 levels deep, refused without being built,
// is printed per 1,000 levels: a text nested without end costs only its length.
#include <benchmark/benchmark.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/BenchRatios.h"
#include "bench/FixedAllocator.h"
#include "tools/standin-server/BoundedJson.h"

namespace {

HARBOUR_BENCH_FIXED_ALLOCATOR();

// Members of a wide reply, levels of a deep text.
constexpr int kCounts[] = {10000, 100000};

// A reply whose notice holds that many items, keyed by id, as the storehouse's reply holds them.
const std::string& wideText(int members)
{
    static std::map<int, std::string> texts;
    std::string& text = texts[members];
    if (text.empty()) {
        text = R"({"code":0,"data":{},"notice":{"items":{)";
        for (int i = 0; i < members; ++i) {
            const std::string id = std::to_string(500000 + i);
            text += (i == 0 ? "\"" : ",\"") + id + R"(":{"id":)" + id + R"(,"key":"item_)" + std::to_string(i % 20) +
                    R"(","num":)" + std::to_string(1 + i % 9) + "}";
        }
        text += "}}}";
    }
    return text;
}

// A JSON text of that many arrays, one in another.
const std::string& deepText(int levels)
{
    static std::map<int, std::string> texts;
    std::string& text = texts[levels];
    if (text.empty()) {
        text = std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
    }
    return text;
}

// At least half a second per run; the ratios take the best of runs alternating with the peer's.
void atEveryCount(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5);
    for (int count : kCounts) {
        benchmark->Arg(count);
    }
}

void BM_StandinReadWide(benchmark::State& state)
{
    const std::string& text = wideText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json value;
        int levels = 0;
        if (standin::readBoundedJson(text, value, levels) != standin::JsonReading::Read || levels != 4) {
            state.SkipWithError(("the reply was not read whole: " + std::to_string(levels) + " levels").c_str());
            return;
        }
        benchmark::DoNotOptimize(&value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StandinReadWide)->Apply(atEveryCount);

void BM_PeerPlainParseWide(benchmark::State& state)
{
    const std::string& text = wideText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) {
            state.SkipWithError("the reply is not JSON");
            return;
        }
        benchmark::DoNotOptimize(&value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PeerPlainParseWide)->Apply(atEveryCount);

void BM_StandinRefuseDeep(benchmark::State& state)
{
    const int expected = static_cast<int>(state.range(0));
    const std::string& text = deepText(expected);
    for (auto _ : state) {
        nlohmann::json value;
        int levels = 0;
        if (standin::readBoundedJson(text, value, levels) != standin::JsonReading::TooDeep || levels != expected) {
            state.SkipWithError(("the text was not refused at its depth: " + std::to_string(levels)).c_str());
            return;
        }
        benchmark::DoNotOptimize(&value);
    }
}
BENCHMARK(BM_StandinRefuseDeep)->Apply(atEveryCount);

const bool standinRatesDeclared = [] {
    for (int members : kCounts) {
        const std::string count = std::to_string(members);
        const std::string shown = std::to_string(members / 1000) + "k";
        harbour::bench::addRatio("stand-in read of " + shown + " members vs plain parse", "BM_StandinReadWide/" + count,
                                 "BM_PeerPlainParseWide/" + count);
        harbour::bench::addRate("stand-in read of a reply of " + shown + " members", "BM_StandinReadWide/" + count,
                                members / 1000.0, "1,000 members");
        harbour::bench::addRate("plain parse of a reply of " + shown + " members", "BM_PeerPlainParseWide/" + count,
                                members / 1000.0, "1,000 members");
    }
    for (int levels : kCounts) {
        const std::string count = std::to_string(levels);
        harbour::bench::addRate("stand-in refusal of a text nested " + std::to_string(levels / 1000) + "k levels",
                                "BM_StandinRefuseDeep/" + count, levels / 1000.0, "1,000 levels");
    }
    return true;
}();

}  // namespace
