#pragma once
// Starting scp and sftp: fork and exec with an argument vector, never a shell.

#include <string>
#include <vector>

namespace scp2 {

struct ChildRun {
    bool started = false;
    int exitCode = -1;   // -1 when it ended by a signal
    std::string output;  // its standard output, when captured
};

struct ChildCommand {
    std::vector<std::string> argv;  // argv[0] is looked up on PATH
    std::string input;              // written to its standard input, which is then closed
    std::string workDir;            // empty: ours
    bool captureOutput = false;     // otherwise standard output goes to /dev/null
};

ChildRun runChild(const ChildCommand& command);

}  // namespace scp2

namespace scp2 {

// A child that is talked to while it runs: commands on its standard input, replies read line
// by line from its standard output.
class ChildSession {
public:
    ChildSession() = default;
    ~ChildSession();
    ChildSession(const ChildSession&) = delete;
    ChildSession& operator=(const ChildSession&) = delete;

    bool start(const ChildCommand& command);  // command.input and captureOutput are not used
    bool running() const { return m_pid > 0; }
    bool write(const std::string& text);
    // False at the end of its output.
    bool readLine(std::string& line);
    // Closes its input, reads what is left and waits for it: its exit code, -1 after a signal.
    int finish();

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    bool m_eof = false;
};

}  // namespace scp2
