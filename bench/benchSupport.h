#pragma once

// What the drivers that start programs and time them (bench_startup, bench_idle) share: their
// command lines, the clock, starting a program with its output on a pipe, a throw-away home for
// the programs, and medians. Plain POSIX and the standard
// library; the drivers link nothing of the client.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace BenchSupport {

// "--name value" pairs of the command line, by name without the dashes; a last name without a
// value is left out.
inline std::map<std::string, std::string> options(int argc, char *argv[])
{
    std::map<std::string, std::string> values;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) == 0)
            values[option.substr(2)] = argv[i + 1];
    }
    return values;
}

// The option's value, or "" when it is not given.
inline std::string text(const std::map<std::string, std::string> &values, const std::string &name)
{
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
}

// The option's value as a number no smaller than `minimum`, or `fallback` when it is not given.
inline double number(const std::map<std::string, std::string> &values, const std::string &name,
                     double fallback, double minimum)
{
    const auto found = values.find(name);
    return found == values.end() ? fallback : std::max(minimum, std::atof(found->second.c_str()));
}

inline long long monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Starts `program` with `arguments` and this environment, its standard output on a pipe whose
// reading end goes to `*output`, its standard error dropped when `quiet`. Returns 0, or the
// error that kept it from starting (nothing is left open then).
inline int spawnWithOutput(const std::string &program, const std::vector<std::string> &arguments, bool quiet,
                           pid_t *pid, int *output)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv { const_cast<char *>(program.c_str()) };
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawn(pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return spawned;
    }
    *output = ends[0];
    return 0;
}

// Points the programs started next at `home` for their settings, data and caches.
inline void useHome(const std::string &home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A new empty folder under /tmp named after `name`; the driver ends when it cannot make one.
inline std::string makeHome(const std::string &name)
{
    std::string pattern = "/tmp/brindlow-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

inline void removeTree(const std::string &path)
{
    if (std::system(("rm -rf '" + path + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", path.c_str());
}

} // namespace BenchSupport
