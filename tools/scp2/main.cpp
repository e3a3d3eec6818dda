// scp2: the secure-copy program the delivery dialogs start.
//
//   scp2 [-D level] [-Q] [-q] [-u] source user@host:dir            upload one file
//   scp2 [-D level] [-Q] [-q] [-u] user@host:dir/pattern folder    download matching files
//
// An IPv6 address stands in brackets: user@[::1]:dir. The upload's dir is always a folder.
// Uploads run OpenSSH's scp in SFTP mode, downloads sftp in batch mode, both without a shell,
// with host-key checking as the ssh configuration has it (never switched off), no prompts, and
// connect and keep-alive limits, so that every run ends by itself. With -u an uploaded source
// is removed after the whole upload succeeded, and each downloaded remote file after its own
// local copy is complete and in place; a remote file that was not in the listing is never
// touched. Remote names are taken byte for byte whatever the locale: what sftp's listing
// shows escaped is looked up under the names it can stand for. The ssh client configuration
// is the user's usual one, or the file named by LUMARQ_SSH_CONFIG.

#include "Child.h"
#include "Operands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace scp2 {

namespace {

bool g_quiet = false;
mode_t g_umask = 022;

void say(const std::string& text)
{
    if (!g_quiet)
        std::fprintf(stderr, "scp2: %s\n", text.c_str());
}

std::vector<std::string> sshOptions(const Invocation& inv)
{
    std::vector<std::string> opts;
    if (inv.quiet)
        opts.push_back("-q");
    if (const char* config = std::getenv("LUMARQ_SSH_CONFIG"); config && *config) {
        opts.push_back("-F");
        opts.push_back(config);
    }
    for (const char* o : {"BatchMode=yes", "ConnectTimeout=20", "ServerAliveInterval=15", "ServerAliveCountMax=3"}) {
        opts.push_back("-o");
        opts.push_back(o);
    }
    return opts;
}

// sftp's commands read a leading "-" of an argument as a flag, quoted or not.
std::string notAFlag(const std::string& name)
{
    return !name.empty() && name.front() == '-' ? "./" + name : name;
}

std::string cdLine(const Invocation& inv)
{
    return inv.remoteDir.empty() ? std::string() : "cd " + sftpQuoted(notAFlag(inv.remoteDir)) + '\n';
}

// On disk before the remote copy may go.
bool syncToDisk(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string randomToken()
{
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

// One sftp process for a whole download, driven a command at a time. sftp in batch mode
// echoes every line it reads ("sftp> ..."), only after the command before it has ended, and
// stops at the first command that fails. So a comment line with a token nobody can guess,
// once echoed, says that everything sent before it succeeded; the end of its output instead
// says that something failed.
class SftpSession {
public:
    SftpSession(const Invocation& inv, std::string workDir) : m_inv(inv), m_workDir(std::move(workDir)) {}

    bool start()
    {
        ChildCommand command;
        command.argv = {"sftp", "-b", "-"};
        for (std::string& o : sshOptions(m_inv))
            command.argv.push_back(std::move(o));
        command.argv.push_back("--");
        command.argv.push_back(userAtHost(m_inv.remote));
        command.workDir = m_workDir;
        m_startFailed = !m_child.start(command);
        return !m_startFailed && (m_inv.remoteDir.empty() || run(cdLine(m_inv)));
    }
    bool startFailed() const { return m_startFailed; }
    bool running() const { return m_child.running(); }

    // Sends commands (each ending in a line end) and waits until all of them have succeeded;
    // false when one failed, after which the session has ended. The lines they printed, the
    // echoes of the commands excluded, go to output.
    bool run(const std::string& commands, std::vector<std::string>* output = nullptr)
    {
        const std::string sync = "# scp2 " + randomToken() + ' ' + std::to_string(++m_count);
        std::vector<std::string> echoes;
        for (std::size_t start = 0; start < commands.size();) {
            const std::size_t end = commands.find('\n', start);
            echoes.push_back("sftp> " + commands.substr(start, end - start));
            start = end + 1;
        }
        if (!m_child.write(commands + sync + '\n')) {
            m_child.finish();
            return false;
        }
        std::string line;
        while (m_child.readLine(line)) {
            if (line == "sftp> " + sync)
                return true;
            if (!echoes.empty() && line == echoes.front()) {
                echoes.erase(echoes.begin());
                continue;
            }
            if (output)
                output->push_back(line);
        }
        m_child.finish();
        return false;
    }

    void finish() { m_child.finish(); }

private:
    const Invocation& m_inv;
    std::string m_workDir;
    ChildSession m_child;
    bool m_startFailed = false;
    int m_count = 0;
};

int upload(const Invocation& inv)
{
    struct stat st {};
    if (::stat(inv.local.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        say("no such file: " + inv.local);
        return ExitLocalFile;
    }
    ChildCommand command;
    command.argv = {"scp", "-s"};
    for (std::string& o : sshOptions(inv))
        command.argv.push_back(std::move(o));
    command.argv.push_back("--");
    // A relative name with ':' in it would read as remote to scp.
    command.argv.push_back(inv.local.front() == '/' ? inv.local : "./" + inv.local);
    // The target is a folder: with the "/" scp fails when it is gone, rather than making a file
    // of its name. An empty path stays empty: the home directory.
    std::string folder = inv.remote.path;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    command.argv.push_back(userAtHost(inv.remote) + ':' + folder);
    const ChildRun run = runChild(command);
    if (!run.started) {
        say("cannot start scp");
        return ExitCannotStart;
    }
    if (run.exitCode != 0) {
        say("upload failed");
        return ExitTransferFailed;
    }
    if (inv.remove && ::unlink(inv.local.c_str()) != 0) {
        say("uploaded, but cannot remove " + inv.local + ": " + std::strerror(errno));
        return ExitRemoveFailed;
    }
    return ExitOk;
}

// sftp shows every byte that is no printable character in the locale it runs under as a
// backslash and three octal digits ("ü" under LC_ALL=C as \303\274), yet a backslash as it
// is. The listed form with those sequences decoded; the same text when it holds none.
std::string decodeListed(const std::string& line)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '3' &&
            octal(line[i + 2]) && octal(line[i + 3])) {
            out += static_cast<char>((line[i + 1] - '0') * 64 + (line[i + 2] - '0') * 8 + (line[i + 3] - '0'));
            i += 3;
        } else {
            out += line[i];
        }
    }
    return out;
}

// A plain name of a folder entry: not empty, no "." or "..", no "/" (a directory is listed
// with one at its end) and no NUL.
bool plainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The exact names of the files in the listing that match the pattern. A listed form with an
// escape sequence stands for its decoded name, for the name it spells out, or for both: each
// is looked up on its own and taken when the server shows it under that same form. False when
// the session ended meanwhile.
bool listedNames(SftpSession& session, const std::vector<std::string>& lines, const std::string& pattern,
                 std::vector<std::string>& names)
{
    std::vector<std::string> seen;
    for (std::string line : lines) {
        if (line.rfind("./", 0) == 0)
            line.erase(0, 2);
        if (!plainName(line) || std::find(seen.begin(), seen.end(), line) != seen.end())
            continue;
        seen.push_back(line);
        std::vector<std::string> candidates;
        const std::string decoded = decodeListed(line);
        if (decoded == line) {
            candidates.push_back(line);
        } else {
            for (const std::string& candidate : {decoded, line}) {
                if (!plainName(candidate))
                    continue;
                std::vector<std::string> shown;
                if (!session.run("-ls -1 " + sftpQuoted(notAFlag(candidate)) + '\n', &shown))
                    return false;
                for (std::string& s : shown)
                    if (s.rfind("./", 0) == 0)
                        s.erase(0, 2);
                if (std::find(shown.begin(), shown.end(), line) != shown.end())
                    candidates.push_back(candidate);
            }
        }
        for (const std::string& name : candidates)
            if (::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0)
                names.push_back(name);
    }
    return true;
}

int download(const Invocation& inv)
{
    struct stat st {};
    if (::stat(inv.local.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        say("no such folder: " + inv.local);
        return ExitLocalFile;
    }
    const std::string folder = inv.local.back() == '/' ? inv.local : inv.local + '/';

    // A remote folder that cannot be entered is an error; a pattern that matches nothing is not.
    SftpSession session(inv, folder);
    std::vector<std::string> listing;
    std::vector<std::string> names;
    if (!session.start() || !session.run("-ls -1 " + sftpPattern(notAFlag(inv.pattern)) + '\n', &listing) ||
        !listedNames(session, listing, inv.pattern, names)) {
        if (session.startFailed()) {
            say("cannot start sftp");
            return ExitCannotStart;
        }
        say("cannot list " + inv.remoteDir + inv.pattern);
        return ExitTransferFailed;
    }

    int result = ExitOk;
    for (const std::string& name : names) {
        // A failed command ends the session; the next file gets a new one.
        if (!session.running() && !session.start()) {
            say("cannot reconnect");
            return session.startFailed() ? ExitCannotStart : ExitTransferFailed;
        }
        // Fetched under a name of our own in the folder, put in place only when complete.
        std::string temp = folder + ".scp2-XXXXXX";
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) {
            say("cannot write into " + inv.local + ": " + std::strerror(errno));
            return ExitLocalFile;
        }
        ::close(fd);
        const std::string remoteName = sftpQuoted(notAFlag(name));
        if (!session.run("get " + remoteName + ' ' + sftpQuoted(temp.substr(folder.size())) + '\n')) {
            ::unlink(temp.c_str());
            say("cannot fetch " + name);
            result = ExitTransferFailed;
            continue;
        }
        // mkstemp made it private; the copy gets the mode of any new file of the user's.
        ::chmod(temp.c_str(), 0666 & ~g_umask);
        if (!syncToDisk(temp, O_RDONLY) || ::rename(temp.c_str(), (folder + name).c_str()) != 0 ||
            !syncToDisk(folder, O_RDONLY | O_DIRECTORY)) {
            say("cannot store " + folder + name + ": " + std::strerror(errno));
            ::unlink(temp.c_str());
            result = ExitLocalFile;
            continue;
        }
        if (inv.remove && !session.run("rm " + remoteName + '\n')) {
            say("fetched, but cannot remove the remote " + name);
            if (result == ExitOk)
                result = ExitRemoveFailed;
        }
    }
    session.finish();
    return result;
}

}  // namespace

}  // namespace scp2
int main(int argc, char** argv)
{
    using namespace scp2;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = parseCommandLine(args);
    g_quiet = parsed.invocation.quiet;
    g_umask = ::umask(0);
    ::umask(g_umask);
    if (parsed.error != ExitOk) {
        std::fprintf(stderr, "scp2: %s\n", parsed.message.c_str());
        return parsed.error;
    }
    return parsed.invocation.upload ? upload(parsed.invocation) : download(parsed.invocation);
}
