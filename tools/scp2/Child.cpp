/*
 * Runs a child process either once, from start to exit, or as a session that stays open for
 * commands and replies. Both ways fork through one helper, which joins the child's standard input
 * and output to pipes and uses a third, the status pipe, to tell a failed start from a program
 * that ran. The parent then feeds the input, reads the output and reaps the child. A session must
 * be started before it is written to or read, and finishing it leaves the object ready for another
 * start.
 */
#include "Child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace scp2 {

namespace {

// Setting fd to -1 makes a second close do nothing, so cleanup paths can close every end without
// tracking which ones were opened.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool makePipe(int fds[2])
{
    // Close-on-exec is what makes the status pipe work: a successful exec closes the child's write
    // end, and the parent reads end of file. Copies made by dup2 do not carry the flag, so
    // standard input and output outlive the exec.
    return ::pipe2(fds, O_CLOEXEC) == 0;
}

// Forks and execs command.argv with in[0] as its input and out[1] as its output (/dev/null
// when there is no out pipe); a failed chdir or exec sends errno down status[1]. The child's
// ends are closed here, and after a failed fork the parent's ends too. The pid, <0 on failure.
pid_t spawn(const ChildCommand& command, int in[2], int out[2], int status[2])
{
    // The pointers borrow the strings in command.argv. The vector is built before the fork so that
    // the child has nothing to allocate.
    std::vector<char*> argv;
    for (const std::string& a : command.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Taken before the fork: if the parent dies before prctl takes effect, no death signal comes,
    // but getppid() then no longer returns this pid.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
#ifdef __linux__
        // When scp2 is ended, its scp or sftp ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
#endif
        ::dup2(in[0], STDIN_FILENO);
        if (out[1] >= 0) {
            ::dup2(out[1], STDOUT_FILENO);
        } else {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0)
                ::dup2(null, STDOUT_FILENO);
        }
        if (!command.workDir.empty() && ::chdir(command.workDir.c_str()) != 0) {
            const int err = errno;
            (void)!::write(status[1], &err, sizeof err);
            ::_exit(127);
        }
        ::execvp(argv[0], argv.data());
        const int err = errno;
        (void)!::write(status[1], &err, sizeof err);
        ::_exit(127);
    }
    // Had the parent kept its copy of out[1] or status[1], reading the other end would never reach
    // end of file.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(status[1]);
    if (pid < 0)
        closeFd(in[1]), closeFd(out[0]), closeFd(status[0]);
    return pid;
}

// Waits for the exec to succeed (the pipe closes) or fail (errno arrives); closes the pipe.
bool execFailed(int& statusFd)
{
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(statusFd, &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    closeFd(statusFd);
    // A whole int is a reported errno, 0 bytes a successful exec. The errno value itself is not
    // passed on.
    return got == static_cast<ssize_t>(sizeof execError);
}

}  // namespace

ChildRun runChild(const ChildCommand& command)
{
    ChildRun run;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, status[2] = {-1, -1};
    // Without captureOutput both ends of out stay -1, which spawn() takes as the sign to use
    // /dev/null.
    if (!makePipe(in) || !makePipe(status) || (command.captureOutput && !makePipe(out))) {
        closeFd(in[0]), closeFd(in[1]), closeFd(status[0]), closeFd(status[1]), closeFd(out[0]), closeFd(out[1]);
        return run;
    }

    const pid_t pid = spawn(command, in, out, status);
    if (pid < 0)
        return run;

    // The batch is small; write it all, then read until the child closes its output.
    std::signal(SIGPIPE, SIG_IGN);
    // write() may accept only part: if 4096 of 10000 bytes go through, 5904 are left for the next
    // round.
    const char* p = command.input.data();
    std::size_t left = command.input.size();
    while (left > 0) {
        const ssize_t n = ::write(in[1], p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A child that reads to the end of its input would otherwise never finish, and the read below
    // would wait with it.
    closeFd(in[1]);

    if (out[0] >= 0) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            run.output.append(buf, static_cast<std::size_t>(n));
        }
        closeFd(out[0]);
    }

    const bool neverRan = execFailed(status[0]);

    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // Tested only after the wait, so that a child whose exec failed is reaped too.
    if (neverRan)
        return run;
    run.started = true;
    run.exitCode = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return run;
}

// Blocks until a running child has ended.
ChildSession::~ChildSession()
{
    finish();
}

bool ChildSession::start(const ChildCommand& command)
{
    finish();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, status[2] = {-1, -1};
    if (!makePipe(in) || !makePipe(out) || !makePipe(status)) {
        closeFd(in[0]), closeFd(in[1]), closeFd(out[0]), closeFd(out[1]), closeFd(status[0]), closeFd(status[1]);
        return false;
    }
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = spawn(command, in, out, status);
    if (pid < 0)
        return false;
    const bool neverRan = execFailed(status[0]);
    // Stored even when the exec failed, because finish() needs the pid and descriptors to reap the
    // child and close the pipes.
    m_pid = pid;
    m_in = in[1];
    m_out = out[0];
    m_buffer.clear();
    m_eof = false;
    if (neverRan) {
        finish();
        return false;
    }
    return true;
}

// True means the pipe took the whole text, not that the child has acted on it.
bool ChildSession::write(const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0 && m_in >= 0) {
        const ssize_t n = ::write(m_in, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return left == 0;
}

// Bytes past the first line end wait in m_buffer: after a read of "a\nb\nc", two calls return a
// and b, and c stays until its line end arrives.
bool ChildSession::readLine(std::string& line)
{
    for (;;) {
        const auto newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        if (m_eof || m_out < 0)
            return false;
        char buf[4096];
        const ssize_t n = ::read(m_out, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Remembered so that later calls return false without reading again; a read error
            // counts as the end too.
            m_eof = true;
            continue;  // a last line without its line end is dropped
        }
        m_buffer.append(buf, static_cast<std::size_t>(n));
    }
}

int ChildSession::finish()
{
    if (m_pid <= 0)
        return -1;
    // The order matters: closing the input tells the child that no more commands come, and
    // draining its output keeps it from blocking on a full pipe, which would leave waitpid()
    // waiting forever.
    closeFd(m_in);
    char buf[4096];
    while (m_out >= 0) {
        const ssize_t n = ::read(m_out, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            closeFd(m_out);
    }
    int wstatus = 0;
    while (::waitpid(m_pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

}  // namespace scp2
