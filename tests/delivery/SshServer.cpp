/*
 * Runs an sshd child process for tests and writes the files a client needs to reach it. start()
 * checks its preconditions, makes the keys once, then repeats port choice, writeConfigs() and
 * launch() until sshd listens or fails for a reason other than a taken port. launch() forks and
 * reads sshd's log to learn its state. A watchdog thread then waits on m_stopWatch; stop() sets
 * m_stopping under m_mutex and joins that thread before it ends sshd. Keys, configurations and log
 * share m_dir, so an empty m_dir makes start() refuse. ScopedEnvironment stands apart and swaps
 * one environment variable.
 */
#include "SshServer.h"

#include "ChildProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace lumarq::test {

namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kKeygen = "/usr/bin/ssh-keygen";

// Gives an empty string when the file cannot be opened; launch() needs that, since it polls the
// log before sshd may have created it.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before sshd is launched to read it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Configuration files take paths in double quotes, so a temporary folder with blanks works.
std::string quoted(const std::string& path)
{
    return '"' + path + '"';
}

// Binds a TCP socket to the loopback address of the family on the port (0: any free one);
// the port bound, 0 on failure.
int bindLoopback(int family, int port)
{
    const int fd = ::socket(family, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // Large enough for either family; len then tells bind() which part of it counts.
    sockaddr_storage storage{};
    socklen_t len = 0;
    if (family == AF_INET6) {
        auto* addr = reinterpret_cast<sockaddr_in6*>(&storage);
        addr->sin6_family = AF_INET6;
        addr->sin6_addr = in6addr_loopback;
        addr->sin6_port = htons(static_cast<uint16_t>(port));
        len = sizeof *addr;
    } else {
        auto* addr = reinterpret_cast<sockaddr_in*>(&storage);
        addr->sin_family = AF_INET;
        addr->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr->sin_port = htons(static_cast<uint16_t>(port));
        len = sizeof *addr;
    }
    int bound = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), len) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &len) == 0)
        bound = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                                         : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
    ::close(fd);
    // The socket is already closed, so the number is only a candidate and not a reservation;
    // start() retries when the port is lost in between.
    return bound;
}

// A port free on 127.0.0.1, and on ::1 too when asked.
int freePort(bool ipv6)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int port = bindLoopback(AF_INET, 0);
        if (port == 0)
            return 0;
        if (!ipv6 || bindLoopback(AF_INET6, port) == port)
            return port;
    }
    return 0;
}

std::string currentUser()
{
    // The effective uid decides whose name goes into AllowUsers. A uid without a passwd entry
    // gives an empty name, which start() reports.
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : std::string();
}

}  // namespace

bool SshServer::ipv6LoopbackAvailable()
{
    // With port 0 the system picks the number, so a port already in use is not mistaken for
    // missing IPv6.
    return bindLoopback(AF_INET6, 0) != 0;
}

SshServer::SshServer(std::chrono::seconds maxLifetime)
    : m_maxLifetime(maxLifetime), m_user(currentUser())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumarq-sshd-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern names a real folder only on success;
    // otherwise m_dir stays empty.
    if (::mkdtemp(pattern.data()))
        m_dir = pattern;
}

SshServer::~SshServer()
{
    // Must come first: the watchdog uses members of this object, and sshd still writes its log
    // into the folder removed below.
    stop();
    if (!m_dir.empty()) {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
}

std::string SshServer::log() const
{
    return readFile(m_dir + "/sshd.log");
}

std::string SshServer::makeFolder(const std::string& relative) const
{
    // The argument must be relative: joining an absolute path would replace m_dir instead of
    // extending it.
    const std::filesystem::path path = std::filesystem::path(m_dir) / relative;
    std::filesystem::create_directories(path);
    return path.string();
}

std::vector<std::pair<std::string, std::string>> SshServer::clientEnvironment() const
{
    return {{kConfigVariable, clientConfig()}};
}

testing::AssertionResult SshServer::makeKeys()
{
    for (const char* name : {"host_key", "client_key"}) {
        ChildOptions options;
        options.timeout = std::chrono::seconds(30);
        const ChildResult r =
            runChild({kKeygen, "-q", "-t", "ed25519", "-N", "", "-C", name, "-f", m_dir + '/' + name}, options);
        if (!r.started || r.exitCode != 0)
            return testing::AssertionFailure() << "ssh-keygen failed for " << name << ": " << r.err;
    }
    // ssh-keygen puts the public half beside each key as NAME.pub; the client's becomes the single
    // authorized key.
    std::filesystem::copy_file(m_dir + "/client_key.pub", m_dir + "/authorized_keys",
                               std::filesystem::copy_options::overwrite_existing);
    // Set only after every step worked, so later starts keep the same host key and a failed one
    // does not count.
    m_keysMade = true;
    return testing::AssertionSuccess();
}

// Called for each attempt, because the port stands in all three files: sshd_config, known_hosts
// and ssh_config.
void SshServer::writeConfigs() const
{
    std::ostringstream server;
    server << "Port " << m_port << "\n"
           << "ListenAddress 127.0.0.1\n"
           << (m_ipv6 ? "ListenAddress ::1\n" : "")
           << "HostKey " << quoted(m_dir + "/host_key") << "\n"
           << "PidFile none\n"
           << "AuthorizedKeysFile " << quoted(m_dir + "/authorized_keys") << "\n"
           << "AuthenticationMethods publickey\n"
           << "PubkeyAuthentication yes\n"
           << "PasswordAuthentication no\n"
           << "KbdInteractiveAuthentication no\n"
           // Tests run as root on CI: key login only, as for every user.
           << "PermitRootLogin prohibit-password\n"
           << "AllowUsers " << m_user << "\n"
           << "StrictModes no\n"
           << "UsePAM no\n"
           << "PrintMotd no\n"
           << "LoginGraceTime 30\n"
           << "Subsystem sftp internal-sftp\n"
           << "LogLevel VERBOSE\n";
    writeFile(m_dir + "/sshd_config", server.str());

    // The known host: the host key as ssh names a host on a port other than 22.
    std::string hostKey = readFile(m_dir + "/host_key.pub");
    // Keeps the type and the key and drops the trailing comment: in "ssh-ed25519 KEY host_key" the
    // first blank is at 11, the search from 12 finds the second, and the text before it remains.
    hostKey = hostKey.substr(0, hostKey.find(' ', hostKey.find(' ') + 1));
    std::string knownHosts = "[127.0.0.1]:" + std::to_string(m_port) + ' ' + hostKey + '\n';
    if (m_ipv6)
        knownHosts += "[::1]:" + std::to_string(m_port) + ' ' + hostKey + '\n';
    writeFile(m_dir + "/known_hosts", knownHosts);

    std::ostringstream client;
    // Keeps the user's own agent and known hosts out of the tests, and BatchMode turns a question
    // into a failure instead of a hang.
    client << "Host *\n"
           << "  Port " << m_port << "\n"
           << "  IdentityFile " << quoted(m_dir + "/client_key") << "\n"
           << "  IdentitiesOnly yes\n"
           << "  IdentityAgent none\n"
           << "  UserKnownHostsFile " << quoted(m_dir + "/known_hosts") << "\n"
           << "  GlobalKnownHostsFile /dev/null\n"
           << "  StrictHostKeyChecking yes\n"
           << "  UpdateHostKeys no\n"
           << "  BatchMode yes\n"
           << "  LogLevel ERROR\n";
    writeFile(clientConfig(), client.str());
}

testing::AssertionResult SshServer::launch()
{
    const std::string config = m_dir + "/sshd_config";
    const std::string logFile = m_dir + "/sshd.log";
    // A log left from an earlier attempt could hold a matching ready line or "Address already in
    // use" and be taken for this one's.
    std::filesystem::remove(logFile);
    // -D keeps sshd in the foreground, so the forked pid stays the one to wait for and kill; -E
    // sends its messages to the file polled below.
    std::vector<std::string> argStrings{kSshd, "-D", "-f", config, "-E", logFile};
    // Built before fork(), so the child need not allocate memory. The pointers refer into
    // argStrings, which must not change until execv.
    std::vector<char*> args;
    for (std::string& a : argStrings)
        args.push_back(a.data());
    args.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return testing::AssertionFailure() << "fork failed: " << std::strerror(errno);
    if (pid == 0) {
#ifdef __linux__
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; the changed
        // parent pid reveals it.
        if (::getppid() != parent)
            ::_exit(127);
#endif
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execv(kSshd, args.data());
        ::_exit(127);
    }
    m_pid = pid;

    // Listening is written to the log; it is the one sign of readiness that opens no connection.
    const std::string ready = "Server listening on 127.0.0.1 port " + std::to_string(m_port);
    const std::string readyIpv6 = "Server listening on ::1 port " + std::to_string(m_port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // waitpid has reaped the child here, so m_pid is cleared before anything could signal a
        // number the system may reuse.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // The status is the raw wait status, not the exit code: exit code 1 shows as 256.
            return testing::AssertionFailure() << "sshd ended at start (status " << status << "):\n" << log();
        }
        const std::string text = log();
        if (text.find(ready) != std::string::npos && (!m_ipv6 || text.find(readyIpv6) != std::string::npos))
            return testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop();
    return testing::AssertionFailure() << "sshd did not start listening:\n" << log();
}

testing::AssertionResult SshServer::start()
{
    if (m_dir.empty())
        return testing::AssertionFailure() << "no temporary folder";
    if (m_user.empty())
        return testing::AssertionFailure() << "no user name for uid " << ::geteuid();
    if (::access(kSshd, X_OK) != 0)
        return testing::AssertionFailure() << kSshd << " is missing (Debian package openssh-server)";
    // Besides ending an earlier sshd, this joins the old watchdog: assigning a new thread to a
    // joinable m_watchdog would terminate the program.
    stop();
    // The privilege separation folder sshd insists on.
    if (::mkdir("/run/sshd", 0755) != 0 && errno != EEXIST && ::geteuid() == 0)
        return testing::AssertionFailure() << "cannot create /run/sshd: " << std::strerror(errno);
    if (!m_keysMade)
        if (testing::AssertionResult made = makeKeys(); !made)
            return made;

    testing::AssertionResult started = testing::AssertionFailure();
    // A free port can be taken by someone else before sshd binds it: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort(m_ipv6);
        if (m_port == 0)
            return testing::AssertionFailure() << "no free port on 127.0.0.1" << (m_ipv6 ? " and ::1" : "");
        writeConfigs();
        started = launch();
        if (started)
            break;
        // Only a port clash is worth another port; other failures would come back.
        if (log().find("Address already in use") == std::string::npos)
            return started;
    }
    if (!started)
        return started;

    // Still true after an earlier stop(), which would end the new watchdog at once. No lock is
    // needed, as its thread does not exist yet.
    m_stopping = false;
    m_watchdog = std::thread([this, pid = m_pid] {
        std::unique_lock lock(m_mutex);
        // wait_for gives false only when the lifetime passed without m_stopping. The kill does not
        // reap sshd, so m_pid stays set until stop() waits for it.
        if (!m_stopWatch.wait_for(lock, m_maxLifetime, [this] { return m_stopping; }))
            ::kill(pid, SIGKILL);
    });
    return testing::AssertionSuccess();
}

void SshServer::stop()
{
    // The watchdog goes first: after the join it can no longer signal a pid that the waitpid below
    // has released.
    if (m_watchdog.joinable()) {
        {
            // Under the lock, the change cannot slip between the watchdog's check and its sleep,
            // where the notification would be lost.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_stopWatch.notify_all();
        m_watchdog.join();
    }
    // Makes repeated calls harmless, and keeps -1 from kill(), where it addresses every process
    // this user may signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        // 0 means still running. An error other than EINTR means there is no child left to wait
        // for.
        if (done == m_pid || (done < 0 && errno != EINTR))
            break;
        // SIGKILL cannot be caught, so the waitpid after it may block.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : m_name(std::move(name))
{
    // The old value is copied before setenv, which may invalidate the pointer. m_hadValue tells a
    // variable set to nothing from one not set, so the destructor knows whether to restore or
    // unset.
    if (const char* old = std::getenv(m_name.c_str())) {
        m_hadValue = true;
        m_oldValue = old;
    }
    ::setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_hadValue)
        ::setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

}  // namespace lumarq::test
