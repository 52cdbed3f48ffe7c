// Replays stored fuzz inputs through a target without libFuzzer, so the ordinary
// sanitizer build can run every corpus as a test. Arguments are files or folders.
//
// Each input has the fuzzer's bound (HARBOUR_FUZZ_INPUT_SECONDS, from tests/fuzz/input_seconds):
// one that takes longer ends the replay with a line naming it. The bound counts this thread's
// processor time, so that the tests running beside a replay on a busy machine take none of it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void collect(const std::string& path, std::vector<std::string>& files)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        files.push_back(path);
        return;
    }
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            collect(path + "/" + name, files);
        }
    }
    closedir(dir);
}

// The line the bound writes, made before each input: a signal handler may only write it.
std::string g_pastBound;

void onPastBound(int)
{
    ssize_t written = write(STDERR_FILENO, g_pastBound.data(), g_pastBound.size());
    static_cast<void>(written);
    _exit(EXIT_FAILURE);
}

class InputBound {
public:
    InputBound()
    {
        struct sigaction action {};
        action.sa_handler = onPastBound;
        sigemptyset(&action.sa_mask);
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU;
        m_ready =
            sigaction(SIGXCPU, &action, nullptr) == 0 && timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &m_timer) == 0;
        if (!m_ready) {
            perror("the bound of each input cannot be set");
        }
    }

    bool ready() const { return m_ready; }

    void start(const std::string& file)
    {
        g_pastBound = "input " + file + " took more than " + std::to_string(HARBOUR_FUZZ_INPUT_SECONDS) +
                      " s of processor time, the bound of one fuzz input\n";
        arm(HARBOUR_FUZZ_INPUT_SECONDS);
    }

    void stop() { arm(0); }

private:
    void arm(time_t seconds)
    {
        itimerspec spec{};
        spec.it_value.tv_sec = seconds;
        timer_settime(m_timer, 0, &spec, nullptr);
    }

    timer_t m_timer{};
    bool m_ready = false;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        collect(argv[i], files);
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    InputBound bound;
    if (!bound.ready()) {
        return 1;
    }
    // As libFuzzer does, an empty input first: what a target makes once for its life (a GL
    // context, the font set) is then charged to no stored input.
    uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
    for (const std::string& file : files) {
        std::ifstream stream(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
        bound.start(file);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        bound.stop();
    }
    fprintf(stderr, "replayed %zu inputs\n", files.size());
    return 0;
}
