#pragma once
// Runs an outside program for a test: fork and exec with an argument vector, its output
// collected, and a time bound after which it is killed by its pid.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace lumarq::test {

struct ChildOptions {
    std::string workDir;                                      // empty: ours
    std::vector<std::pair<std::string, std::string>> env;     // set or replaced in its environment
    std::chrono::milliseconds timeout{std::chrono::seconds(90)};
};

struct ChildResult {
    bool started = false;
    bool timedOut = false;  // killed at the time bound
    int exitCode = -1;      // -1 when it ended by a signal
    std::string out;
    std::string err;
};

inline ChildOptions withEnvironment(std::vector<std::pair<std::string, std::string>> env)
{
    ChildOptions options;
    options.env = std::move(env);
    return options;
}

// argv[0] is a path (no PATH search).
ChildResult runChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

// The environment of this process with the given entries set or replaced, as "NAME=value".
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& env);

}  // namespace lumarq::test
