// What the client spends on a large player load, per megabyte of reply text, at 1 to 8 MB: the
// envelope deciphered, its compressed body inflated, the text read into values, the values
// checked against the request's declaration, and the reply dispatched as the road dispatches
// it (the check, the merge every reply gets, then the player step's load of every section).
// Each stage is timed alone and the whole road from the wire's bytes together; the whole is
// held to 100 ms per megabyte, the rates at each size show whether it grows linearly, and the
// check is set beside the parse it follows, held to half of it.
//
// Those figures are of a warm process: the best of runs, each after many before it. A client
// meets its player load once per start, in a process whose memory is all fresh, so the whole
// road is also timed cold: in a child process of this program started for the one reply,
// beside the same road run again warm in that child, with the resident size before the reply
// and after it is freed, and the cold run's stages.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/CheckShare.h"
#include "bench/ChildProcess.h"
#include "config/Deployment.h"
#include "data/JobTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "json/JsonValue.h"
#include "net/AesCipher.h"
#include "net/GameServiceHooks.h"
#include "net/GameServiceRequest.h"
#include "net/MessageEnvelope.h"
#include "net/ReleaseService.h"
#include "net/ReplyDeclaration.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr int kReplySizesMB[] = {1, 2, 4, 8};
constexpr double kBudgetSecondsPerMB = 0.1;
// Most the check of the player load may take, as a share of the load's parse.
constexpr double kMostCheckShare = 0.5;
constexpr const char* kPlayerLoad = "rplayer.init";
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
    card["id"] = 100000 + i;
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
    card["tp"] = "tp_" + std::to_string(i % 5);
    card["might"] = 60 + i % 40;
    card["leadership"] = 50 + i % 45;
    card["wisdom"] = 40 + i % 55;
    card["attack"] = 300 + i % 311;
    card["defence"] = 150 + i % 97;
    card["speed"] = 40 + i % 50;
    for (int e = 0; e < 3; ++e) {
        card["equiped_items"][std::to_string(e + 1)] = 200000 + i * 3 + e;
    }
    card["unlock_loves"]["love_" + std::to_string(i % 60)] = 1;
    card["score"] = 500 + i % 4000;
    card["firepower"] = 900 + i % 5000;
    card["weight"] = i % 30;
    card["learn_skills"][0u] = "skill_" + std::to_string(5000 + i % 400);
    return card;
}

JsonCore::Value makeItem(int i)
{
    JsonCore::Value item;
    item["id"] = 200000 + i;
    item["key"] = "item_equip_" + std::to_string(i % 240);
    item["num"] = 1 + i % 99;
    item["sale_copper"] = 50 + i % 500;
    item["attack"] = i % 120;
    item["defence"] = i % 80;
    item["hp"] = i % 300;
    item["is_fit"] = i % 3 == 0 ? 1 : 0;
    item["rcard_id"] = i % 3 == 0 ? 100000 + i : 0;
    item["level"] = 1 + i % 20;
    item["effect"] = i % 50;
    item["next_effect"] = i % 50 + 5;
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
    // Researches the table holds, as a player's are.
    JsonCore::Value researches;
    researches["1"] = "r1_2";
    researches["2"] = "r2_1";
    data["base"]["lab_research_list"] = researches;
    // The stored reply's troops, opening bag, friendship slots and cards' and items' own ids in
    // the form the player load declares them: as stored they do not read, and the check's figure
    // would be of a reply it changes rather than of a sound one.
    data["base"]["troop"] = JsonCore::Value(JsonCore::Object());
    data["base"]["troop"]["troop_infantry"] = 3;
    data["base"]["troop"]["troop_archer"] = 1;
    data["act"]["login_bag"] = JsonCore::Value(JsonCore::Object());
    data["act"]["login_bag"]["1"]["status"] = 1;
    data["module"]["friendship"] = JsonCore::Value(JsonCore::Object());
    data["module"]["friendship"]["1"]["is_unlock"] = 1;
    data["module"]["friendship"]["1"]["card_id"] = 0;
    for (const char* section : {"cards", "items"}) {
        auto& entries = const_cast<JsonCore::Object&>(data[section].getObject());
        for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
            it->second["id"] = std::stoi(it->first);
        }
    }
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
            mission["status"] = 1;
            mission["attack_times"] = i % 5;
            JsonCore::Value& entry = data["chapters"][chapter];
            entry["key"] = chapter;
            entry["status"] = 1;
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

// The research table the player's tables hold by the player load, the stored fixture's; the
// record keeps a level for each research id in it and logs the ids outside it at each merge.
void loadResearchTable()
{
    static const bool loaded = [] {
        const tide::test::TemporaryFolder folder("harbour-reply-bench-");
        const std::string bundle = folder.path() + "/bundle/";
        std::filesystem::create_directories(bundle + "download");
        std::filesystem::create_directory_symlink(fixturePath("data"), bundle + "download/data");
        tide::TDFileUtils::purgeFileUtils();
        tide::setPlatformBundlePath(bundle);
        loadResearchSkillsTable();
        tide::TDFileUtils::purgeFileUtils();
        tide::setPlatformBundlePath("");
        return true;
    }();
    (void)loaded;
}

// The record the road merges a reply into, and the player step's callback that loads the
// player load into it, as the live record and the player step do.
class RecordRoad : public ReplyMergeTarget, public tide::TDObject {
public:
    explicit RecordRoad(PlayerRecord& record) : m_record(record) {}
    void mergeReply(const JsonCore::Value& data, const JsonCore::Value& notice) override
    {
        applyReplyChanges(m_record, data, notice);
    }
    void onPlayerInit(GameServiceResponse* response)
    {
        loadPlayerInitReply(m_record, response->getData(), response->getNotice());
    }

private:
    PlayerRecord& m_record;
};

// The declarations the road checks the replies against, made once.
void declareReplies()
{
    static const bool declared = (declareAllReplies(), true);
    (void)declared;
}

// What follows the read: the reply's members moved into the response kept for its callback,
// then dispatched as the road dispatches a reply to the player step's request: checked, merged
// into the record, then loaded by the step. False where the check found the reply unreadable.
bool dispatchToRecord(JsonCore::Value&& reply, PlayerRecord& record)
{
    declareReplies();
    auto* request = new GameServiceRequest();
    request->setName(kPlayerLoad);
    auto* road = new RecordRoad(record);
    request->setCallback(road, gameservice_selector(RecordRoad::onPlayerInit), false);
    auto* response = new GameServiceResponse();
    response->setRequest(request);
    response->getData() = std::move(reply["data"]);
    response->getNotice() = std::move(reply["notice"]);
    setReplyMergeTarget(road);
    const bool read = ReleaseService::dispatchResponse(response);
    setReplyMergeTarget(nullptr);
    response->release();
    request->release();
    road->release();
    return read;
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

// The read reply checked against the player load's declaration, as the road checks it first
// when it dispatches the reply; the copy it checks is made and freed untimed. A reply the check
// changes is not the sound reply this road is to be measured on.
void BM_ReplyCheck(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    loadResearchTable();
    declareReplies();
    JsonCore::Value read;
    read.loadFromString(replyText(megabytes));
    for (auto _ : state) {
        state.PauseTiming();
        JsonCore::Value data = read["data"];
        JsonCore::Value notice = read["notice"];
        state.ResumeTiming();
        const unsigned changed = checkReply(kPlayerLoad, data, notice);
        state.PauseTiming();
        data = JsonCore::Value();
        notice = JsonCore::Value();
        state.ResumeTiming();
        if (changed != 0) {
            state.SkipWithError(harbour::bench::formatted("the check changed %u fields of the player load: it does "
                                                          "not read as declared",
                                                          changed)
                                    .c_str());
            return;
        }
    }
    setMegabytes(state, megabytes);
}

// The check's share of the parse, each round a parse of the text then a check of what it read.
void BM_ReplyCheckShare(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::string& text = replyText(megabytes);
    loadResearchTable();
    declareReplies();
    JsonCore::Value read;
    const auto parse = [&text, &read] {
        read = JsonCore::Value();
        const double start = harbour::bench::checkShareSeconds();
        read.loadFromString(text);
        return harbour::bench::checkShareSeconds() - start;
    };
    const auto check = [&read] {
        const double start = harbour::bench::checkShareSeconds();
        const unsigned changed = checkReply(kPlayerLoad, read["data"], read["notice"]);
        return changed == 0 ? harbour::bench::checkShareSeconds() - start : -1.0;
    };
    harbour::bench::judgeCheckShare(state, "a " + std::to_string(megabytes) + " MB player load", kMostCheckShare, parse,
                                    check);
}

void BM_ReplyMerge(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    loadResearchTable();
    JsonCore::Value read;
    read.loadFromString(replyText(megabytes));
    for (auto _ : state) {
        state.PauseTiming();
        JsonCore::Value reply = read;
        state.ResumeTiming();
        PlayerRecord record;
        if (!dispatchToRecord(std::move(reply), record)) {
            state.SkipWithError("the road found the player load unreadable");
            return;
        }
        benchmark::DoNotOptimize(&record);
    }
    setMegabytes(state, megabytes);
}

// From the bytes the HTTP client hands over to the record filled, as the client goes.
void BM_ReplyWhole(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::vector<char>& bytes = replyWire(megabytes).bytes;
    loadResearchTable();
    for (auto _ : state) {
        JsonCore::Value reply;
        reply.loadFromString(decodeMessageEnvelope(std::string(bytes.begin(), bytes.end())));
        PlayerRecord record;
        if (!dispatchToRecord(std::move(reply), record)) {
            state.SkipWithError("the road found the player load unreadable");
            return;
        }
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
BENCHMARK(BM_ReplyCheck)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyCheckShare)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1);
BENCHMARK(BM_ReplyMerge)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyWhole)->Apply(atEveryReplySize);

// The cold road. The child is this program again, told by these variables which wire to read
// (a file the parent wrote) and that it is the child.
constexpr const char* kColdWireVariable = "HARBOUR_REPLY_COLD_WIRE";
constexpr const char* kColdMark = "cold reply:";
constexpr int kWarmRunsInChild = 3;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A "Vm...:" figure of this process's status, in megabytes (0 when unread).
double ownStatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, field) == 0) {
            return std::atof(line.c_str() + length) / 1024.0;
        }
    }
    return 0;
}

// One reply as the client meets it, each stage's processor time in seconds; the merge is the
// reply's dispatch (its check, the merge and the player step), and the reply, its text and the
// record are freed in the last. read: whether the road could read the reply.
struct Stages {
    bool read = true;
    double decipher = 0;
    double parse = 0;
    double merge = 0;
    double free = 0;
    double whole() const { return decipher + parse + merge + free; }
};

Stages replyRoad(const std::vector<char>& bytes)
{
    Stages stages;
    const double start = processSeconds();
    std::string text = decodeMessageEnvelope(std::string(bytes.begin(), bytes.end()));
    const double deciphered = processSeconds();
    JsonCore::Value reply;
    reply.loadFromString(text);
    std::string().swap(text);
    const double parsed = processSeconds();
    auto record = std::make_unique<PlayerRecord>();
    stages.read = dispatchToRecord(std::move(reply), *record);
    const double merged = processSeconds();
    record.reset();
    reply = JsonCore::Value();
    const double freed = processSeconds();
    stages.decipher = deciphered - start;
    stages.parse = parsed - deciphered;
    stages.merge = merged - parsed;
    stages.free = freed - merged;
    return stages;
}

// In the child: the reply once cold, then again warm, and one line for the parent.
void BM_ReplyColdChild(benchmark::State& state)
{
    std::ifstream file(getenv(kColdWireVariable), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    loadResearchTable();
    for (auto _ : state) {
        const double before = ownStatusMegabytes("VmRSS:");
        const Stages cold = replyRoad(bytes);
        if (!cold.read) {
            // No line: the parent names the child that did not report.
            state.SkipWithError("the road found the player load unreadable");
            return;
        }
        const double after = ownStatusMegabytes("VmRSS:");
        const double peak = ownStatusMegabytes("VmHWM:");
        // The general allocator keeps freed pages until asked; the run loop asks when the
        // running scene changes, as it does once the player is loaded.
        malloc_trim(0);
        const double trimmed = ownStatusMegabytes("VmRSS:");
        double warm = 0;
        for (int run = 0; run < kWarmRunsInChild; ++run) {
            const double whole = replyRoad(bytes).whole();
            warm = run == 0 || whole < warm ? whole : warm;
        }
        std::printf("%s %.6f %.6f %.6f %.6f %.6f %.3f %.3f %.3f %.3f\n", kColdMark, cold.decipher, cold.parse,
                    cold.merge, cold.free, warm, before, after, trimmed, peak);
        std::fflush(stdout);
    }
}

const bool coldChildRegistered = [] {
    if (getenv(kColdWireVariable) != nullptr) {
        benchmark::RegisterBenchmark("BM_ReplyColdChild", BM_ReplyColdChild)->Iterations(1);
    }
    return true;
}();

// The wire of each size in a file for the children, removed when this program ends.
class WireFiles {
public:
    ~WireFiles()
    {
        for (const auto& entry : m_paths) {
            unlink(entry.second.c_str());
        }
    }
    const std::string& path(int megabytes)
    {
        auto found = m_paths.find(megabytes);
        if (found != m_paths.end()) {
            return found->second;
        }
        std::string path = tide::test::temporaryRoot() + "/harbour-reply-XXXXXX";
        const int descriptor = mkstemp(path.data());
        if (descriptor >= 0) {
            const std::vector<char>& bytes = replyWire(megabytes).bytes;
            const bool written = write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            close(descriptor);
            if (!written) {
                unlink(path.c_str());
                path.clear();
            }
        } else {
            path.clear();
        }
        return m_paths.emplace(megabytes, path).first->second;
    }

private:
    std::map<int, std::string> m_paths;
};

WireFiles& wireFiles()
{
    static WireFiles files;
    return files;
}

struct ColdRun {
    bool ok = false;
    Stages cold;
    double warm = 0;
    double residentBefore = 0;
    double residentAfter = 0;
    double residentTrimmed = 0;
    double residentPeak = 0;
};

// Starts this program as the child for the wire in path and reads its line.
ColdRun runColdChild(const std::string& path)
{
    ColdRun run;
    std::string output;
    if (!harbour::bench::runChild({harbour::bench::ownProgram(), "--benchmark_filter=^BM_ReplyColdChild/",
                                   "--harbour_runs=1", "--benchmark_color=false"},
                                  {std::string(kColdWireVariable) + "=" + path}, output)) {
        return run;
    }
    const std::size_t mark = output.find(kColdMark);
    if (mark == std::string::npos) {
        return run;
    }
    run.ok = std::sscanf(output.c_str() + mark + std::strlen(kColdMark), "%lf %lf %lf %lf %lf %lf %lf %lf %lf",
                         &run.cold.decipher, &run.cold.parse, &run.cold.merge, &run.cold.free, &run.warm,
                         &run.residentBefore, &run.residentAfter, &run.residentTrimmed, &run.residentPeak) == 9;
    return run;
}

// The whole road cold, its time the child's processor time for the reply; beside it per
// megabyte the same road warm in the child and the cold run's stages, and the child's
// resident size before the reply, after it is freed (then once the general allocator has
// handed its free pages back), and at its peak.
void BM_ReplyWholeCold(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const double textMegabytes = static_cast<double>(replyText(megabytes).size()) / (1 << 20);
    const std::string& path = wireFiles().path(megabytes);
    if (path.empty()) {
        state.SkipWithError("the wire could not be written for the child");
        return;
    }
    ColdRun last;
    for (auto _ : state) {
        last = runColdChild(path);
        if (!last.ok) {
            state.SkipWithError("the cold child did not report");
            return;
        }
        state.SetIterationTime(last.cold.whole());
    }
    const double perMB = 1000.0 / textMegabytes;
    state.counters["cold_ms_per_MB"] = last.cold.whole() * perMB;
    state.counters["warm_ms_per_MB"] = last.warm * perMB;
    state.counters["decipher_ms_per_MB"] = last.cold.decipher * perMB;
    state.counters["parse_ms_per_MB"] = last.cold.parse * perMB;
    state.counters["merge_ms_per_MB"] = last.cold.merge * perMB;
    state.counters["free_ms_per_MB"] = last.cold.free * perMB;
    state.counters["resident_before_MB"] = last.residentBefore;
    state.counters["resident_after_MB"] = last.residentAfter;
    state.counters["resident_trimmed_MB"] = last.residentTrimmed;
    state.counters["resident_peak_MB"] = last.residentPeak;
}

// One child a run: each is as cold as the first.
void coldAtEveryReplySize(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    for (int megabytes : kReplySizesMB) {
        benchmark->Arg(megabytes);
    }
}

BENCHMARK(BM_ReplyWholeCold)->Apply(coldAtEveryReplySize);

const bool replyRatesDeclared = [] {
    for (int megabytes : kReplySizesMB) {
        const std::string size = std::to_string(megabytes);
        const std::string suffix = "/" + size;
        const std::string label = " of a " + size + " MB player load";
        for (const char* stage : {"Decipher", "Inflate", "Parse", "Check", "Merge"}) {
            harbour::bench::addRate(std::string(stage) + label, std::string("BM_Reply") + stage + suffix, megabytes,
                                    "MB");
        }
        harbour::bench::addRatio("check over parse" + label, "BM_ReplyCheck" + suffix, "BM_ReplyParse" + suffix);
        harbour::bench::addCheckShareGoal("a " + size + " MB player load", "BM_ReplyCheckShare" + suffix,
                                          kMostCheckShare);
        harbour::bench::addRate("whole reply" + label, "BM_ReplyWhole" + suffix, megabytes, "MB", kBudgetSecondsPerMB);
        // A fresh process each run: judged on the median.
        harbour::bench::addMedianBudget("whole reply cold" + label, "BM_ReplyWholeCold" + suffix,
                                        kBudgetSecondsPerMB * megabytes);
    }
    return true;
}();

}  // namespace
