#include "delivery/ScpCommandLine.h"

namespace lumarq {

namespace {

// A local path that starts with "-" would be read as an option, and a relative one with ":"
// before any "/" as a remote operand; "./" keeps it the same path.
std::string localOperand(const std::string& path)
{
    const std::size_t colon = path.find(':');
    const bool looksRemote = colon != std::string::npos && path.find('/') > colon;
    return !path.empty() && (path.front() == '-' || looksRemote) ? "./" + path : path;
}

// The remote folder as the program is to see it: expertSlash adds the expert mode's "/"; then
// a directory that does not end in "/" gets one, so that it always names a folder (an upload
// into a folder that is gone fails rather than making a file of that name, and a pattern does
// not run into the folder's name). An empty directory stays empty: the home directory.
std::string remoteFolder(const std::string& remoteDir, bool expertSlash)
{
    std::string dir = remoteDir;
    if (expertSlash)
        dir += '/';
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// user@host, with an IPv6 address in the brackets that scp expects (user@[::1]:dir); one
// typed with its brackets stays as it is.
std::string userAtHost(const std::string& user, const std::string& server)
{
    const bool bracketed = server.size() >= 2 && server.front() == '[' && server.back() == ']';
    const bool ipv6 = !bracketed && server.find(':') != std::string::npos;
    return user + '@' + (ipv6 ? '[' + server + ']' : server);
}

std::string optionText()
{
    std::string text;
    for (const std::string& option : scpOptions())
        text += option + ' ';
    return text;
}

}  // namespace

const std::vector<std::string>& scpOptions()
{
    static const std::vector<std::string> options{"-D", "0", "-Q", "-u", "-q"};
    return options;
}

const char* scpPattern(ScpDownload which)
{
    return which == ScpDownload::Acknowledgements ? "*.ACK" : "*.LIC";
}

ScpCommandLine scpUploadCommandLine(bool expertMode, const std::string& user, const std::string& server,
                                    const std::string& remoteDir, const std::string& requestPath)
{
    const std::string remote = userAtHost(user, server) + ':' + remoteFolder(remoteDir, expertMode && remoteDir != "/");
    const std::string source = localOperand(requestPath);

    ScpCommandLine line;
    line.arguments = scpOptions();
    line.arguments.push_back(source);
    line.arguments.push_back(remote);
    line.text = optionText() + '"' + source + "\" " + remote;
    return line;
}

ScpCommandLine scpDownloadCommandLine(bool expertMode, const std::string& user, const std::string& server,
                                      const std::string& remoteDir, const std::string& localDir,
                                      ScpDownload which)
{
    const std::string dir = remoteFolder(remoteDir, expertMode && (which == ScpDownload::Licenses || remoteDir != "/"));
    const std::string remote = userAtHost(user, server) + ':' + dir + scpPattern(which);
    const std::string destination = localOperand(localDir);

    ScpCommandLine line;
    line.arguments = scpOptions();
    line.arguments.push_back(remote);
    line.arguments.push_back(destination);
    line.text = optionText() + remote + " \"" + destination + '"';
    return line;
}

}  // namespace lumarq
