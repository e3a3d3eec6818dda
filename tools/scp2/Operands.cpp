/*
 * Turns the command-line arguments into an Invocation, or into an exit code with a message, and
 * writes remote names in the form scp and sftp read. Options are taken first; then exactly two
 * operands must remain, one of them remote. The remote one is split into user, host and path
 * before each part is checked, and for a download the path is split again into folder and pattern.
 * The first problem found ends the parse.
 */
#include "Operands.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace scp2 {

namespace {

constexpr const char* kGlobChars = "*?[]";
// Characters that user configurations may pass on to a shell through %r or %h expansions.
constexpr const char* kShellChars = " \t'\"`\\$;&|<>(){}!#~";

bool hasControl(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative and count
        // as below 0x20 without the cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

bool hasAny(const std::string& s, const char* chars)
{
    return s.find_first_of(chars) != std::string::npos;
}

// user@host:path, with no "/" before the ':' (a local path may hold ':' only after a '/').
bool looksRemote(const std::string& arg)
{
    const auto colon = arg.find(':');
    if (colon == std::string::npos)
        return false;
    const auto slash = arg.find('/');
    // In "host:dir/x" the colon (4) comes before the slash (8), so it is remote; in "./a:b" the
    // slash (1) comes before the colon (3), so it is local.
    return slash == std::string::npos || slash > colon;
}

// user@host:path, or user@[address]:path for an IPv6 address, whose ":" would otherwise end
// the host; the brackets are not part of the host. An unclosed "[" stays in the host (and is
// refused there as a glob character).
bool splitRemote(const std::string& arg, RemoteOperand& remote)
{
    // looksRemote() must hold for arg: the ':' is taken as found, here and where the path is cut
    // off.
    const auto colon = arg.find(':');
    const std::string userHost = arg.substr(0, colon);
    // The last '@' before the colon divides, so "a@b@h:p" has the user "a@b" and the host "h".
    const auto at = userHost.rfind('@');
    if (at == std::string::npos)
        return false;
    remote.user = userHost.substr(0, at);
    if (at + 1 < arg.size() && arg[at + 1] == '[') {
        // For "u@[::1]:d", at is 1 and close is 6, so the host is the 3 characters from 3, "::1",
        // and the path starts at 8, "d".
        const auto close = arg.find("]:", at + 2);
        if (close != std::string::npos) {
            remote.host = arg.substr(at + 2, close - at - 2);
            remote.path = arg.substr(close + 2);
            return true;
        }
    }
    remote.host = userHost.substr(at + 1);
    remote.path = arg.substr(colon + 1);
    return true;
}

// Returns the reason for refusing name, or an empty string when it passes. Only the first hit is
// reported: "-a*" is refused for its '-', not its '*'.
std::string checkName(const std::string& what, const std::string& name)
{
    if (name.empty())
        return what + " is empty";
    if (name.front() == '-')
        return what + " starts with '-'";
    if (hasControl(name))
        return what + " holds a control character";
    if (hasAny(name, kGlobChars))
        return what + " holds a glob character";
    if (hasAny(name, kShellChars))
        return what + " holds a blank or shell character";
    return {};
}

// Starts from a fresh result, so options read before the error, such as quiet, are back at their
// defaults.
ParseResult fail(ExitCode code, std::string message)
{
    ParseResult r;
    r.error = code;
    r.message = std::move(message);
    return r;
}

bool allDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args)
{
    ParseResult result;
    Invocation& inv = result.invocation;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Steps past the "--" so that it does not count as an operand; what follows is an
            // operand even with a leading '-'.
            ++i;
            break;
        }
        // A remote operand whose user starts with '-' is an operand (and refused below), not options.
        if (arg.size() < 2 || arg.front() != '-' || looksRemote(arg))
            break;
        // Letters can share one argument: "-qu" sets both quiet and remove.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const char c = arg[k];
            if (c == 'Q') {
                // No progress indicator: there never is one.
            } else if (c == 'q') {
                inv.quiet = true;
            } else if (c == 'u') {
                inv.remove = true;
            } else if (c == 'D') {
                // The level is the rest of the argument or, if that is empty, the next one: "-uD3"
                // and "-u -D 3" read the same. It is checked for digits but not stored.
                std::string level = arg.substr(k + 1);
                if (level.empty()) {
                    if (++i >= args.size())
                        return fail(ExitUsage, "option -D needs a level");
                    level = args[i];
                }
                if (!allDigits(level))
                    return fail(ExitUsage, "option -D needs a number");
                break;
            } else {
                return fail(ExitUsage, std::string("unknown option -") + c);
            }
        }
    }

    const std::vector<std::string> operands(args.begin() + static_cast<std::ptrdiff_t>(std::min(i, args.size())),
                                            args.end());
    // Options end at the first operand, so a later "-u" counts as an operand and makes three.
    if (operands.size() != 2)
        return fail(ExitUsage, "expected a source and a destination");
    const bool firstRemote = looksRemote(operands[0]);
    const bool secondRemote = looksRemote(operands[1]);
    // Equal covers both wrong cases, two local operands and two remote ones.
    if (firstRemote == secondRemote)
        return fail(ExitUsage, "exactly one operand must be user@host:path");
    inv.upload = secondRemote;
    const std::string& remoteArg = inv.upload ? operands[1] : operands[0];
    inv.local = inv.upload ? operands[0] : operands[1];
    if (inv.local.empty())
        return fail(ExitUsage, "the local path is empty");

    if (!splitRemote(remoteArg, inv.remote))
        return fail(ExitUsage, "the remote operand has no user@");
    if (std::string why = checkName("user name", inv.remote.user); !why.empty())
        return fail(ExitRefused, why);
    if (std::string why = checkName("host", inv.remote.host); !why.empty())
        return fail(ExitRefused, why);
    const std::string& path = inv.remote.path;
    // A line end in the path would split an sftp batch command in two, since each command is one
    // line.
    if (hasControl(path))
        return fail(ExitRefused, "remote path holds a control character");

    if (inv.upload) {
        if (hasAny(path, kGlobChars))
            return fail(ExitRefused, "remote directory holds a glob character");
    } else {
        const auto slash = path.rfind('/');
        inv.remoteDir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        inv.pattern = slash == std::string::npos ? path : path.substr(slash + 1);
        if (hasAny(inv.remoteDir, kGlobChars))
            return fail(ExitRefused, "glob character outside the file pattern");
        if (inv.pattern.empty())
            return fail(ExitUsage, "the remote operand names no file pattern");
    }
    return result;
}

std::string userAtHost(const RemoteOperand& remote)
{
    // A host from splitRemote() holds ':' only if it came in brackets, so the brackets are put
    // back just for those.
    const bool ipv6 = remote.host.find(':') != std::string::npos;
    return remote.user + '@' + (ipv6 ? '[' + remote.host + ']' : remote.host);
}

std::string sftpQuoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // Inside the quotes these two would end the text or escape the next character: a"b becomes
        // "a\"b".
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string sftpPattern(const std::string& pattern)
{
    std::string out;
    for (char c : pattern) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && !std::isalnum(u) && !std::strchr(kGlobChars, c))
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace scp2
