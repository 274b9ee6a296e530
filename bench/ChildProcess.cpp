// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ChildProcess.h"

#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pensilio::bench {

ChildResult runChild(const std::vector<std::string> &args, const std::string &input)
{
    // The child reads its standard input from in and writes its standard output into out; in[1]
    // and out[0] stay with this process.
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {};
    // The timer starts before the fork, so the wall time includes the child's start-up and exec as
    // well as its work.
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    // In the child the pipe ends become descriptors 0 and 1; if execvp returns, the program could
    // not be started and the child ends with status 127.
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        // The pointers point into the strings of args, which live until exec replaces the process;
        // execvp needs the list to end in a null pointer.
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // Closing the write end after the input gives the child end of file on its standard input.
    if (!input.empty()) [[maybe_unused]]
        auto n = ::write(in[1], input.data(), input.size());
    ::close(in[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t n;
    // The output is read until the child closes its standard output (read gives 0) or read fails.
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    // wait4 waits for this one child and fills in its own resource usage, apart from the
    // benchmark's.
    int status = 0;
    struct rusage usage
    {
    };
    ::wait4(pid, &status, 0, &usage);
    result.wallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    auto toMs = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    // Seconds and microseconds become milliseconds: 1 s and 250000 µs give 1250 ms, and user and
    // system times are added.
    result.cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    result.maxRssKb = usage.ru_maxrss;
    return result;
}

} // namespace pensilio::bench
