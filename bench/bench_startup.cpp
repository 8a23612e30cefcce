// Start-up of the client next to its floor, a bare Qt Quick Controls window of the same Qt: each is
// started N times in turn, and every start is measured from just before the process is spawned
// to the first frame its window swaps (both on the monotonic clock), with the peak resident
// memory at that frame. Both programs print that mark and exit when BRINDLOW_EXIT_AFTER_FIRST_FRAME
// is set (src/app/benchProbes.h).
//
// The client starts as a user's would, with one difference it can't see: its backend and version
// document point at a local socket that accepts connections and never answers, so its requests are
// still on their way at the first frame, as they are on a real network. Both run in one throw-away
// home, warmed by a first start that is not counted (settings, database and caches exist, as on
// every start but the very first).
//
// With --previous, an earlier build of the client is started in the same rounds, so a change is
// measured against what it replaces under the same load (the machine may be shared).
//
// Usage: bench_startup --client PATH --bare PATH [--previous PATH] [--runs N] [--warmup N]
// QT_QPA_PLATFORM is "offscreen" unless the environment sets it.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "benchSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample
{
    double seconds = 0;
    double peakMiB = 0;
    std::string size;
};

using BenchSupport::monotonicNs;

// A listener that takes every connection and never answers: the client's requests wait on it.
class SilentServer
{
public:
    SilentServer()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || listen(m_fd, 64) != 0
            || getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            std::perror("bench_startup: local listener");
            std::exit(1);
        }
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_fd); }

    int port() const { return m_port; }

    // Takes and drops what the last start left behind.
    void drain()
    {
        for (int client; (client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            close(client);
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// One start of `program` with `arguments`; false when it gave no mark within 60 s.
bool startOnce(const std::string &program, const std::vector<std::string> &arguments, Sample *sample)
{
    pid_t pid = 0;
    int output = -1;
    const long long started = monotonicNs();
    const int failure = BenchSupport::spawnWithOutput(program, arguments, true, &pid, &output);
    if (failure != 0) {
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", program.c_str(), std::strerror(failure));
        return false;
    }

    std::string text;
    bool marked = false;
    const long long deadline = started + 60LL * 1000000000LL;
    while (!marked) {
        const long long left = (deadline - monotonicNs()) / 1000000;
        pollfd readable { output, POLLIN, 0 };
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        const size_t at = text.find("first-frame ");
        marked = at != std::string::npos && text.find('\n', at) != std::string::npos;
    }
    if (!marked)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    close(output);
    if (!marked) {
        std::fprintf(stderr, "bench_startup: %s gave no first frame\n", program.c_str());
        return false;
    }

    long long frameNs = 0;
    long long peakKiB = 0;
    char size[32] = {};
    if (std::sscanf(text.c_str() + text.find("first-frame "), "first-frame %lld %lld %31s", &frameNs,
                    &peakKiB, size)
        != 3)
        return false;
    sample->seconds = static_cast<double>(frameNs - started) / 1e9;
    // The mark's own reading; the kernel's figure for the whole run where the mark has none.
    sample->peakMiB = static_cast<double>(peakKiB > 0 ? peakKiB : usage.ru_maxrss) / 1024.0;
    sample->size = size;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::map<std::string, std::string> options = BenchSupport::options(argc, argv);
    const std::string client = BenchSupport::text(options, "client");
    const std::string bare = BenchSupport::text(options, "bare");
    const std::string previous = BenchSupport::text(options, "previous");
    const int runs = static_cast<int>(BenchSupport::number(options, "runs", 20, 1));
    const int warmup = static_cast<int>(BenchSupport::number(options, "warmup", 2, 0));
    if (client.empty() || bare.empty()) {
        std::fprintf(stderr,
                     "usage: %s --client PATH --bare PATH [--previous PATH] [--runs N] [--warmup N]\n",
                     argv[0]);
        return 2;
    }

    SilentServer backend;
    const std::string home = BenchSupport::makeHome("bench-startup");
    const std::string base = "http://127.0.0.1:" + std::to_string(backend.port());
    BenchSupport::useHome(home);
    setenv("BRINDLOW_API_BASE", base.c_str(), 1);
    setenv("BRINDLOW_VERSION_URL", (base + "/version.json").c_str(), 1);
    setenv("BRINDLOW_EXIT_AFTER_FIRST_FRAME", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::vector<Sample> clientRuns;
    std::vector<Sample> bareRuns;
    std::vector<Sample> previousRuns;
    std::string size = "400x900";
    // The warm-up starts tell the client's window size, which the bare window then takes.
    for (int i = 0; i < warmup; ++i) {
        Sample sample;
        if (startOnce(client, {}, &sample))
            size = sample.size;
        backend.drain();
        startOnce(bare, { "--size", size }, &sample);
        if (!previous.empty()) {
            startOnce(previous, {}, &sample);
            backend.drain();
        }
    }
    for (int i = 0; i < runs; ++i) {
        // Turns alternate which program goes first, so neither always gets the warmer machine.
        for (int turn = 0; turn < 2; ++turn) {
            const bool clientTurn = (turn == 0) == (i % 2 == 0);
            Sample sample;
            if (clientTurn ? startOnce(client, {}, &sample) : startOnce(bare, { "--size", size }, &sample))
                (clientTurn ? clientRuns : bareRuns).push_back(sample);
            backend.drain();
        }
        Sample sample;
        if (!previous.empty() && startOnce(previous, {}, &sample))
            previousRuns.push_back(sample);
        backend.drain();
    }
    BenchSupport::removeTree(home);
    if (clientRuns.empty() || bareRuns.empty()) {
        std::fprintf(stderr, "bench_startup: no complete run\n");
        return 1;
    }

    const auto column = [](const std::vector<Sample> &samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample &sample : samples)
            values.push_back(sample.*field);
        return values;
    };
    const double clientTime = BenchSupport::median(column(clientRuns, &Sample::seconds));
    const double bareTime = BenchSupport::median(column(bareRuns, &Sample::seconds));
    const double clientPeak = BenchSupport::median(column(clientRuns, &Sample::peakMiB));
    const double barePeak = BenchSupport::median(column(bareRuns, &Sample::peakMiB));
    double load[3] = {};
    getloadavg(load, 3);

    std::printf("Start-up, process start -> first frame swapped (%zu + %zu runs, window %s, platform %s, "
                "load %.1f %.1f %.1f)\n",
                clientRuns.size(), bareRuns.size(), size.c_str(), std::getenv("QT_QPA_PLATFORM"), load[0],
                load[1], load[2]);
    std::printf("%-22s %12s %12s %8s %8s\n", "median", "client", "bare window", "ratio", "goal");
    std::printf("%-22s %10.3f s %10.3f s %7.2fx %7s\n", "time to first frame", clientTime, bareTime,
                clientTime / bareTime, "<= 1.5x");
    std::printf("%-22s %8.1f MiB %8.1f MiB %7.2fx %7s\n", "peak RSS", clientPeak, barePeak,
                clientPeak / barePeak, "<= 1.5x");
    const auto range = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return std::make_pair(values.front(), values.back());
    };
    const auto [clientLow, clientHigh] = range(column(clientRuns, &Sample::seconds));
    const auto [bareLow, bareHigh] = range(column(bareRuns, &Sample::seconds));
    std::printf("%-22s %5.3f-%5.3f %5.3f-%5.3f\n", "time range (s)", clientLow, clientHigh, bareLow,
                bareHigh);
    if (!previousRuns.empty()) {
        const double previousTime = BenchSupport::median(column(previousRuns, &Sample::seconds));
        const double previousPeak = BenchSupport::median(column(previousRuns, &Sample::peakMiB));
        std::printf("previous client (%zu runs): %.3f s (%.2fx the bare window, this build %.2fx of it), "
                    "%.1f MiB (%.2fx, this build %.2fx of it)\n",
                    previousRuns.size(), previousTime, previousTime / bareTime, clientTime / previousTime,
                    previousPeak, previousPeak / barePeak, clientPeak / previousPeak);
    }
    return 0;
}
