#pragma once

// What the drivers that start programs and time them (bench_startup, bench_idle) share: their
// command lines, a throw-away home for the programs, and medians. Plain POSIX and the standard
// library; the drivers link nothing of the client.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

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
