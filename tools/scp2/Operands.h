#pragma once
// Reading scp2's command line: the options, the two operands and which of them is remote.
// Everything that would let an operand act as an option, reach a shell or widen a glob is
// refused here, before anything runs.

#include <string>
#include <vector>

namespace scp2 {

enum ExitCode {
    ExitOk = 0,
    ExitTransferFailed = 1,   // the connection or a copy failed
    ExitUsage = 2,            // options or operands not understood
    ExitRefused = 3,          // a user, host or remote path that is refused
    ExitLocalFile = 4,        // the local source or destination is not usable
    ExitRemoveFailed = 5,     // copied, but a source could not be removed
    ExitCannotStart = 6,      // scp or sftp could not be started
};

struct RemoteOperand {
    std::string user;
    std::string host;  // an IPv6 address without its brackets
    std::string path;  // everything after the host's ':'
};

struct Invocation {
    bool remove = false;  // -u
    bool quiet = false;   // -q
    bool upload = false;
    std::string local;    // the source of an upload, the folder of a download
    RemoteOperand remote;
    // Download only: remote.path split at its last "/".
    std::string remoteDir;  // "" (home) or ending in "/"
    std::string pattern;
};

struct ParseResult {
    Invocation invocation;
    ExitCode error = ExitOk;
    std::string message;
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

// user@host as scp and sftp take it: an IPv6 address in brackets (user@[::1]).
std::string userAtHost(const RemoteOperand& remote);

// The text as one argument of an sftp batch command: in double quotes, glob characters literal.
std::string sftpQuoted(const std::string& text);
// A glob pattern for an sftp batch command: glob characters stay active, everything else literal.
std::string sftpPattern(const std::string& pattern);

}  // namespace scp2
