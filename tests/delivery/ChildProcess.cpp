/*
 * Starts a program with fork and execve, gathers what it writes and reaps it. runChild builds the
 * argument and environment arrays first, the latter through environmentWith, then drains both
 * pipes with poll until each has ended, and waits for the exit after that. One deadline spans the
 * reading and the waiting; once it passes, the child gets SIGKILL and is still waited for, so that
 * no zombie stays.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace lumarq::test {

// An inherited entry is dropped when its name is given, and the pairs follow at the end: HOME=/a
// with {HOME, /b} leaves just HOME=/b.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& env)
{
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& [n, v] : env)
            replaced = replaced || n == name;
        if (!replaced)
            result.push_back(entry);
    }
    for (const auto& [n, v] : env)
        result.push_back(n + '=' + v);
    return result;
}

ChildResult runChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    using Clock = std::chrono::steady_clock;
    ChildResult result;
    if (argv.empty())
        return result;

    // Everything the child needs is built before fork: it only calls async-signal-safe functions.
    std::vector<std::string> envStrings = environmentWith(options.env);
    // These pointers lead into the strings above, which must therefore stay unchanged until execve
    // has read them.
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = argv;
    std::vector<char*> args;
    for (std::string& a : argStrings)
        args.push_back(a.data());
    args.push_back(nullptr);

    // Close-on-exec removes these descriptors in the new program, while the copies dup2 puts on 1
    // and 2 stay open.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]), ::close(out[1]);
        return result;
    }
    // Read before the fork: a parent that dies before prctl takes effect sends no signal, and the
    // changed parent pid shows it.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
#endif
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0)
            ::_exit(126);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]), ::close(err[0]);
        return result;
    }
    result.started = true;

    const auto deadline = Clock::now() + options.timeout;
    auto remainingMs = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // A pipe ends when its last writer closes, so the parent had to drop its write ends first;
    // reading both at once keeps the child from blocking on a full one.
    int open = 2;
    while (open > 0 && !result.timedOut) {
        const int ready = ::poll(fds, 2, remainingMs());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            result.timedOut = true;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips a negative descriptor.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);

    int status = 0;
    if (result.timedOut)
        ::kill(pid, SIGKILL);
    // The child may close its output and run on, so the exit is polled every 10 ms against the
    // same deadline.
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return result;
        }
        if (!result.timedOut && remainingMs() == 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace lumarq::test
