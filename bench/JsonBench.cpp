// Reading player-state-like documents of 10 KiB to 10 MiB with our JSON values, beside
// RapidJSON's DOM measured in the same run at each size, so that the ratios and the times per
// megabyte show whether reading stays linear; at 1 MiB also beside nlohmann::json, and writing
// at 1 MiB beside both.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bench/BenchRatios.h"
#include "bench/FixedAllocator.h"
#include "json/JsonValue.h"
#include "json/JsonWriter.h"

namespace {

HARBOUR_BENCH_FIXED_ALLOCATOR();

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

// Built with our values and written compactly, at least targetBytes long; every reader
// starts from the same text. It is built on a thread of its own: the many small blocks its
// building frees would otherwise wait in this thread's pool in a scattered order, and every
// tree read here would be laid out in that order. A client reading reply after reply reuses
// the blocks of the replies before, in the order they were read.
std::string buildDocumentText(size_t targetBytes)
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
    std::ostringstream probe;
    int next = 10;  // entries at the next look at the text's length
    for (int i = 0;;) {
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
        if (++i < next) {
            continue;
        }
        probe.str("");
        state.writeToStream(probe, false, false);
        const size_t length = probe.str().size();
        if (length >= targetBytes) {
            return probe.str();
        }
        // Entries add about the same length each: the next look is where the target should
        // be reached, and a few entries on when it was not.
        const double perEntry = static_cast<double>(length) / i;
        next = std::max(i + 10, static_cast<int>(i + (targetBytes - length) / perEntry) + 1);
    }
}

// The document of about kib KiB, made once.
const std::string& documentText(int kib)
{
    static std::map<int, std::string> texts;
    auto found = texts.find(kib);
    if (found == texts.end()) {
        std::string built;
        std::thread([&built, kib] { built = buildDocumentText(static_cast<size_t>(kib) * 1024); }).join();
        found = texts.emplace(kib, std::move(built)).first;
    }
    return found->second;
}

// The sizes reads are measured at, in KiB: from a small reply to a very large player load.
constexpr int kReadSizesKiB[] = {10, 100, 1024, 2048, 4096, 10240};
constexpr int kWriteSizeKiB = 1024;

std::string sizeName(int kib)
{
    return kib < 1024 ? std::to_string(kib) + " KiB" : std::to_string(kib / 1024) + " MiB";
}

// At least half a second per run, in rounds alternating with the peer's.
void measuredSteadily(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

void atEveryReadSize(benchmark::internal::Benchmark* benchmark)
{
    measuredSteadily(benchmark);
    for (int kib : kReadSizesKiB) {
        benchmark->Arg(kib);
    }
}

void BM_JsonRead(benchmark::State& state)
{
    const std::string& text = documentText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JsonCore::Value value;
        value.loadFromString(text);
        benchmark::DoNotOptimize(&value);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonRead)->Apply(atEveryReadSize);

void BM_PeerRapidJsonRead(benchmark::State& state)
{
    const std::string& text = documentText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PeerRapidJsonRead)->Apply(atEveryReadSize);

void BM_PeerNlohmannRead(benchmark::State& state)
{
    const std::string& text = documentText(kWriteSizeKiB);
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
    value.loadFromString(documentText(kWriteSizeKiB));
    for (auto _ : state) {
        std::ostringstream stream;
        value.writeToStream(stream, false, false);
        // The text stays in the stream, as the peer's stays in its buffer: no copy taken.
        benchmark::DoNotOptimize(stream.tellp());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText(kWriteSizeKiB).size()));
}
BENCHMARK(BM_JsonWrite)->Apply(measuredSteadily);

void BM_PeerRapidJsonWrite(benchmark::State& state)
{
    rapidjson::Document document;
    document.Parse(documentText(kWriteSizeKiB).c_str());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText(kWriteSizeKiB).size()));
}
BENCHMARK(BM_PeerRapidJsonWrite)->Apply(measuredSteadily);

void BM_PeerNlohmannWrite(benchmark::State& state)
{
    nlohmann::json document = nlohmann::json::parse(documentText(kWriteSizeKiB));
    for (auto _ : state) {
        std::string text = document.dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(documentText(kWriteSizeKiB).size()));
}
BENCHMARK(BM_PeerNlohmannWrite)->Apply(measuredSteadily);

// At every size: our read against RapidJSON's, and each one's time per megabyte.
const bool readRatesDeclared = [] {
    for (int kib : kReadSizesKiB) {
        const std::string size = std::to_string(kib);
        const double megabytes = kib / 1024.0;
        harbour::bench::addRatio("json read " + sizeName(kib) + " vs RapidJSON DOM", "BM_JsonRead/" + size,
                                 "BM_PeerRapidJsonRead/" + size);
        harbour::bench::addRate("json read " + sizeName(kib), "BM_JsonRead/" + size, megabytes, "MiB");
        harbour::bench::addRate("RapidJSON DOM read " + sizeName(kib), "BM_PeerRapidJsonRead/" + size, megabytes, "MiB");
    }
    return true;
}();

HARBOUR_BENCH_RATIO("json read 1 MiB vs nlohmann::json", "BM_JsonRead/1024", "BM_PeerNlohmannRead");
HARBOUR_BENCH_RATIO("json write 1 MiB compact vs RapidJSON Writer", "BM_JsonWrite", "BM_PeerRapidJsonWrite");
HARBOUR_BENCH_RATIO("json write 1 MiB compact vs nlohmann::json dump", "BM_JsonWrite", "BM_PeerNlohmannWrite");

}  // namespace
