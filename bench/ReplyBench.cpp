// What the client spends on a large player load, per megabyte of reply text, at 1 to 8 MB: the
// envelope deciphered, its compressed body inflated, the text read into values, and the
// values merged into the player record (the reply kept for its callback, the merge every
// reply gets, then the player step's load of every section). Each stage is timed alone and
// the whole road from the wire's bytes together; the whole is held to 100 ms per megabyte,
// and the rates at each size show whether it grows linearly.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchRatios.h"
#include "config/Deployment.h"
#include "json/JsonValue.h"
#include "net/AesCipher.h"
#include "net/GameServiceRequest.h"
#include "net/MessageEnvelope.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"

namespace {

constexpr int kReplySizesMB[] = {1, 2, 4, 8};
constexpr double kBudgetSecondsPerMB = 0.1;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kHeaderSize = 32;

std::string fixturePath(const char* name)
{
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    return std::string(fixtures != nullptr ? fixtures : HARBOUR_FIXTURES_DIR) + "/" + name;
}

JsonCore::Value makeCard(int i)
{
    JsonCore::Value card;
    card["key"] = "card_" + std::to_string(1001 + i % 173);
    card["type"] = 1 + i % 3;
    card["ind"] = i;
    card["status"] = i % 4;
    card["arena_status"] = 0;
    card["level"] = 1 + i % 80;
    card["troop_level"] = 1 + i % 12;
    card["sale_copper"] = 100 + i % 900;
    card["sale_mana"] = 10 + i % 90;
    card["lock"] = i % 7 == 0 ? 1 : 0;
    card["is_superior"] = i % 11 == 0 ? 1 : 0;
    card["exp"] = i * 37 % 100000;
    card["hp"] = 1200 + i % 977;
    card["max_hp"] = 1400 + i % 977;
    card["tp"] = i % 5;
    card["might"] = 60 + i % 40;
    card["leadership"] = 50 + i % 45;
    card["wisdom"] = 40 + i % 55;
    card["attack"] = 300 + i % 311;
    card["defence"] = 150 + i % 97;
    card["speed"] = 1.0 + (i % 50) / 40.0;
    for (unsigned e = 0; e < 3; ++e) {
        card["equiped_items"][e] = 200000 + i * 3 + static_cast<int>(e);
    }
    card["unlock_loves"][0u] = "love_" + std::to_string(i % 60);
    card["score"] = 500 + i % 4000;
    card["firepower"] = 900 + i % 5000;
    card["weight"] = i % 30;
    card["learn_skills"]["skill_" + std::to_string(5000 + i % 400)] = 1 + i % 9;
    return card;
}

JsonCore::Value makeItem(int i)
{
    JsonCore::Value item;
    item["key"] = "item_equip_" + std::to_string(i % 240);
    item["num"] = 1 + i % 99;
    item["sale_copper"] = 50 + i % 500;
    item["attack"] = i % 120;
    item["defence"] = i % 80;
    item["hp"] = i % 300;
    item["is_fit"] = i % 3 == 0 ? 1 : 0;
    item["rcard_id"] = i % 3 == 0 ? 100000 + i : 0;
    item["level"] = 1 + i % 20;
    item["effect"] = "attack+" + std::to_string(i % 50);
    item["next_effect"] = "attack+" + std::to_string(i % 50 + 5);
    return item;
}

// A player-init reply of at least megabytes MB: the stored reply's small sections, with cards,
// items, missions and achievements in the numbers of a long-played account.
std::string makeReplyText(int megabytes)
{
    std::ifstream file(fixturePath("replies/rplayer.init.json"), std::ios::binary);
    std::ostringstream stored;
    stored << file.rdbuf();
    JsonCore::Value reply;
    reply.loadFromString(stored.str());
    JsonCore::Value& data = reply["data"];
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    std::string text;
    for (int i = 0, batch = 50;;) {
        for (const int end = i + batch; i < end; ++i) {
            const std::string id = std::to_string(100000 + i);
            data["cards"][id] = makeCard(i);
            data["items"][std::to_string(200000 + i)] = makeItem(i);
            const std::string chapter = "chapter_" + std::to_string(1 + i / 40);
            JsonCore::Value& mission = data["missions"][std::to_string(1001 + i)];
            mission["chapter_key"] = chapter;
            mission["star"] = i % 4;
            mission["status"] = 2;
            mission["attack_times"] = i % 5;
            JsonCore::Value& entry = data["chapters"][chapter];
            entry["status"] = 2;
            entry["perfect"] = i % 2;
            JsonCore::Value& achievement = data["achievement"]["achievement_" + std::to_string(i % 300)];
            achievement[std::to_string(i / 300)]["status"] = 1;
            achievement[std::to_string(i / 300)]["is_gain"] = i % 2;
        }
        std::ostringstream written;
        reply.writeToStream(written, false, false);
        text = written.str();
        if (text.size() >= target) {
            return text;
        }
        // Entries add about the same length each: the next batch should reach the target.
        const double perEntry = static_cast<double>(text.size()) / i;
        batch = 10 + static_cast<int>((target - text.size()) / perEntry);
    }
}

// Made once, on a thread of its own: the many small blocks its building frees would otherwise
// wait in this thread's pool in a scattered order, and every tree read here would be laid out
// in that order. A client reading reply after reply reuses the blocks of the replies before,
// in the order they were read.
const std::string& replyText(int megabytes)
{
    static std::map<int, std::string> texts;
    auto found = texts.find(megabytes);
    if (found == texts.end()) {
        std::string made;
        std::thread([&made, megabytes] { made = makeReplyText(megabytes); }).join();
        found = texts.emplace(megabytes, std::move(made)).first;
    }
    return found->second;
}

void envelopeSchedule(unsigned char* schedule)
{
    aesSetKey(reinterpret_cast<const unsigned char*>(harbour::deployment::kEnvelopeKey), 16, schedule);
}

// The reply as the server sends it: deflated at zlib's default level inside the envelope.
struct Wire {
    std::string compressed;
    std::vector<char> bytes;
};

const Wire& replyWire(int megabytes)
{
    static std::map<int, Wire> wires;
    auto found = wires.find(megabytes);
    if (found != wires.end()) {
        return found->second;
    }
    const std::string& text = replyText(megabytes);
    Wire wire;
    uLongf compressedLength = compressBound(text.size());
    wire.compressed.resize(compressedLength);
    compress2(reinterpret_cast<Bytef*>(&wire.compressed[0]), &compressedLength,
              reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION);
    wire.compressed.resize(compressedLength);

    char header[kHeaderSize + 1];
    std::memset(header, ' ', kHeaderSize);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(wire.compressed.data()), compressedLength);
    const int headerLength = std::snprintf(header, sizeof header, "ok,1,%lu,%lu", compressedLength, crc);
    header[headerLength] = ' ';
    const std::size_t plainLength = kHeaderSize + compressedLength;
    const std::size_t paddedLength = plainLength + 16 - plainLength % 16;
    std::vector<unsigned char> plain(paddedLength, 0);
    std::copy(header, header + kHeaderSize, plain.begin());
    std::copy(wire.compressed.begin(), wire.compressed.end(), plain.begin() + kHeaderSize);
    std::vector<unsigned char> out(kIvSize + paddedLength);
    unsigned char chain[kIvSize];
    for (std::size_t i = 0; i < kIvSize; ++i) {
        out[i] = chain[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    unsigned char schedule[kAesScheduleSize];
    envelopeSchedule(schedule);
    aesEncryptCbc(plain.data(), out.data() + kIvSize, static_cast<unsigned int>(paddedLength / 16), chain, schedule);
    wire.bytes.assign(out.begin(), out.end());
    return wires.emplace(megabytes, std::move(wire)).first->second;
}

// What follows the read: the reply's members moved into the response kept for its callback,
// the merge every reply gets, then the player step's load of every section.
void mergeIntoRecord(JsonCore::Value&& reply, PlayerRecord& record)
{
    auto* response = new GameServiceResponse();
    response->getData() = std::move(reply["data"]);
    response->getNotice() = std::move(reply["notice"]);
    applyReplyChanges(record, response->getData(), response->getNotice());
    loadPlayerInitReply(record, response->getData(), response->getNotice());
    response->release();
}

void setMegabytes(benchmark::State& state, int megabytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(replyText(megabytes).size()));
}

void BM_ReplyDecipher(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::vector<char>& bytes = replyWire(megabytes).bytes;
    for (auto _ : state) {
        // As the decoder does: the cipher text into a plain buffer of its own.
        std::string plain(bytes.size() - kIvSize, '\0');
        unsigned char schedule[kAesScheduleSize];
        envelopeSchedule(schedule);
        unsigned char chain[kIvSize];
        std::memcpy(chain, bytes.data(), kIvSize);
        aesDecryptCbc(reinterpret_cast<const unsigned char*>(bytes.data()) + kIvSize,
                      reinterpret_cast<unsigned char*>(&plain[0]), static_cast<unsigned int>(plain.size() / 16), chain,
                      schedule);
        benchmark::DoNotOptimize(plain.data());
    }
    setMegabytes(state, megabytes);
}

void BM_ReplyInflate(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::string& compressed = replyWire(megabytes).compressed;
    for (auto _ : state) {
        std::string text;
        if (!inflateData(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size(), text)) {
            state.SkipWithError("the body does not inflate");
        }
        benchmark::DoNotOptimize(text.data());
    }
    setMegabytes(state, megabytes);
}

void BM_ReplyParse(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::string& text = replyText(megabytes);
    for (auto _ : state) {
        JsonCore::Value reply;
        reply.loadFromString(text);
        benchmark::DoNotOptimize(&reply);
    }
    setMegabytes(state, megabytes);
}

void BM_ReplyMerge(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    JsonCore::Value read;
    read.loadFromString(replyText(megabytes));
    for (auto _ : state) {
        state.PauseTiming();
        JsonCore::Value reply = read;
        state.ResumeTiming();
        PlayerRecord record;
        mergeIntoRecord(std::move(reply), record);
        benchmark::DoNotOptimize(&record);
    }
    setMegabytes(state, megabytes);
}

// From the bytes the HTTP client hands over to the record filled, as the client goes.
void BM_ReplyWhole(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::vector<char>& bytes = replyWire(megabytes).bytes;
    for (auto _ : state) {
        JsonCore::Value reply;
        reply.loadFromString(decodeMessageEnvelope(std::string(bytes.begin(), bytes.end())));
        PlayerRecord record;
        mergeIntoRecord(std::move(reply), record);
        benchmark::DoNotOptimize(&record);
    }
    setMegabytes(state, megabytes);
}

void atEveryReplySize(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5);
    for (int megabytes : kReplySizesMB) {
        benchmark->Arg(megabytes);
    }
}

BENCHMARK(BM_ReplyDecipher)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyInflate)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyParse)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyMerge)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyWhole)->Apply(atEveryReplySize);

const bool replyRatesDeclared = [] {
    for (int megabytes : kReplySizesMB) {
        const std::string size = std::to_string(megabytes);
        const std::string suffix = "/" + size;
        const std::string label = " of a " + size + " MB player load";
        for (const char* stage : {"Decipher", "Inflate", "Parse", "Merge"}) {
            harbour::bench::addRate(std::string(stage) + label, std::string("BM_Reply") + stage + suffix, megabytes,
                                    "MB");
        }
        harbour::bench::addRate("whole reply" + label, "BM_ReplyWhole" + suffix, megabytes, "MB", kBudgetSecondsPerMB);
    }
    return true;
}();

}  // namespace
