#include "tests/fuzz/InputBound.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

// A bound of 0 would arm no timer at all.
static_assert(HARBOUR_FUZZ_INPUT_SECONDS > 0, "tests/fuzz/input_seconds must hold a bound above 0 seconds");

namespace tide::fuzz {
namespace {

// What the handler does when it ends the process: write a line, after keeping the input's bytes
// when it has a place for them.
struct Stop {
    std::string line;
    std::string keepPath;
};

enum Phase : int { kBetweenInputs, kSetUp, kInput };

// Read by the handler, which may run on any thread: the input and its stops are set before the
// phase says an input runs, and left alone until it has ended.
std::atomic<int> g_phase{kBetweenInputs};
const uint8_t* g_data = nullptr;
size_t g_size = 0;
Stop g_pastBound;
Stop g_stopped;
const Stop g_setUpStopped{
    "the target's set-up (an empty input, outside the bound) was still running when the run was stopped from "
    "outside\n",
    std::string()};
const Stop g_stoppedBetweenInputs{"the run was stopped from outside between inputs\n", std::string()};

const std::string kBound = std::to_string(HARBOUR_FUZZ_INPUT_SECONDS) + " s of processor time";

// The processor-time clock of the thread running the inputs, and its reading when the running
// input's bound was armed: the handler stops an input only once that thread itself has spent the
// bound on it. A SIGXCPU from elsewhere (the kernel's limit on the whole process's processor
// time, counted from its start and over all its threads, or another process) is not the bound's.
clockid_t g_inputClock{};
std::atomic<long long> g_armedAtNanoseconds{0};
timer_t g_timer{};
// The clock and the thread's user and system time when the bound was armed: the line of an
// input past its bound tells where the time went (the input's own work, the kernel's on its
// behalf, or a machine stopped under it, which the thread's clock counts as well).
std::atomic<long long> g_armedAtWallNanoseconds{0};
std::atomic<long long> g_armedUserMicroseconds{0};
std::atomic<long long> g_armedSystemMicroseconds{0};

long long clockNanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void writeAll(int fd, const void* bytes, size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
}

long long microsecondsOf(const timeval& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000LL + time.tv_usec;
}

// Writes "<seconds>.<milliseconds> s" at `at`, no further than `end`; the handler may not format.
void appendSeconds(char*& at, const char* end, long long microseconds)
{
    if (microseconds < 0) {
        microseconds = 0;
    }
    char digits[32];
    int count = 0;
    long long milliseconds = microseconds / 1000;
    for (int place = 0; place < 4 || milliseconds != 0; ++place) {
        if (place == 3) {
            digits[count++] = '.';
        }
        digits[count++] = static_cast<char>('0' + milliseconds % 10);
        milliseconds /= 10;
    }
    while (count > 0 && at < end) {
        *at++ = digits[--count];
    }
    for (const char* unit = " s"; *unit != '\0' && at < end; ++unit) {
        *at++ = *unit;
    }
}

void appendText(char*& at, const char* end, const char* text)
{
    while (*text != '\0' && at < end) {
        *at++ = *text++;
    }
}

// The second line of an input past its bound: its thread's time, split, beside the clock's.
void writeWhereTheTimeWent()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    char line[256];
    char* at = line;
    const char* end = line + sizeof line;
    appendText(at, end, "its thread: ");
    appendSeconds(at, end, (clockNanoseconds(g_inputClock) - g_armedAtNanoseconds.load()) / 1000);
    appendText(at, end, " of processor time (");
    appendSeconds(at, end, microsecondsOf(usage.ru_utime) - g_armedUserMicroseconds.load());
    appendText(at, end, " user, ");
    appendSeconds(at, end, microsecondsOf(usage.ru_stime) - g_armedSystemMicroseconds.load());
    appendText(at, end, " system) in ");
    appendSeconds(at, end, (clockNanoseconds(CLOCK_MONOTONIC) - g_armedAtWallNanoseconds.load()) / 1000);
    appendText(at, end, " of the clock\n");
    writeAll(STDERR_FILENO, line, static_cast<size_t>(at - line));
}

void onStop(int signal, siginfo_t* info, void* /*context*/)
{
    const int phase = g_phase.load();
    if (signal == SIGXCPU && phase != kInput) {
        return;  // the timer went off as its input ended: that input is done
    }
    if (signal == SIGXCPU) {
        if (info == nullptr || info->si_code != SI_TIMER) {
            return;  // not the bound's timer
        }
        const long long bound = static_cast<long long>(HARBOUR_FUZZ_INPUT_SECONDS) * 1000000000LL;
        const long long used = clockNanoseconds(g_inputClock) - g_armedAtNanoseconds.load();
        if (used < bound) {
            // Early: the rest of the bound from now.
            itimerspec rest{};
            rest.it_value.tv_sec = static_cast<time_t>((bound - used) / 1000000000LL);
            rest.it_value.tv_nsec = static_cast<long>((bound - used) % 1000000000LL);
            if (rest.it_value.tv_sec == 0 && rest.it_value.tv_nsec < 1000000) {
                rest.it_value.tv_nsec = 1000000;
            }
            timer_settime(g_timer, 0, &rest, nullptr);
            return;
        }
    }
    const Stop& stop = phase == kInput   ? (signal == SIGXCPU ? g_pastBound : g_stopped)
                       : phase == kSetUp ? g_setUpStopped
                                         : g_stoppedBetweenInputs;
    if (phase == kInput && !stop.keepPath.empty()) {
        const int file = open(stop.keepPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file >= 0) {
            writeAll(file, g_data, g_size);
            close(file);
        }
    }
    writeAll(STDERR_FILENO, stop.line.data(), stop.line.size());
    if (phase == kInput && signal == SIGXCPU) {
        writeWhereTheTimeWent();
    }
    _exit(EXIT_FAILURE);
}

// The lines name the input past its bound, and the one stopped from outside, as given.
void nameInputs(const std::string& pastBound, const std::string& stopped)
{
    g_pastBound.line = "input " + pastBound + " took more than " + kBound + ", the bound of one fuzz input\n";
    g_stopped.line = "input " + stopped + " was stopped from outside while it ran, short of its bound of " + kBound +
                     ": it waits on something that does not come, or the machine is too busy\n";
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

InputBound::InputBound(const std::string& keepPrefix) : m_keepPrefix(keepPrefix)
{
    struct sigaction action {};
    action.sa_sigaction = onStop;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // The timer's signal goes to this thread, the one that runs the inputs, not to whichever
    // thread of the process happens to take it.
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGXCPU;
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    m_ready = sigaction(SIGXCPU, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0 &&
              pthread_getcpuclockid(pthread_self(), &g_inputClock) == 0 &&
              timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &m_timer) == 0;
    g_timer = m_timer;
    if (!m_ready) {
        perror("the bound of each fuzz input cannot be set");
    }
    if (!m_keepPrefix.empty()) {
        // The same two places for every input: the lines are made once, not for each input.
        g_pastBound.keepPath = m_keepPrefix + "timeout";
        g_stopped.keepPath = m_keepPrefix + "hang";
        nameInputs(g_pastBound.keepPath, g_stopped.keepPath);
    }
}

int InputBound::seconds()
{
    return HARBOUR_FUZZ_INPUT_SECONDS;
}

void InputBound::setUp(FuzzTarget target)
{
    uint8_t none = 0;
    g_phase.store(kSetUp);
    target(&none, 0);
    g_phase.store(kBetweenInputs);
}

int InputBound::run(FuzzTarget target, const uint8_t* data, size_t size, const std::string& file, double* used)
{
    if (m_keepPrefix.empty()) {
        const std::string name = file.empty() ? "(unnamed)" : file;
        nameInputs(name, name);
    }
    g_data = data;
    g_size = size;
    const double start = used != nullptr ? threadSeconds() : 0;
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    g_armedUserMicroseconds.store(microsecondsOf(usage.ru_utime));
    g_armedSystemMicroseconds.store(microsecondsOf(usage.ru_stime));
    g_armedAtWallNanoseconds.store(clockNanoseconds(CLOCK_MONOTONIC));
    g_armedAtNanoseconds.store(clockNanoseconds(g_inputClock));
    g_phase.store(kInput);
    arm(seconds());
    const int result = target(data, size);
    arm(0);
    g_phase.store(kBetweenInputs);
    if (used != nullptr) {
        *used = threadSeconds() - start;
    }
    return result;
}

void InputBound::arm(time_t seconds)
{
    itimerspec spec{};
    spec.it_value.tv_sec = seconds;
    timer_settime(m_timer, 0, &spec, nullptr);
}

}  // namespace tide::fuzz
