#pragma once
// The secure-copy program's command lines for sending a request and fetching acknowledgement
// files, plain C++. Each comes as the argument vector the program is started with (no shell
// ever sees it, so a blank, a quote or a "-" in an entry cannot change what the program does)
// and as the same command line in its written text form, where double quotes mark the one
// argument that the local path is. A server that is an IPv6 address ("::1") goes in brackets,
// as user@[::1]:dir; one typed in brackets ("[::1]") stays as it is.

#include <string>
#include <vector>

namespace lumarq {

struct ScpCommandLine {
    std::vector<std::string> arguments;  // everything after the program name
    std::string text;                    // the written form of the same command line
};

// The two downloads of the get dialog, in the order they run.
enum class ScpDownload {
    Acknowledgements,  // "*.ACK"
    Licenses,          // "*.LIC"
};

// The options every run starts with.
const std::vector<std::string>& scpOptions();

// "*.ACK" or "*.LIC".
const char* scpPattern(ScpDownload which);

// Upload of requestPath into remoteDir on server. In expert mode a "/" follows remoteDir
// unless it is exactly "/". Then, when the directory is not empty and does not end in "/", a
// "/" makes it name a folder, so that a folder that is gone fails the upload; an empty
// directory stays empty (the home directory).
ScpCommandLine scpUploadCommandLine(bool expertMode, const std::string& user, const std::string& server,
                                    const std::string& remoteDir, const std::string& requestPath);

// Download of the files matching which's pattern in remoteDir on server into localDir.
// Expert mode adds a "/" after remoteDir: for the acknowledgements unless remoteDir is exactly
// "/", for the licenses always. Then, when the directory part is not empty and does not end in
// "/", a "/" separates it from the pattern; an empty directory stays empty (the home directory).
ScpCommandLine scpDownloadCommandLine(bool expertMode, const std::string& user, const std::string& server,
                                      const std::string& remoteDir, const std::string& localDir,
                                      ScpDownload which);

}  // namespace lumarq
