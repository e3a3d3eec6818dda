// The secure-copy command lines of the send and get dialogs: argument vector and text form.

#include "delivery/ScpCommandLine.h"

#include <gtest/gtest.h>

namespace lumarq {
namespace {

// Pins the exact command lines that scpUploadCommandLine and scpDownloadCommandLine build, without
// starting a program. One table combines normal and expert mode with four spellings of the remote
// folder and the three runs, and checks the argument vector as well as the text form. A second
// table feeds in blanks, quotes, dashes and colons and checks the vector alone. Both tables go
// through build(), which turns a Run into the matching call and fills in a default local path; a
// last test covers the text form of local paths that get a prefix.
enum class Run { Upload, Ack, Lic };

struct LineCase {
    const char* name;
    bool expert;
    const char* remoteDir;
    Run run;
    const char* remote;  // the user@host:... argument
};

const std::string kUser = "kim";
const std::string kServer = "sftp.example";
const std::string kRequest = "/home/kim/Requests/C1_20080220120000.REQ";
// The blank makes the quotes of the text form matter: without them this path would read as two
// words, while in the vector it stays one element and carries no quotes.
const std::string kLocalDir = "/home/kim/My Acks";
// Both forms start with these five arguments. The table test spells them a second time as text, so
// a change here has to be made there as well.
const std::vector<std::string> kOptions{"-D", "0", "-Q", "-u", "-q"};

// An empty local path selects the default that suits the direction, the request file for an upload
// and the folder for a download, so an empty local path itself cannot be tested through this
// helper.
ScpCommandLine build(bool expert, const std::string& dir, Run run, const std::string& user = kUser,
                     const std::string& server = kServer, const std::string& local = {})
{
    if (run == Run::Upload)
        return scpUploadCommandLine(expert, user, server, dir, local.empty() ? kRequest : local);
    return scpDownloadCommandLine(expert, user, server, dir, local.empty() ? kLocalDir : local,
                                  run == Run::Ack ? ScpDownload::Acknowledgements : ScpDownload::Licenses);
}

class ScpCommandLineTable : public testing::TestWithParam<LineCase> {};

// The expected values are put together by hand from the case, in the order source then target: an
// upload has the local path first, a download the remote one.
TEST_P(ScpCommandLineTable, ArgumentsAndText)
{
    const LineCase& c = GetParam();
    const ScpCommandLine line = build(c.expert, c.remoteDir, c.run);
    std::vector<std::string> args = kOptions;
    std::string text = "-D 0 -Q -u -q ";
    if (c.run == Run::Upload) {
        args.push_back(kRequest);
        args.push_back(c.remote);
        // Only the local path is quoted in the text form; the remote argument stands bare in both
        // directions.
        text += '"' + kRequest + "\" " + c.remote;
    } else {
        args.push_back(c.remote);
        args.push_back(kLocalDir);
        text += std::string(c.remote) + " \"" + kLocalDir + '"';
    }
    EXPECT_EQ(line.arguments, args);
    EXPECT_EQ(line.text, text);
}

// In normal mode a slash is added only where one is lacking, so "/incoming" and "/incoming/" both
// give "/incoming/", and an empty folder adds nothing after the colon. Expert mode adds one to an
// empty folder as well, giving "/", and to "/incoming/", giving "/incoming//". Strings are
// compared exactly, so a doubled slash counts. The lambda makes the case name the test name, which
// therefore has to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScpCommandLineTable,
    testing::Values(
        LineCase{"NormalRootUpload", false, "/", Run::Upload, "kim@sftp.example:/"},
        LineCase{"NormalRootAck", false, "/", Run::Ack, "kim@sftp.example:/*.ACK"},
        LineCase{"NormalRootLic", false, "/", Run::Lic, "kim@sftp.example:/*.LIC"},
        // The target always names a folder, so that a folder that is gone is no file name.
        LineCase{"NormalDirUpload", false, "/incoming", Run::Upload, "kim@sftp.example:/incoming/"},
        LineCase{"NormalDirAck", false, "/incoming", Run::Ack, "kim@sftp.example:/incoming/*.ACK"},
        LineCase{"NormalDirLic", false, "/incoming", Run::Lic, "kim@sftp.example:/incoming/*.LIC"},
        LineCase{"NormalDirSlashUpload", false, "/incoming/", Run::Upload, "kim@sftp.example:/incoming/"},
        LineCase{"NormalDirSlashAck", false, "/incoming/", Run::Ack, "kim@sftp.example:/incoming/*.ACK"},
        LineCase{"NormalDirSlashLic", false, "/incoming/", Run::Lic, "kim@sftp.example:/incoming/*.LIC"},
        LineCase{"NormalHomeUpload", false, "", Run::Upload, "kim@sftp.example:"},
        LineCase{"NormalHomeAck", false, "", Run::Ack, "kim@sftp.example:*.ACK"},
        LineCase{"NormalHomeLic", false, "", Run::Lic, "kim@sftp.example:*.LIC"},
        LineCase{"ExpertRootUpload", true, "/", Run::Upload, "kim@sftp.example:/"},
        LineCase{"ExpertRootAck", true, "/", Run::Ack, "kim@sftp.example:/*.ACK"},
        LineCase{"ExpertRootLic", true, "/", Run::Lic, "kim@sftp.example://*.LIC"},
        LineCase{"ExpertDirUpload", true, "/incoming", Run::Upload, "kim@sftp.example:/incoming/"},
        LineCase{"ExpertDirAck", true, "/incoming", Run::Ack, "kim@sftp.example:/incoming/*.ACK"},
        LineCase{"ExpertDirLic", true, "/incoming", Run::Lic, "kim@sftp.example:/incoming/*.LIC"},
        LineCase{"ExpertDirSlashUpload", true, "/incoming/", Run::Upload, "kim@sftp.example:/incoming//"},
        LineCase{"ExpertDirSlashAck", true, "/incoming/", Run::Ack, "kim@sftp.example:/incoming//*.ACK"},
        LineCase{"ExpertDirSlashLic", true, "/incoming/", Run::Lic, "kim@sftp.example:/incoming//*.LIC"},
        LineCase{"ExpertHomeUpload", true, "", Run::Upload, "kim@sftp.example:/"},
        LineCase{"ExpertHomeAck", true, "", Run::Ack, "kim@sftp.example:/*.ACK"},
        LineCase{"ExpertHomeLic", true, "", Run::Lic, "kim@sftp.example:/*.LIC"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Entries that a command string would split or read as options stay what they are, each in
// its own argument.
struct EntryCase {
    const char* name;
    Run run;
    const char* user;
    const char* server;
    const char* local;
    // Listed in command-line order, so the local path comes first for an upload and second for a
    // download.
    std::vector<std::string> operands;  // the two arguments after the options
};

class ScpCommandLineEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(ScpCommandLineEntries, StayOneArgumentEach)
{
    const EntryCase& c = GetParam();
    // Mode and remote folder are fixed at normal and "/", so each remote operand ends in ":/" or
    // in ":/" plus the file pattern, and the differences come from the entries alone.
    const ScpCommandLine line = build(false, "/", c.run, c.user, c.server, c.local);
    std::vector<std::string> args = kOptions;
    args.insert(args.end(), c.operands.begin(), c.operands.end());
    EXPECT_EQ(line.arguments, args);
}

// The kServer.c_str() pointers stay valid because kServer is a constant that lives as long as the
// program. Two pairs show where a rule stops: "acks:2" becomes "./acks:2" but "/data/a:b" stays,
// since its slash comes before the colon, and "::1" gets brackets while "[::1]" does not get a
// second pair.
INSTANTIATE_TEST_SUITE_P(
    Entries, ScpCommandLineEntries,
    testing::Values(
        EntryCase{"BlanksAndQuotes", Run::Upload, "a b\"c", "h 'x'", "/r/My \"Req\".REQ",
                  {"/r/My \"Req\".REQ", "a b\"c@h 'x':/"}},
        EntryCase{"OptionLikeUser", Run::Ack, "-oProxyCommand=x", kServer.c_str(), "/acks",
                  {"-oProxyCommand=x@sftp.example:/*.ACK", "/acks"}},
        // A local path that would read as an option is the same path, given as ./-...
        EntryCase{"DashSource", Run::Upload, "kim", kServer.c_str(), "-rf.REQ", {"./-rf.REQ", "kim@sftp.example:/"}},
        EntryCase{"DashFolder", Run::Lic, "kim", kServer.c_str(), "-acks", {"kim@sftp.example:/*.LIC", "./-acks"}},
        // A relative folder with ":" before any "/" would read as remote.
        EntryCase{"ColonFolder", Run::Ack, "kim", kServer.c_str(), "acks:2", {"kim@sftp.example:/*.ACK", "./acks:2"}},
        EntryCase{"ColonAfterSlash", Run::Ack, "kim", kServer.c_str(), "/data/a:b", {"kim@sftp.example:/*.ACK", "/data/a:b"}},
        // An IPv6 address goes in brackets, so that its ":" do not end the host.
        EntryCase{"Ipv6Upload", Run::Upload, "kim", "::1", "/r/C1.REQ", {"/r/C1.REQ", "kim@[::1]:/"}},
        EntryCase{"Ipv6Ack", Run::Ack, "kim", "fe80::1:2", "/acks", {"kim@[fe80::1:2]:/*.ACK", "/acks"}},
        EntryCase{"Ipv6InBracketsUpload", Run::Upload, "kim", "[::1]", "/r/C1.REQ", {"/r/C1.REQ", "kim@[::1]:/"}},
        EntryCase{"Ipv6InBracketsLic", Run::Lic, "kim", "[::1]", "/acks", {"kim@[::1]:/*.LIC", "/acks"}}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// The "./" prefix has to show up in the text form too, inside the quotes, for a source file as
// well as for a target folder.
TEST(ScpCommandLineText, OptionLikeAndColonPathsGetDotSlash)
{
    EXPECT_EQ(scpUploadCommandLine(false, "kim", "h", "/", "-x.REQ").text, "-D 0 -Q -u -q \"./-x.REQ\" kim@h:/");
    EXPECT_EQ(scpDownloadCommandLine(true, "kim", "h", "/a", "-d", ScpDownload::Licenses).text,
              "-D 0 -Q -u -q kim@h:/a/*.LIC \"./-d\"");
}

}  // namespace
}  // namespace lumarq
