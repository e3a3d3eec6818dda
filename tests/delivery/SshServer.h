#pragma once
// A real OpenSSH server on 127.0.0.1 (and on request ::1) for tests, with everything it needs in a throwaway folder:
// host and client keys made with ssh-keygen, its sshd_config (this user only, that client key
// only, the server's own SFTP), its log, and a client configuration for ssh, scp and sftp
// (identity, known host key, port, no prompts). Programs that start scp2 find the client
// configuration through LUMARQ_SSH_CONFIG: pass clientEnvironment() to a child, or hold a
// ScopedEnvironment while code under test starts scp2 itself.
//
// sshd runs as our child in the foreground; stop() and the destructor end it by its pid, a
// watchdog ends it after maxLifetime, and it is killed with us if this process dies first.
//
//   lumarq::test::SshServer server;
//   ASSERT_TRUE(server.start());
//   const std::string remote = server.makeFolder("incoming");
//   ... server.user() + "@" + server.host() + ":" + remote ...

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>

namespace lumarq::test {

class SshServer {
public:
    static constexpr const char* kConfigVariable = "LUMARQ_SSH_CONFIG";

    explicit SshServer(std::chrono::seconds maxLifetime = std::chrono::seconds(600));
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // Whether this machine has IPv6 on its loopback, so that a server can listen on ::1.
    static bool ipv6LoopbackAvailable();
    // Before start(): listen on ::1 too, on the same port and with the same host key.
    void listenOnIpv6Too() { m_ipv6 = true; }

    // Makes the keys and configurations (the first time) and starts sshd on a free port;
    // succeeds once it listens. A failure carries the reason and sshd's log.
    testing::AssertionResult start();
    // Ends sshd by its pid (SIGTERM, then SIGKILL) and waits for it. Files stay until destruction.
    void stop();
    bool isRunning() const { return m_pid > 0; }

    std::string host() const { return "127.0.0.1"; }
    std::string ipv6Host() const { return "::1"; }  // with listenOnIpv6Too()
    int port() const { return m_port; }
    std::string user() const { return m_user; }        // the user running the tests
    const std::string& dir() const { return m_dir; }    // the throwaway folder, removed at destruction
    std::string clientConfig() const { return m_dir + "/ssh_config"; }
    std::string log() const;                            // sshd's log so far

    // Creates dir()/relative with its parents; its full path. Serves as a remote folder.
    std::string makeFolder(const std::string& relative) const;

    // {kConfigVariable, clientConfig()}, for ChildOptions::env.
    std::vector<std::pair<std::string, std::string>> clientEnvironment() const;

private:
    testing::AssertionResult makeKeys();
    void writeConfigs() const;
    testing::AssertionResult launch();

    std::chrono::seconds m_maxLifetime;
    std::string m_dir;
    std::string m_user;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_keysMade = false;
    bool m_ipv6 = false;

    std::mutex m_mutex;
    std::condition_variable m_stopWatch;
    bool m_stopping = false;
    std::thread m_watchdog;
};

// Sets an environment variable for its lifetime and restores the previous state afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_hadValue = false;
    std::string m_oldValue;
};

}  // namespace lumarq::test
