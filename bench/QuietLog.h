#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Standard output, where the engine logs, goes nowhere while a QuietLog lives: a benchmark of a
// refused input would otherwise print its one line per iteration and bury the table.
class QuietLog {
public:
    QuietLog()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    ~QuietLog()
    {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int m_saved = -1;
};
