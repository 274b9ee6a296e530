// SPDX-License-Identifier: GPL-3.0-or-later
// Start to a mapped main window, the program against a bare Qt Widgets window in the same run.
//
// Each round starts bench_barewindow (bare, then with one line of text: the floor of any window
// with words in it) and then the program on a data file of the given size, each as its own
// process on a private X server (Xvfb), and takes the time from the start of the
// process to the X server's notice that its top-level window is mapped. Both the wall time and
// the processor time the process has used by then (user + system, all its threads) are taken; on
// a machine shared with other work the processor time is the steadier figure. Each figure is the
// minimum over the rounds. The program is ended with a termination signal after each round, as a
// desktop session would end it, and its data file is written afresh before the next.
//
//   bench_startup [--rounds N] [--program FILE ...] [count ...]
//
// Default: 5 rounds; 0 1000 10000 100000 memos; the program built beside this benchmark. Each
// --program adds a build to compare (an earlier commit's, say), measured in the same rounds.

#include "bench/MemoGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace pensilio;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample
{
    double wallMs = 0;
    double cpuMs = 0;
};

struct Best
{
    double wallMs = std::numeric_limits<double>::infinity();
    double cpuMs = std::numeric_limits<double>::infinity();
    void add(const Sample &s)
    {
        wallMs = std::min(wallMs, s.wallMs);
        cpuMs = std::min(cpuMs, s.cpuMs);
    }
};

// Processor time of every thread of the process, from the scheduler's own account (nanoseconds),
// finer than the clock ticks of /proc/<pid>/stat.
double processCpuMs(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = 0;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

// The argument or environment array exec and posix_spawn take.
std::vector<char *> nullTerminated(const std::vector<std::string> &strings)
{
    std::vector<char *> array;
    for (const std::string &s : strings)
        array.push_back(const_cast<char *>(s.c_str()));
    array.push_back(nullptr);
    return array;
}

pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env,
            const char *workDir)
{
    std::vector<char *> argv = nullTerminated(args);
    std::vector<char *> envp = nullTerminated(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (workDir)
        posix_spawn_file_actions_addchdir_np(&actions, workDir);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

class PrivateXServer
{
public:
    ~PrivateXServer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    // A private server, so that no other program's windows and no window manager take part.
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e)
            env.emplace_back(*e);
        m_server = spawnKeeping({"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"},
                                env, fds[1]);
        close(fds[1]);
        if (m_server <= 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_name = ":" + number;
        m_connection = xcb_connect(m_name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        const char atom[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof atom - 1, atom), nullptr);
        if (!reply)
            return false;
        m_pidAtom = reply->atom;
        free(reply);
        xcb_flush(m_connection);
        return true;
    }

    const std::string &name() const { return m_name; }

    // Waits until a top-level window of 'pid' is mapped; the sample is taken at once.
    std::optional<Sample> waitForMap(pid_t pid, Clock::time_point started)
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        const auto deadline = started + std::chrono::minutes(2);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                std::optional<Sample> sample;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    const double wall =
                        std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                    const double cpu = processCpuMs(pid);
                    if (windowPid(map->window) == static_cast<uint32_t>(pid))
                        sample = Sample{wall, cpu};
                }
                free(event);
                if (sample)
                    return sample;
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return std::nullopt;
    }

private:
    static pid_t spawnKeeping(const std::vector<std::string> &args,
                              const std::vector<std::string> &env, int keptFd)
    {
        std::vector<char *> argv = nullTerminated(args);
        std::vector<char *> envp = nullTerminated(env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        Q_UNUSED(keptFd) // inherited: pipes are not close-on-exec
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed ? -1 : pid;
    }

    uint32_t windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        uint32_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<uint32_t *>(xcb_get_property_value(reply));
        free(reply);
        return pid;
    }

    pid_t m_server = -1;
    std::string m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

std::optional<Sample> runOnce(PrivateXServer &display, const std::vector<std::string> &command,
                              const char *workDir)
{
    // Both children see the same environment: this server, no session bus of whoever runs the
    // benchmark, the X11 platform.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 || entry.rfind("WAYLAND_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display.name());
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");

    const Clock::time_point started = Clock::now();
    const pid_t pid = spawn(command, env, workDir);
    if (pid <= 0)
        return std::nullopt;
    std::optional<Sample> sample = display.waitForMap(pid, started);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return sample;
}

bool writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 5;
    std::vector<qint64> counts;
    QStringList programs;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--rounds" && i + 1 < argc)
            rounds = QByteArray(argv[++i]).toInt();
        else if (arg == "--program" && i + 1 < argc)
            programs << QFileInfo(QFile::decodeName(argv[++i])).absoluteFilePath();
        else
            counts.push_back(arg.toLongLong());
    }
    if (counts.empty())
        counts = {0, 1'000, 10'000, 100'000};

    const QString benchDir = QCoreApplication::applicationDirPath();
    const std::string bare =
        QFile::encodeName(benchDir + QStringLiteral("/bench_barewindow")).toStdString();
    programs.prepend(QDir(benchDir).absoluteFilePath(QStringLiteral("../../pensilio")));
    for (const QString &p : programs) {
        if (!QFileInfo::exists(p)) {
            std::fprintf(stderr, "no program %s\n", qPrintable(p));
            return 2;
        }
    }
    if (!QFileInfo::exists(QString::fromStdString(bare))) {
        std::fprintf(stderr, "build bench_barewindow first\n");
        return 2;
    }

    PrivateXServer display;
    if (!display.start()) {
        std::fprintf(stderr, "cannot start Xvfb\n");
        return 2;
    }

    std::printf("start to mapped window, minimum of %d rounds (ms; cpu = user + system, all "
                "threads)\n",
                rounds);
    for (int p = 0; p < programs.size(); ++p)
        std::printf("  program %d: %s\n", p, qPrintable(programs[p]));
    std::printf("%9s %4s | %9s %9s | %9s %9s | %7s %7s | %9s %7s\n", "memos", "prog",
                "bare wall", "bare cpu", "prog wall", "prog cpu", "x wall", "x cpu", "text cpu",
                "x cpu");
    bool failed = false;
    for (const qint64 count : counts) {
        const QByteArray data = bench::generateDataFile(count, RegionalSettings{});
        // Each program keeps its data file beside itself: a folder of its own holds a link to
        // (or a copy of) the program and the data file.
        std::vector<std::unique_ptr<QTemporaryDir>> folders;
        for (const QString &built : programs) {
            auto folder = std::make_unique<QTemporaryDir>(benchDir + QStringLiteral("/startup-XXXXXX"));
            const QString program = folder->filePath(QStringLiteral("pensilio"));
            if (link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) !=
                    0 &&
                !QFile::copy(built, program)) {
                std::fprintf(stderr, "cannot place the program in %s\n", qPrintable(folder->path()));
                return 2;
            }
            folders.push_back(std::move(folder));
        }

        Best bareBest, textBest;
        std::vector<Best> programBest(folders.size());
        for (int round = 0; round < rounds; ++round) {
            if (const auto s = runOnce(display, {bare}, nullptr))
                bareBest.add(*s);
            else
                failed = true;
            if (const auto s = runOnce(display, {bare, "--text"}, nullptr))
                textBest.add(*s);
            else
                failed = true;
            for (size_t p = 0; p < folders.size(); ++p) {
                const QTemporaryDir &folder = *folders[p];
                if (!writeFile(folder.filePath(QStringLiteral("Memodata.dat")), data))
                    return 2;
                const QByteArray workDir = QFile::encodeName(folder.path());
                const std::string program =
                    QFile::encodeName(folder.filePath(QStringLiteral("pensilio"))).toStdString();
                if (const auto s = runOnce(display, {program}, workDir.constData()))
                    programBest[p].add(*s);
                else
                    failed = true;
            }
        }
        for (size_t p = 0; p < folders.size(); ++p)
            std::printf("%9lld %4zu | %9.1f %9.1f | %9.1f %9.1f | %7.2f %7.2f | %9.1f %7.2f\n",
                        static_cast<long long>(count), p, bareBest.wallMs, bareBest.cpuMs,
                        programBest[p].wallMs, programBest[p].cpuMs,
                        programBest[p].wallMs / bareBest.wallMs,
                        programBest[p].cpuMs / bareBest.cpuMs, textBest.cpuMs,
                        programBest[p].cpuMs / textBest.cpuMs);
        std::fflush(stdout);
    }
    if (failed)
        std::printf("some runs did not map a window within two minutes\n");
    return failed ? 1 : 0;
}
