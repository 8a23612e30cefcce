// What a window at rest costs: the client on its connection page (signed out, nothing happening)
// next to its floor, the bare Qt Quick Controls window of bareWindow/, started side by side on one
// X display, under both of Qt Quick's renderers here: OpenGL (through Mesa's software rasteriser on
// a machine without a graphics card) and Qt's software renderer (QT_QUICK_BACKEND=software).
//
// Each run starts both programs and lets them settle, then takes their CPU time (all threads, from
// /proc/PID/stat) and the frames their windows swapped (src/app/benchProbes.h) over a fixed span while
// shown; then unmaps both windows, as the window system does when a window is minimised or closed
// to the tray, and takes the same over a second span. The figures are medians of the runs.
//
// The client talks to the demo backend (tools/fake-backend) on loopback, so that its version gate
// opens and it comes to rest on the signed-out connection page, in a throw-away home.
//
// Usage: bench_idle --client PATH --bare PATH --backend PATH [--runs N] [--span SECONDS]
//                   [--settle SECONDS]
// Needs an X display (DISPLAY; bench/run.sh starts one) and xdotool to unmap the windows.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "benchSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long monotonicMs()
{
    return BenchSupport::monotonicNs() / 1000000;
}

// A started program and what it has said so far: the last "frame N" line of its frame count.
struct Child
{
    pid_t pid = 0;
    int output = -1;
    std::string pending;
    unsigned long long frames = 0;
};

Child spawnChild(const std::string &program, const std::vector<std::string> &arguments, bool quiet)
{
    Child child;
    const int failure = BenchSupport::spawnWithOutput(program, arguments, quiet, &child.pid, &child.output);
    if (failure != 0) {
        std::fprintf(stderr, "bench_idle: cannot start %s: %s\n", program.c_str(), std::strerror(failure));
        std::exit(1);
    }
    return child;
}

void stopChild(Child *child)
{
    if (child->pid <= 0)
        return;
    kill(child->pid, SIGTERM);
    int status = 0;
    waitpid(child->pid, &status, 0);
    close(child->output);
    child->pid = 0;
}

// Reads what the children print for `ms` milliseconds, keeping each one's last frame count.
void pump(std::vector<Child *> children, long long ms)
{
    const long long deadline = monotonicMs() + ms;
    for (long long left = ms; left > 0; left = deadline - monotonicMs()) {
        std::vector<pollfd> fds;
        for (Child *child : children)
            fds.push_back({ child->output, POLLIN, 0 });
        if (poll(fds.data(), fds.size(), static_cast<int>(left)) <= 0)
            continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                // The program has gone: nothing more to read from it.
                children.erase(children.begin() + static_cast<long>(i));
                break;
            }
            Child *child = children[i];
            child->pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = child->pending.find('\n')) != std::string::npos) {
                unsigned long long frames = 0;
                if (std::sscanf(child->pending.c_str(), "frame %llu", &frames) == 1)
                    child->frames = frames;
                child->pending.erase(0, end + 1);
            }
        }
        if (children.empty())
            return;
    }
}

// CPU time of every thread of the process so far, in seconds.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t afterName = text.rfind(')');
    if (afterName == std::string::npos)
        return 0;
    // Fields after the name, from the state (field 3): utime and stime are fields 14 and 15.
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::stoull(field);
        else if (index == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string commandOutput(const std::string &command)
{
    std::string text;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// Unmaps every mapped top-level window of the process; false when it has none.
bool unmapWindows(pid_t pid)
{
    const std::string windows
        = commandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    std::istringstream ids(windows);
    bool any = false;
    for (std::string id; ids >> id;) {
        any = true;
        if (std::system(("xdotool windowunmap --sync " + id).c_str()) != 0)
            std::fprintf(stderr, "bench_idle: could not unmap window %s\n", id.c_str());
    }
    return any;
}

int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        std::perror("bench_idle: free port");
        std::exit(1);
    }
    close(fd);
    return ntohs(address.sin_port);
}

bool accepting(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// One program's figures over one span.
struct Span
{
    double cpuPercent = 0;
    double framesPerSecond = 0;
};

struct Reading
{
    double cpu = 0;
    unsigned long long frames = 0;
    long long atMs = 0;
};

Reading read(const Child &child)
{
    return { cpuSeconds(child.pid), child.frames, monotonicMs() };
}

Span between(const Reading &from, const Reading &to)
{
    const double seconds = static_cast<double>(to.atMs - from.atMs) / 1000.0;
    return { 100.0 * (to.cpu - from.cpu) / seconds, static_cast<double>(to.frames - from.frames) / seconds };
}

// The figures of one renderer: per state ("shown", "hidden") and program, one Span per run.
struct Series
{
    std::vector<Span> clientShown, bareShown, clientHidden, bareHidden;
};

void runOnce(const std::string &client, const std::string &bare, double span, double settle, Series *series)
{
    const std::string home = BenchSupport::makeHome("bench-idle");
    BenchSupport::useHome(home);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);

    Child clientChild = spawnChild(client, {}, true);
    // Beside the client, not over it: neither window hides any part of the other.
    Child bareChild = spawnChild(bare, { "-qwindowgeometry", "+440+0" }, true);
    const std::vector<Child *> both { &clientChild, &bareChild };
    pump(both, static_cast<long long>(settle * 1000));
    if (clientChild.frames == 0 || bareChild.frames == 0)
        std::fprintf(stderr, "bench_idle: a window drew nothing while settling (client %llu, bare %llu)\n",
                     clientChild.frames, bareChild.frames);

    Reading clientFrom = read(clientChild);
    Reading bareFrom = read(bareChild);
    pump(both, static_cast<long long>(span * 1000));
    series->clientShown.push_back(between(clientFrom, read(clientChild)));
    series->bareShown.push_back(between(bareFrom, read(bareChild)));

    if (!unmapWindows(clientChild.pid) || !unmapWindows(bareChild.pid))
        std::fprintf(stderr, "bench_idle: a window could not be found to unmap\n");
    // The last frames in flight and the programs' answer to the unmap.
    pump(both, 2000);
    clientFrom = read(clientChild);
    bareFrom = read(bareChild);
    pump(both, static_cast<long long>(span * 1000));
    series->clientHidden.push_back(between(clientFrom, read(clientChild)));
    series->bareHidden.push_back(between(bareFrom, read(bareChild)));

    stopChild(&clientChild);
    stopChild(&bareChild);
    BenchSupport::removeTree(home);
}

double medianOf(const std::vector<Span> &spans, double Span::*field)
{
    std::vector<double> values;
    for (const Span &span : spans)
        values.push_back(span.*field);
    return BenchSupport::median(values);
}

void printRow(const char *renderer, const char *state, const std::vector<Span> &client,
              const std::vector<Span> &bare, const char *goal)
{
    const double clientCpu = medianOf(client, &Span::cpuPercent);
    const double bareCpu = medianOf(bare, &Span::cpuPercent);
    char ratio[32] = "-";
    // A window that draws nothing costs next to nothing: a ratio to that says little.
    if (bareCpu >= 0.05)
        std::snprintf(ratio, sizeof ratio, "%.2fx", clientCpu / bareCpu);
    std::printf("%-10s %-7s %9.2f %% %9.1f %9.2f %% %9.1f %+9.2f %7s %9s\n", renderer, state, clientCpu,
                medianOf(client, &Span::framesPerSecond), bareCpu, medianOf(bare, &Span::framesPerSecond),
                clientCpu - bareCpu, ratio, goal);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::map<std::string, std::string> options = BenchSupport::options(argc, argv);
    const std::string client = BenchSupport::text(options, "client");
    const std::string bare = BenchSupport::text(options, "bare");
    const std::string backend = BenchSupport::text(options, "backend");
    const int runs = static_cast<int>(BenchSupport::number(options, "runs", 3, 1));
    const double span = BenchSupport::number(options, "span", 20, 1);
    const double settle = BenchSupport::number(options, "settle", 6, 1);
    if (client.empty() || bare.empty() || backend.empty()) {
        std::fprintf(
            stderr, "usage: %s --client PATH --bare PATH --backend PATH [--runs N] [--span S] [--settle S]\n",
            argv[0]);
        return 2;
    }
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display || std::system("command -v xdotool >/dev/null") != 0) {
        std::fprintf(stderr, "bench_idle: needs an X display (DISPLAY) and xdotool\n");
        return 2;
    }

    const int port = freePort();
    Child backendChild = spawnChild(backend, { "--port", std::to_string(port) }, true);
    for (int i = 0; i < 100 && !accepting(port); ++i)
        pump({ &backendChild }, 50);
    if (!accepting(port)) {
        std::fprintf(stderr, "bench_idle: the demo backend did not start\n");
        stopChild(&backendChild);
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    setenv("BRINDLOW_API_BASE", base.c_str(), 1);
    setenv("BRINDLOW_VERSION_URL", (base + "/gh/tarnhollow/minsupver@main/brindlow.json").c_str(), 1);
    setenv("BRINDLOW_REPORT_FRAMES", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    struct Renderer
    {
        const char *name;
        const char *backendName; // QT_QUICK_BACKEND, or null for the default
        const char *shownGoal;
        Series series;
    };
    std::vector<Renderer> renderers { { "opengl", nullptr, "<= 15 %", {} },
                                      { "software", "software", "<= 10 %", {} } };
    for (int run = 0; run < runs; ++run) {
        for (Renderer &renderer : renderers) {
            if (renderer.backendName)
                setenv("QT_QUICK_BACKEND", renderer.backendName, 1);
            else
                unsetenv("QT_QUICK_BACKEND");
            runOnce(client, bare, span, settle, &renderer.series);
        }
    }
    stopChild(&backendChild);

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("Idle, a window at rest (%d runs of %.0f s per state, display %s, load %.1f %.1f %.1f on %ld "
                "cores)\n",
                runs, span, display, load[0], load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-10s %-7s %11s %9s %11s %9s %9s %7s %9s\n", "renderer", "window", "client CPU", "frames/s",
                "bare CPU", "frames/s", "diff pts", "ratio", "goal");
    for (const Renderer &renderer : renderers) {
        printRow(renderer.name, "shown", renderer.series.clientShown, renderer.series.bareShown,
                 renderer.shownGoal);
        printRow(renderer.name, "hidden", renderer.series.clientHidden, renderer.series.bareHidden,
                 "<= 0.2 %");
    }
    return 0;
}
