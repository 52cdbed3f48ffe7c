// Reading and writing a player-state-like document of about 1 MB with our JSON values,
// beside RapidJSON's DOM and nlohmann::json measured in the same run.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <sstream>
#include <string>
#include <thread>

#include "bench/BenchRatios.h"
#include "json/JsonValue.h"
#include "json/JsonWriter.h"

namespace {

// Fixed allocator thresholds, so that freed megabytes stay in the heap for every library
// alike. With the allocator's sliding defaults, whether a benchmark's freed buffers go back
// to the kernel (and are faulted in again on every iteration, at over ten microseconds a
// page on a virtual machine) depends on what the benchmarks before it allocated: the same
// code then measures anywhere from 3 to 25 ms per megabyte.
const bool kFixedAllocatorThresholds = [] {
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
}();

JsonCore::Value makeCard(int i)
{
    JsonCore::Value card;
    card["id"] = 100000 + i;
    card["card_id"] = 2000 + i % 173;
    card["name"] = "hero_" + std::to_string(i % 173);
    card["level"] = 1 + i % 80;
    card["star"] = 1 + i % 6;
    card["exp"] = i * 37 % 100000;
    card["hp"] = 1200 + i % 977;
    card["atk"] = 300 + i % 311;
    card["def"] = 150 + i % 97;
    card["growth"] = 1.0 + (i % 50) / 40.0;
    card["locked"] = i % 7 == 0;
    card["formation_pos"] = i % 9 == 0 ? JsonCore::Value(i % 5) : JsonCore::Value();
    for (unsigned s = 0; s < 3; ++s) {
        card["skills"][s] = 5000 + (i * 3 + static_cast<int>(s)) % 400;
    }
    for (unsigned e = 0; e < 2; ++e) {
        JsonCore::Value& equip = card["equip"][e];
        equip["type"] = "item";
        equip["key"] = "equip_" + std::to_string((i + static_cast<int>(e)) % 240);
        equip["num"] = 1;
    }
    return card;
}

// Built with our values and written compactly; every reader starts from the same text.
// It is built on a thread of its own: the many small blocks its building frees would
// otherwise wait in this thread's pool in a scattered order, and every tree read here
// would be laid out in that order. A client reading reply after reply reuses the blocks
// of the replies before, in the order they were read.
std::string buildDocumentText()
{
    JsonCore::Value state;
    JsonCore::Value& player = state["player"];
    player["uid"] = 7301245;
    player["name"] = "Captain \"Gull\" \xC3\xA9t\xC3\xA9 / harbour";
    player["level"] = 47;
    player["gold"] = 1834520;
    player["gem"] = 3120;
    player["vip"] = 6;
    player["power_ratio"] = 0.35;
    const char* buildings[] = {"castle", "tavern", "dock", "smithy", "laboratory", "market", "conjure", "ship"};
    for (int b = 0; b < 8; ++b) {
        JsonCore::Value& building = state["buildings"][buildings[b]];
        building["level"] = 10 + b;
        building["end_time"] = 1700000000 + b * 3600;
        building["state"] = b % 3;
    }
    int i = 0;
    std::ostringstream probe;
    for (;;) {
        state["cards"][static_cast<unsigned>(i)] = makeCard(i);
        JsonCore::Value& item = state["items"][static_cast<unsigned>(i)];
        item["type"] = "item";
        item["key"] = "item_" + std::to_string(i % 900);
        item["num"] = i % 99;
        if (i % 10 == 0) {
            JsonCore::Value& message = state["messages"][static_cast<unsigned>(i / 10)];
            message["from"] = "player_" + std::to_string(i);
            message["text"] = "Raid on your dock!\nYou lost " + std::to_string(i * 13) + " gold.\tRetaliate?";
            message["time"] = 1700000000 + i;
        }
        ++i;
        if (i % 200 == 0) {
            probe.str("");
            state.writeToStream(probe, false, false);
            if (probe.str().size() >= 1024 * 1024) {
                return probe.str();
            }
        }
    }
}

const std::string& documentText()
{
    static const std::string text = [] {
        std::string built;
        std::thread([&built] { built = buildDocumentText(); }).join();
        return built;
    }();
    return text;
}

// At least half a second per run; the ratios take the best of runs alternating with the peer's.
void measuredSteadily(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

void BM_JsonRead(benchmark::State& state)
{
    const std::string& text = documentText();
    for (auto _ : state) {
        JsonCore::Value value;
        value.loadFromString(text);
        benchmark::DoNotOptimize(&value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonRead)->Apply(measuredSteadily);

void BM_PeerRapidJsonRead(benchmark::State& state)
{
    const std::string& text = documentText();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PeerRapidJsonRead)->Apply(measuredSteadily);

void BM_PeerNlohmannRead(benchmark::State& state)
{
    const std::string& text = documentText();
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PeerNlohmannRead)->Apply(measuredSteadily);

void BM_JsonWrite(benchmark::State& state)
{
    JsonCore::Value value;
    value.loadFromString(documentText());
    for (auto _ : state) {
        std::ostringstream stream;
        value.writeToStream(stream, false, false);
        // The text stays in the stream, as the peer's stays in its buffer: no copy taken.
        benchmark::DoNotOptimize(stream.tellp());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText().size()));
}
BENCHMARK(BM_JsonWrite)->Apply(measuredSteadily);

void BM_PeerRapidJsonWrite(benchmark::State& state)
{
    rapidjson::Document document;
    document.Parse(documentText().c_str());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText().size()));
}
BENCHMARK(BM_PeerRapidJsonWrite)->Apply(measuredSteadily);

void BM_PeerNlohmannWrite(benchmark::State& state)
{
    nlohmann::json document = nlohmann::json::parse(documentText());
    for (auto _ : state) {
        std::string text = document.dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText().size()));
}
BENCHMARK(BM_PeerNlohmannWrite)->Apply(measuredSteadily);

HARBOUR_BENCH_RATIO("json read 1 MB vs RapidJSON DOM", "BM_JsonRead", "BM_PeerRapidJsonRead");
HARBOUR_BENCH_RATIO("json read 1 MB vs nlohmann::json", "BM_JsonRead", "BM_PeerNlohmannRead");
HARBOUR_BENCH_RATIO("json write 1 MB compact vs RapidJSON Writer", "BM_JsonWrite", "BM_PeerRapidJsonWrite");
HARBOUR_BENCH_RATIO("json write 1 MB compact vs nlohmann::json dump", "BM_JsonWrite", "BM_PeerNlohmannWrite");

}  // namespace
