/*
 * Runs an executable as a child process and decodes the pictures it leaves, so that tests can
 * judge a program from outside. runProgram only fills in the harbour executable; runExecutable
 * forks, sends both output streams to one file, waits up to a limit, and returns the exit status
 * with that file's text. readPng stands apart from the runs and turns a PNG file into RGBA bytes.
 */
#include "tests/app/ProgramRun.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "tests/support/FileSandbox.h"

namespace tide::test {

ProgramOutcome runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& outputPath, const std::string& workingFolder, std::chrono::seconds limit)
{
    return runExecutable(HARBOUR_PROGRAM, arguments, environment, outputPath, workingFolder, limit);
}

ProgramOutcome runExecutable(const std::string& executable, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& outputPath,
                             const std::string& workingFolder, std::chrono::seconds limit)
{
    ProgramOutcome outcome;
    // Taken before the fork so that the child can tell whether its parent died before prctl took
    // effect; the death signal would then never come.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Gone with the test: a test stopped for its time leaves no program running behind.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            _exit(126);
        }
        // Opened before chdir, so a relative output path is resolved in the test's own folder.
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) {
            _exit(126);
        }
        // The GL driver and SDL keep a little until exit; that is theirs, not ours.
        setenv("LSAN_OPTIONS", "suppressions=" HARBOUR_LSAN_SUPPRESSIONS, 1);
        for (const std::string& entry : environment) {
            // putenv keeps the pointer and makes no copy; the strings stay in place until execv
            // replaces the process.
            putenv(const_cast<char*>(entry.c_str()));
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(executable.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie stays; the status returned remains -1.
            waitpid(pid, &status, 0);
            outcome.output = FileSandbox::read(outputPath);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A death by signal is reported as shells do it: signal 11 gives 139.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.output = FileSandbox::read(outputPath);
    return outcome;
}

bool readPng(const std::string& path, Picture& picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    // The size depends on the format set above: 960x640 in RGBA takes 2457600 bytes.
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

}  // namespace tide::test
