// What the client spends on a large player load, per MiB of reply text, at 1 to 8 MiB: the
// envelope deciphered, its compressed body inflated, the text read into values, the values
// checked against the request's declaration, and the reply dispatched as the road dispatches
// it (the check, the merge every reply gets, then the player step's load of every section).
// The reply is the stored player load (tests/fixtures/replies/rplayer.init.json) as it is, its
// cards, items, missions and chapters repeated until it is that long. Each stage is timed
// alone (processor time) and the whole road from the wire's bytes together; the rates at each
// size show whether it grows linearly. The whole answer from the text (parse, check, merge and
// the player step) is judged as a ratio of the parse alone measured in the same run, and the
// check is set beside the parse it follows, quiet and with the caches loaded (CheckShare.h).
//
// Those figures are of a warm process: the best of runs, each after many before it. A client
// meets its player load once per start, in a process whose memory is all fresh, so the whole
// road is also timed cold: in a child process of this program started for the one reply,
// beside the same road run again warm in that child, with the resident size (MiB) before the
// reply and after it is freed, and the cold run's stages.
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
#include <iterator>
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

constexpr int kReplySizesMiB[] = {1, 2, 4, 8};
constexpr double kBudgetSecondsPerMiB = 0.1;
// Most the whole answer (parse, check, merge and the player step's load) may take over its
// parse alone at each size of kReplySizesMiB: the median of five runs when it was set (4.38x,
// 4.15x, 3.07x and 2.77x, every entry of the grown load merged, at load averages of 1 to 14 on
// 8 processors), and a quarter more.
constexpr double kMostAnswerOverParse[] = {5.48, 5.19, 3.84, 3.46};
constexpr const char* kPlayerLoad = "rplayer.init";
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kHeaderSize = 32;

std::string fixturePath(const char* name)
{
    const char* fixtures = getenv("HARBOUR_FIXTURES");
    return std::string(fixtures != nullptr ? fixtures : HARBOUR_FIXTURES_DIR) + "/" + name;
}

// The sections of the player load a long-played account holds many entries of, each keyed by
// its own id.
constexpr const char* kRepeatedSections[] = {"cards", "items", "missions", "chapters"};

// A player-init reply of at least megabytes MiB: the stored reply as it is, its cards, items,
// missions and chapters repeated under new keys until it is that long. Each copy is a stored
// entry under its new key, its "id" (where it has one) that key; the new keys follow every stored one in byte order
// ("9" and seven digits, or the stored key and such a number), so each copy joins the end of its object.
std::string makeReplyText(int megabytes)
{
    std::ifstream file(fixturePath("replies/rplayer.init.json"), std::ios::binary);
    std::ostringstream stored;
    stored << file.rdbuf();
    JsonCore::Value reply;
    reply.loadFromString(stored.str());
    JsonCore::Value& data = reply["data"];
    struct Section {
        const char* name;
        std::vector<std::pair<std::string, JsonCore::Value>> entries;
        std::string lastKey;
    };
    std::vector<Section> sections;
    for (const char* name : kRepeatedSections) {
        Section section{name, {}, {}};
        const JsonCore::Object& entries = data[name].getObject();
        for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
            section.entries.emplace_back(it->first, it->second);
            section.lastKey = it->first;
        }
        if (!section.entries.empty()) {
            sections.push_back(std::move(section));
        }
    }
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    std::string text;
    for (int i = 0, batch = 50;;) {
        for (const int end = i + batch; i < end; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "9%07d", i);
            for (Section& section : sections) {
                const auto& [key, entry] = section.entries[static_cast<std::size_t>(i) % section.entries.size()];
                // Numeric ids stay numbers; a named key keeps its name before the number.
                const bool numeric = key.find_first_not_of("0123456789") == std::string::npos;
                JsonCore::Value copy = entry;
                // A copy is an entry of its own: an id it carries is its new key.
                if (copy.getType() == JsonCore::kObject && copy.getObject().find("id") != copy.getObject().getEnd()) {
                    copy["id"] = JsonCore::Value(std::atoi(number));
                }
                data[section.name][numeric ? std::string(number) : section.lastKey + "_" + number] = std::move(copy);
            }
        }
        std::ostringstream written;
        reply.writeToStream(written, false, false);
        text = written.str();
        if (text.size() >= target) {
            return text;
        }
        // Entries add about the same length each: the next batch should reach the target.
        const double perEntry = static_cast<double>(text.size() - stored.str().size()) / i;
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

// The reply dispatched into a fresh record, as the player step takes it; false, the benchmark
// stopped, where the road found it unreadable.
bool answered(JsonCore::Value&& reply, benchmark::State& state)
{
    PlayerRecord record;
    if (!dispatchToRecord(std::move(reply), record)) {
        state.SkipWithError("the road found the player load unreadable");
        return false;
    }
    benchmark::DoNotOptimize(&record);
    return true;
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

// The fields the check changed in the player load of a size, told once in a note: the stored
// reply is read as it is, and where it does not read as declared the figures are of a reply the
// check mends.
void noteChanged(int megabytes, unsigned changed)
{
    static std::map<int, bool> told;
    if (changed != 0 && !told[megabytes]) {
        told[megabytes] = true;
        harbour::bench::addNote(harbour::bench::formatted(
            "the check changed %u fields of the %d MiB player load (the stored reply, its entries repeated): the "
            "figures are of a reply it mends",
            changed, megabytes));
    }
}

// The read reply checked against the player load's declaration, as the road checks it first
// when it dispatches the reply; the copy it checks is made and freed untimed.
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
        noteChanged(megabytes, changed);
        state.counters["fields_changed"] = changed;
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
    const auto check = [&read, megabytes] {
        const double start = harbour::bench::checkShareSeconds();
        const unsigned changed = checkReply(kPlayerLoad, read["data"], read["notice"]);
        const double seconds = harbour::bench::checkShareSeconds() - start;
        noteChanged(megabytes, changed);
        return seconds;
    };
    harbour::bench::judgeCheckShare(state, "a " + std::to_string(megabytes) + " MiB player load", parse, check);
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
        if (!answered(std::move(reply), state)) {
            return;
        }
    }
    setMegabytes(state, megabytes);
}

// The whole answer from the reply's text: read, checked, merged and loaded by the player step,
// as the road takes it once deciphered; set beside the parse alone of the same run.
void BM_ReplyAnswer(benchmark::State& state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const std::string& text = replyText(megabytes);
    loadResearchTable();
    for (auto _ : state) {
        JsonCore::Value reply;
        reply.loadFromString(text);
        if (!answered(std::move(reply), state)) {
            return;
        }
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
        if (!answered(std::move(reply), state)) {
            return;
        }
    }
    setMegabytes(state, megabytes);
}

void atEveryReplySize(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5);
    for (int megabytes : kReplySizesMiB) {
        benchmark->Arg(megabytes);
    }
}

BENCHMARK(BM_ReplyDecipher)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyInflate)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyParse)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyCheck)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyCheckShare)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1);
BENCHMARK(BM_ReplyMerge)->Apply(atEveryReplySize);
BENCHMARK(BM_ReplyAnswer)->Apply(atEveryReplySize);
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
    const double perMiB = 1000.0 / textMegabytes;
    state.counters["cold_cpu_ms_per_MiB"] = last.cold.whole() * perMiB;
    state.counters["warm_cpu_ms_per_MiB"] = last.warm * perMiB;
    state.counters["decipher_cpu_ms_per_MiB"] = last.cold.decipher * perMiB;
    state.counters["parse_cpu_ms_per_MiB"] = last.cold.parse * perMiB;
    state.counters["merge_cpu_ms_per_MiB"] = last.cold.merge * perMiB;
    state.counters["free_cpu_ms_per_MiB"] = last.cold.free * perMiB;
    state.counters["resident_before_MiB"] = last.residentBefore;
    state.counters["resident_after_MiB"] = last.residentAfter;
    state.counters["resident_trimmed_MiB"] = last.residentTrimmed;
    state.counters["resident_peak_MiB"] = last.residentPeak;
}

// One child a run: each is as cold as the first.
void coldAtEveryReplySize(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    for (int megabytes : kReplySizesMiB) {
        benchmark->Arg(megabytes);
    }
}

BENCHMARK(BM_ReplyWholeCold)->Apply(coldAtEveryReplySize);

const bool replyRatesDeclared = [] {
    for (std::size_t at = 0; at < std::size(kReplySizesMiB); ++at) {
        const int megabytes = kReplySizesMiB[at];
        const std::string size = std::to_string(megabytes);
        const std::string suffix = "/" + size;
        const std::string label = " of a " + size + " MiB player load";
        for (const char* stage : {"Decipher", "Inflate", "Parse", "Check", "Merge"}) {
            harbour::bench::addRate(std::string(stage) + label, std::string("BM_Reply") + stage + suffix, megabytes,
                                    "MiB");
        }
        harbour::bench::addRatio("check over parse" + label, "BM_ReplyCheck" + suffix, "BM_ReplyParse" + suffix);
        harbour::bench::addCheckShareGoal("a " + size + " MiB player load", "BM_ReplyCheckShare" + suffix);
        harbour::bench::addBoundedRatio("whole answer over parse" + label, "BM_ReplyAnswer" + suffix,
                                        "BM_ReplyParse" + suffix, kMostAnswerOverParse[at]);
        harbour::bench::addRate("whole reply" + label, "BM_ReplyWhole" + suffix, megabytes, "MiB");
        // A fresh process each run: judged on the median.
        harbour::bench::addMedianBudget("whole reply cold" + label, "BM_ReplyWholeCold" + suffix,
                                        kBudgetSecondsPerMiB * megabytes, "the child's processor time");
    }
    return true;
}();

}  // namespace
