// scp2, the secure-copy stand-in, as a real process: against a real sshd for the transfers,
// and with recording stand-ins for scp and sftp on PATH for what it refuses before running
// anything.

#include "ChildProcess.h"
#include "RecordingPrograms.h"
#include "SshServer.h"
#include "delivery/ScpCommandLine.h"

#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace lumarq::test {
namespace {

namespace fs = std::filesystem;

// A full path, as runChild does not search PATH.
const std::string kScp2 = std::string(LUMARQ_BINARY_DIR) + "/bin/scp2";

// A file that cannot be opened reads as an empty string, so comparing with expected bytes that are
// not empty also fails when the file is missing.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next step starts a process that reads them.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A set, because directory order is not defined. Folders are listed as well as files, which the
// tests with a folder named *.ACK count on.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Bytes that a text-mode or re-encoding copy would change.
std::string requestBytes(const std::string& tag)
{
    // The explicit length keeps the leading NUL, at which a plain literal would end. 9 covers the
    // eight bytes written here and the literal's own terminating NUL.
    return "<?xml version=\"1.0\"?>\r\n<SubscriptionNotification id=\"" + tag + "\">\r\n" +
           std::string("\0\x01\xff\xfe \xc3\xa9\n", 9) + "</SubscriptionNotification>\r\n";
}

// ---- Against a real sshd ---------------------------------------------------------------------

class Scp2Sshd : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing program or server shows
    // up as its own message and not as a failed transfer.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kScp2)) << "build the target scp2 first";
        ASSERT_TRUE(m_local.isValid());
        ASSERT_TRUE(server.start());
    }

    // Runs in the local folder, so whatever it might make by mistake lands there.
    ChildResult scp2(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv{kScp2};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildOptions options = withEnvironment(server.clientEnvironment());
        options.workDir = local();
        return runChild(argv, options);
    }

    // Without a name this is the folder itself with a "/" at its end, since joining an empty path
    // adds the separator.
    std::string local(const std::string& name = {}) const { return (fs::path(m_local.path().toStdString()) / name).string(); }

    SshServer server;
    QTemporaryDir m_local;
};

// The request file goes into the remote folder with the same bytes, and with -u the local
// copy is gone.
struct UploadCase {
    const char* name;
    bool expert;
    const char* dirSuffix;  // after the remote folder's path
};

// One run per mode, each with its own server and local folder from the base fixture.
class Scp2Upload : public Scp2Sshd, public testing::WithParamInterface<UploadCase> {};

TEST_P(Scp2Upload, SameBytesArriveAndLocalCopyIsGone)
{
    const UploadCase& c = GetParam();
    // Blanks and quotes in the remote folder, and a blank in the file name below, show whether a
    // name passes every layer as one piece.
    const std::string incoming = server.makeFolder("in \"coming\"");
    const std::string request = local("C1 20080220120000.REQ");
    const std::string bytes = requestBytes(c.name);
    writeBytes(request, bytes);

    // The arguments come from the same builder whose result the other tests use, so builder and
    // program are checked together.
    const ScpCommandLine line = scpUploadCommandLine(c.expert, server.user(), server.host(), incoming + c.dirSuffix, request);
    const ChildResult r = scp2(line.arguments);

    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readBytes(fs::path(incoming) / "C1 20080220120000.REQ"), bytes);
    // Removal is checked together with the arrived bytes: the source may go only after the copy is
    // complete.
    EXPECT_FALSE(fs::exists(request));
}

// The remote folder is given both without and with its final "/", which must lead to the same
// place.
INSTANTIATE_TEST_SUITE_P(Modes, Scp2Upload,
                         testing::Values(UploadCase{"Normal", false, ""}, UploadCase{"NormalSlash", false, "/"},
                                         UploadCase{"Expert", true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The remote folder does not exist, so the transfer fails; with the removal option on, the local
// file is then the only copy and has to stay.
TEST_F(Scp2Sshd, FailedUploadKeepsTheSource)
{
    const std::string request = local("C1.REQ");
    writeBytes(request, requestBytes("kept"));
    // Expert mode's "/" makes a folder that does not exist an error rather than a file name.
    const ScpCommandLine line =
        scpUploadCommandLine(true, server.user(), server.host(), server.dir() + "/missing", request);
    const ChildResult r = scp2(line.arguments);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(readBytes(request), requestBytes("kept"));
}

// The upload's target is a folder also when given without its "/": one that is gone fails.
TEST_F(Scp2Sshd, UploadIntoAFolderThatIsGoneFailsAndMakesNoFileOfItsName)
{
    const std::string request = local("C1.REQ");
    writeBytes(request, requestBytes("kept"));
    const std::string gone = server.dir() + "/nope";
    // Written out by hand so that the target has no "/" at its end. scp itself would take "nope"
    // as the name for the copy and report success.
    const ChildResult r = scp2({"-D", "0", "-Q", "-u", "-q", request, server.user() + '@' + server.host() + ':' + gone});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // A file of that name would mean that the request was stored under the folder's name.
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(readBytes(request), requestBytes("kept"));
}

TEST_F(Scp2Sshd, StoppedServerFailsAndRemovesNothing)
{
    const std::string incoming = server.makeFolder("incoming");
    const std::string acks = server.makeFolder("acks");
    writeBytes(fs::path(acks) / "a.ACK", "ack");
    const std::string request = local("C1.REQ");
    writeBytes(request, requestBytes("stopped"));
    // Stopped after the folders and files are in place, so that whatever is missing afterwards was
    // removed by scp2.
    server.stop();

    const ChildResult up = scp2(scpUploadCommandLine(false, server.user(), server.host(), incoming, request).arguments);
    const ChildResult down = scp2(
        scpDownloadCommandLine(false, server.user(), server.host(), acks, local(), ScpDownload::Acknowledgements).arguments);

    EXPECT_NE(up.exitCode, 0);
    // A run killed at the bound has exit code -1, which would pass the check above; this one shows
    // that scp2 ended by itself.
    EXPECT_FALSE(up.timedOut);
    EXPECT_TRUE(fs::exists(request));
    EXPECT_TRUE(fs::is_empty(incoming));
    EXPECT_NE(down.exitCode, 0);
    EXPECT_FALSE(down.timedOut);
    EXPECT_TRUE(fs::exists(fs::path(acks) / "a.ACK"));
    // The failed download leaves neither a.ACK nor a partial file beside the request.
    EXPECT_EQ(namesIn(local()), std::set<std::string>{"C1.REQ"});
}

// The get dialog's two runs: the *.ACK and *.LIC files arrive and leave the server, others stay.
struct DownloadCase {
    const char* name;
    bool expert;
    const char* dirSuffix;
};

class Scp2Download : public Scp2Sshd, public testing::WithParamInterface<DownloadCase> {};

// c.TXT matches neither pattern and is the control: it must not arrive, and it must be the one
// file left on the server.
TEST_P(Scp2Download, FetchesAckAndLicAndRemovesThem)
{
    const DownloadCase& c = GetParam();
    const std::string acks = server.makeFolder("acks");
    writeBytes(fs::path(acks) / "a.ACK", requestBytes("a"));
    writeBytes(fs::path(acks) / "b.LIC", requestBytes("b"));
    writeBytes(fs::path(acks) / "c.TXT", requestBytes("c"));

    // Each run fetches and removes one kind. Both go into the same local folder, so the second
    // must leave the first one's files alone.
    for (ScpDownload which : {ScpDownload::Acknowledgements, ScpDownload::Licenses}) {
        const ScpCommandLine line =
            scpDownloadCommandLine(c.expert, server.user(), server.host(), acks + c.dirSuffix, local(), which);
        const ChildResult r = scp2(line.arguments);
        EXPECT_EQ(r.exitCode, 0) << line.text << '\n' << r.err;
    }

    EXPECT_EQ(namesIn(local()), (std::set<std::string>{"a.ACK", "b.LIC"}));
    EXPECT_EQ(readBytes(local("a.ACK")), requestBytes("a"));
    EXPECT_EQ(readBytes(local("b.LIC")), requestBytes("b"));
    EXPECT_EQ(namesIn(acks), std::set<std::string>{"c.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Modes, Scp2Download,
                         testing::Values(DownloadCase{"Normal", false, ""}, DownloadCase{"NormalSlash", false, "/"},
                                         DownloadCase{"Expert", true, ""}, DownloadCase{"ExpertSlash", true, "/"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each file holds its own name, so a copy that landed under another file's name is found by its
// bytes.
TEST_F(Scp2Sshd, OddFileNamesArriveEachWithItsOwnBytes)
{
    const std::string acks = server.makeFolder("odd \"acks\" \\ -x");
    // Names that mean something else when read as a pattern, a quoted word or an option. "x*.ACK"
    // read as a pattern would match "xa.ACK" too, and "br[a].ACK" would match "bra.ACK" and not
    // itself.
    const std::set<std::string> names{"sp ace.ACK", "q\"uote.ACK", "s'q.ACK", "x*.ACK", "xa.ACK", "back\\sl.ACK",
                                      "br[a].ACK", "-dash.ACK"};
    for (const std::string& name : names)
        writeBytes(fs::path(acks) / name, "bytes of " + name);
    // A folder that matches *.ACK: it is neither fetched nor removed, and the run still counts as
    // a success.
    fs::create_directory(fs::path(acks) / "dir.ACK");

    const ScpCommandLine line =
        scpDownloadCommandLine(false, server.user(), server.host(), acks, local(), ScpDownload::Acknowledgements);
    const ChildResult r = scp2(line.arguments);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(namesIn(local()), names);
    for (const std::string& name : names)
        EXPECT_EQ(readBytes(local(name)), "bytes of " + name) << name;
    EXPECT_EQ(namesIn(acks), std::set<std::string>{"dir.ACK"});
}

// Names with bytes outside ASCII arrive under their exact names and leave the server, whatever
// the locale: under "C" sftp's listing shows them escaped ("\303\274" for "ü"), and a
// backslash as it is, so that one listed form can stand for two names.
class Scp2Locale : public Scp2Sshd, public testing::WithParamInterface<const char*> {};

// Runs the download under the locale given as parameter and expects the same outcome in each.
TEST_P(Scp2Locale, NonAsciiNamesArriveAndLeaveTheServer)
{
    const std::string acks = server.makeFolder("acks");
    // The last two are the hard pair: the byte C3 is listed as \303 under "C", and the other name
    // holds those four characters literally. Both files must still arrive with their own bytes.
    const std::set<std::string> names{"g\xc3\xbc.ACK",   // "gü" in UTF-8
                                      "l\xfc.ACK",        // a Latin-1 byte, no UTF-8
                                      "b\\303.ACK",      // a backslash and digits
                                      "x\xc3.ACK", "x\\303.ACK"};  // both listed as x\303.ACK
    for (const std::string& name : names)
        writeBytes(fs::path(acks) / name, "bytes of " + name);
    // Not matched by the pattern, so it shows that removal does not reach other names with such
    // bytes.
    writeBytes(fs::path(acks) / "k\xc3\xbc.TXT", "stays");

    const ScpCommandLine line =
        scpDownloadCommandLine(false, server.user(), server.host(), acks, local(), ScpDownload::Acknowledgements);
    // The argument vector is put together here and not by scp2(), because that helper has no way
    // to add LC_ALL.
    std::vector<std::string> argv{kScp2};
    argv.insert(argv.end(), line.arguments.begin(), line.arguments.end());
    ChildOptions options = withEnvironment(server.clientEnvironment());
    // environmentWith drops an inherited LC_ALL in favour of this one, so the caller's locale does
    // not matter.
    options.env.emplace_back("LC_ALL", GetParam());
    options.workDir = local();
    const ChildResult r = runChild(argv, options);

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(namesIn(local()), names);
    for (const std::string& name : names)
        EXPECT_EQ(readBytes(local(name)), "bytes of " + name) << name;
    EXPECT_EQ(namesIn(acks), std::set<std::string>{"k\xc3\xbc.TXT"});
}

INSTANTIATE_TEST_SUITE_P(Locales, Scp2Locale, testing::Values("C", "C.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "C.UTF-8" cannot serve. The second character tells the two apart:
                             // it is the ending NUL in "C" and "." in the other.
                             return std::string(info.param[1] ? "Utf8" : "C");
                         });

// One of two files cannot be stored. The other is still fetched and removed, the blocked one stays
// on the server, and the exit code reports the failure.
TEST_F(Scp2Sshd, RemoteFileStaysWhenItsLocalCopyCannotBePutInPlace)
{
    const std::string acks = server.makeFolder("acks");
    writeBytes(fs::path(acks) / "a.ACK", "a");
    writeBytes(fs::path(acks) / "b.ACK", "b");
    // A file cannot replace a folder of the same name, so putting the fetched copy in place fails
    // without any need to change permissions.
    fs::create_directory(local("a.ACK"));  // a folder where the copy of a.ACK would go

    const ScpCommandLine line =
        scpDownloadCommandLine(false, server.user(), server.host(), acks, local(), ScpDownload::Acknowledgements);
    const ChildResult r = scp2(line.arguments);

    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(namesIn(acks), std::set<std::string>{"a.ACK"});
    EXPECT_EQ(readBytes(local("b.ACK")), "b");
    // a.ACK in this list is the folder made above.
    EXPECT_EQ(namesIn(local()), (std::set<std::string>{"a.ACK", "b.ACK"}));  // no half copy left behind
}

// A folder with nothing to fetch is an ordinary state for a user who asks too early, so it must
// end with 0 and change nothing on either side.
TEST_F(Scp2Sshd, NothingMatchingIsNoError)
{
    const std::string acks = server.makeFolder("acks");
    writeBytes(fs::path(acks) / "c.TXT", "c");
    const ChildResult r = scp2(
        scpDownloadCommandLine(false, server.user(), server.host(), acks, local(), ScpDownload::Licenses).arguments);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(local()));
    EXPECT_EQ(namesIn(acks), std::set<std::string>{"c.TXT"});
}

// The counterpart to the tests above: the arguments are written out without -u, and then a copied
// file has to remain at its source in both directions.
TEST_F(Scp2Sshd, WithoutRemoveOptionBothCopiesStay)
{
    const std::string acks = server.makeFolder("acks");
    writeBytes(fs::path(acks) / "a.ACK", "a");
    const std::string request = local("C1.REQ");
    writeBytes(request, "r");
    const std::string incoming = server.makeFolder("incoming");

    const ChildResult down =
        scp2({"-D", "0", "-Q", "-q", server.user() + '@' + server.host() + ':' + acks + "/*.ACK", local()});
    const ChildResult up = scp2({"-D", "0", "-Q", "-q", request, server.user() + '@' + server.host() + ':' + incoming});

    EXPECT_EQ(down.exitCode, 0) << down.err;
    EXPECT_EQ(up.exitCode, 0) << up.err;
    EXPECT_EQ(readBytes(local("a.ACK")), "a");
    EXPECT_TRUE(fs::exists(fs::path(acks) / "a.ACK"));
    EXPECT_TRUE(fs::exists(request));
    EXPECT_EQ(readBytes(fs::path(incoming) / "C1.REQ"), "r");
}

TEST_F(Scp2Sshd, UnknownHostKeyIsRefused)
{
    const std::string request = local("C1.REQ");
    writeBytes(request, "r");
    // An emptied known_hosts makes the server's key unknown, and there is nobody to confirm it, so
    // the connection has to fail.
    fs::resize_file(server.dir() + "/known_hosts", 0);
    const ChildResult r = scp2(scpUploadCommandLine(false, server.user(), server.host(), server.dir(), request).arguments);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(fs::exists(request));
    // The upload aims at the server's own folder, which exists, so a missing target cannot be the
    // reason for the failure.
    EXPECT_FALSE(fs::exists(server.dir() + "/C1.REQ"));
}

TEST_F(Scp2Sshd, HostileUserNameIsRefusedAndNothingRuns)
{
    const std::string request = local("C1.REQ");
    writeBytes(request, "r");
    const std::string incoming = server.makeFolder("incoming");
    // Put first on a command line, this text would be an option for ssh that runs a command. That
    // command would leave a file proxy-ran in the working directory, which is the local folder.
    const std::string user = "-oProxyCommand=touch proxy-ran";

    const ChildResult up = scp2(scpUploadCommandLine(false, user, server.host(), incoming, request).arguments);
    const ChildResult down = scp2(
        scpDownloadCommandLine(false, user, server.host(), incoming, local(), ScpDownload::Acknowledgements).arguments);

    // 3 is the exit code for an operand that is refused, as opposed to 1 for a transfer that
    // failed.
    EXPECT_EQ(up.exitCode, 3);
    EXPECT_EQ(down.exitCode, 3);
    // No proxy-ran beside the request: the command in the user name was not run.
    EXPECT_EQ(namesIn(local()), std::set<std::string>{"C1.REQ"});
    EXPECT_TRUE(fs::is_empty(incoming));
    // sshd writes "Accepted" to its log for a login that succeeds, so its absence shows that no
    // session was opened.
    EXPECT_EQ(server.log().find("Accepted"), std::string::npos) << server.log();
}

// A server that takes the connection and never answers: the connect limit ends the run.
TEST(Scp2Bounds, SilentServerEndsTheRunWithFailure)
{
    // The socket listens but accept is not called. The kernel completes the connection by itself,
    // so the client gets through and then waits for a greeting that does not come.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The port was left at 0, which lets the system pick a free one; this call reads back which it
    // was, for the client configuration.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    QTemporaryDir work;
    const fs::path dir = work.path().toStdString();
    // Sends every host to the listener's port and keeps the user's own known_hosts files out of
    // the run.
    writeBytes(dir / "ssh_config", "Host *\n  Port " + std::to_string(ntohs(addr.sin_port)) +
                                       "\n  UserKnownHostsFile /dev/null\n  GlobalKnownHostsFile /dev/null\n");
    writeBytes(dir / "C1.REQ", "r");
    ChildOptions options = withEnvironment({{SshServer::kConfigVariable, (dir / "ssh_config").string()}});
    const ChildResult r = runChild({kScp2, "-D", "0", "-Q", "-u", "-q", (dir / "C1.REQ").string(), "kim@127.0.0.1:/"}, options);
    ::close(listener);

    // The run has to end by scp2's own limit, before runChild's default bound of 90 seconds kills
    // it.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(fs::exists(dir / "C1.REQ"));
}

// ---- Refused before anything runs ------------------------------------------------------------

const std::vector<std::string> kSshTools{"scp", "sftp", "ssh"};

// One command line with the exit code it should give and whether it should get as far as starting
// a tool.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // "{src}" and "{dir}" stand for a local file and folder
    int exitCode;
    bool runs;  // the recording stand-in is expected to run
};

class Scp2Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Scp2Refusal, ExitCodeAndWhetherAnythingRan)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(fs::exists(kScp2)) << "build the target scp2 first";
    RecordingPrograms tools(kSshTools);
    QTemporaryDir work;
    const std::string src = work.path().toStdString() + "/C1.REQ";
    const std::string folder = work.path().toStdString() + "/acks";
    writeBytes(src, "request");
    fs::create_directory(folder);

    std::vector<std::string> argv{kScp2};
    // An argument is replaced when it equals the placeholder as a whole; the real paths are known
    // only once the temporary folder exists.
    for (const std::string& a : c.args)
        argv.push_back(a == "{src}" ? src : a == "{dir}" ? folder : a);
    ChildOptions options = withEnvironment(tools.environment());
    options.env.emplace_back(SshServer::kConfigVariable, "");
    const ChildResult r = runChild(argv, options);

    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // The exit code alone could come from a tool that ran and failed, so the record is checked as
    // well; on a mismatch the message lists the runs.
    EXPECT_EQ(tools.ran(), c.runs) << testing::PrintToString(tools.runs());
    EXPECT_TRUE(fs::exists(src));
    EXPECT_TRUE(fs::is_empty(folder));
}

const std::vector<std::string> kOpts{"-D", "0", "-Q", "-u", "-q"};

// Puts the common options before the operands. Cases that test the options themselves write out
// their whole argument list.
std::vector<std::string> withOptions(std::vector<std::string> operands)
{
    std::vector<std::string> args = kOpts;
    args.insert(args.end(), operands.begin(), operands.end());
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Operands, Scp2Refusal,
    testing::Values(
        RefusalCase{"ValidDownloadRuns", withOptions({"kim@host:/acks/*.ACK", "{dir}"}), 0, true},
        RefusalCase{"DashUserUpload", withOptions({"{src}", "-oProxyCommand=touch x@host:/"}), 3, false},
        RefusalCase{"DashUserDownload", withOptions({"-oProxyCommand=x@host:/*.ACK", "{dir}"}), 3, false},
        RefusalCase{"DashHost", withOptions({"{src}", "kim@-oProxyCommand=x:/"}), 3, false},
        RefusalCase{"ControlInUser", withOptions({"{src}", "ki\nm@host:/"}), 3, false},
        RefusalCase{"ControlInHost", withOptions({"{src}", "kim@ho\x01st:/"}), 3, false},
        RefusalCase{"ControlInDir", withOptions({"kim@host:/ac\rks/*.ACK", "{dir}"}), 3, false},
        RefusalCase{"GlobInUser", withOptions({"{src}", "k*m@host:/"}), 3, false},
        RefusalCase{"GlobInHost", withOptions({"kim@h?st:/*.ACK", "{dir}"}), 3, false},
        RefusalCase{"GlobInUploadDir", withOptions({"{src}", "kim@host:/in*"}), 3, false},
        RefusalCase{"GlobInDownloadDir", withOptions({"kim@host:/a[c]ks/*.ACK", "{dir}"}), 3, false},
        RefusalCase{"ShellCharacterInHost", withOptions({"{src}", "kim@host;touch x:/"}), 3, false},
        RefusalCase{"BlankInUser", withOptions({"{src}", "k m@host:/"}), 3, false},
        // Read as a local path, as scp reads it: two local operands.
        RefusalCase{"SlashInUser", withOptions({"{src}", "-oProxyCommand=touch /tmp/x@host:/"}), 2, false},
        RefusalCase{"EmptyUser", withOptions({"{src}", "@host:/"}), 3, false},
        RefusalCase{"EmptyHost", withOptions({"{src}", "kim@:/"}), 3, false},
        RefusalCase{"NoUser", withOptions({"{src}", "host:/"}), 2, false},
        RefusalCase{"NoPattern", withOptions({"kim@host:/acks/", "{dir}"}), 2, false},
        RefusalCase{"UnknownOption", {"-x", "{src}", "kim@host:/"}, 2, false},
        RefusalCase{"LevelNotANumber", {"-D", "x", "{src}", "kim@host:/"}, 2, false},
        RefusalCase{"OneOperand", withOptions({"{src}"}), 2, false},
        RefusalCase{"ThreeOperands", withOptions({"{src}", "{src}", "kim@host:/"}), 2, false},
        RefusalCase{"BothLocal", withOptions({"{src}", "{dir}"}), 2, false},
        RefusalCase{"BothRemote", withOptions({"kim@host:/a", "kim@host:/b"}), 2, false},
        RefusalCase{"MissingSource", withOptions({"{dir}/none.REQ", "kim@host:/"}), 4, false},
        RefusalCase{"SourceIsFolder", withOptions({"{dir}", "kim@host:/"}), 4, false},
        RefusalCase{"MissingFolder", withOptions({"kim@host:/*.ACK", "{src}.d"}), 4, false},
        RefusalCase{"FolderIsFile", withOptions({"kim@host:/*.ACK", "{src}"}), 4, false},
        // An IPv6 address in brackets is a host; without them its first ":" ends an empty host.
        RefusalCase{"Ipv6InBracketsRuns", {"-q", "{src}", "kim@[::1]:/"}, 0, true},
        RefusalCase{"Ipv6InBracketsDownloadRuns", withOptions({"kim@[fe80::1]:/acks/*.ACK", "{dir}"}), 0, true},
        RefusalCase{"Ipv6WithoutBrackets", withOptions({"{src}", "kim@::1:/"}), 3, false},
        RefusalCase{"UnclosedBracket", withOptions({"{src}", "kim@[::1:/"}), 3, false},
        RefusalCase{"GlobInsideBrackets", withOptions({"kim@[h*st]:/*.ACK", "{dir}"}), 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

// scp2 run with the recording stand-ins in place of scp and sftp, and the given ssh client
// configuration ("" for the user's own).
ChildOptions withStandIns(const RecordingPrograms& tools, const std::string& config)
{
    ChildOptions options = withEnvironment(tools.environment());
    options.env.emplace_back(SshServer::kConfigVariable, config);
    return options;
}

// Reads the recorded command line of the one scp run and checks the parts that matter, leaving the
// order of the options between them open.
TEST(Scp2Arguments, UploadRunsScpInSftpModeWithTheOperandsAfterDoubleDash)
{
    RecordingPrograms tools(kSshTools);
    QTemporaryDir work;
    const std::string src = work.path().toStdString() + "/C1 x.REQ";
    writeBytes(src, "request");
    const ChildOptions options = withStandIns(tools, "/cfg dir/ssh_config");
    const ChildResult r = runChild({kScp2, "-D", "0", "-Q", "-q", src, "kim@host:/in coming"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(tools.runs().size(), 1u);
    const std::vector<std::string> args = tools.runs().front();
    // Guards the indexing below and the last three arguments; a shorter record would be read out
    // of range.
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(fs::path(args.front()).filename(), "scp");
    EXPECT_EQ(args[1], "-s");
    EXPECT_THAT(args, testing::Contains("BatchMode=yes"));
    EXPECT_THAT(args, testing::Contains(testing::StartsWith("ConnectTimeout=")));
    EXPECT_THAT(args, testing::Contains(testing::StartsWith("ServerAliveInterval=")));
    // The configuration path is checked as the argument right after -F, so its blank must not have
    // split it.
    const auto config = std::find(args.begin(), args.end(), "-F");
    ASSERT_NE(config, args.end());
    EXPECT_EQ(*(config + 1), "/cfg dir/ssh_config");
    // "--" ends the options, so neither operand can be read as one. The folder "/in coming" has
    // gained a "/", which makes a missing folder an error and not a file name.
    EXPECT_THAT(std::vector<std::string>(args.end() - 3, args.end()),
                testing::ElementsAre("--", src, "kim@host:/in coming/"));
    EXPECT_TRUE(fs::exists(src));  // no -u
}

// The download goes through sftp and not scp, in a single run that reads its commands from
// standard input.
TEST(Scp2Arguments, DownloadRunsSftpInBatchModeWithTheDestinationAfterDoubleDash)
{
    RecordingPrograms tools(kSshTools);
    QTemporaryDir work;
    const ChildResult r = runChild({kScp2, "-D", "0", "-Q", "-u", "-q", "kim@host:/acks/*.ACK", work.path().toStdString()},
                                   withStandIns(tools, ""));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(tools.runs().size(), 1u);
    const std::vector<std::string> args = tools.runs().front();
    ASSERT_GE(args.size(), 5u);
    EXPECT_EQ(fs::path(args.front()).filename(), "sftp");
    EXPECT_THAT(std::vector<std::string>(args.begin() + 1, args.begin() + 3), testing::ElementsAre("-b", "-"));
    EXPECT_THAT(args, testing::Contains("BatchMode=yes"));
    EXPECT_THAT(args, testing::Not(testing::Contains("-F")));
    // The destination is user and host only; the remote folder and the pattern are not part of it.
    EXPECT_THAT(std::vector<std::string>(args.end() - 2, args.end()), testing::ElementsAre("--", "kim@host"));
}

// scp and sftp take an IPv6 address in brackets, as user@[::1]:dir and user@[::1].
TEST(Scp2Arguments, Ipv6AddressReachesScpAndSftpInBrackets)
{
    // Both runs append to one record, and the second starts after the first has ended, so runs[0]
    // is the upload and runs[1] the download.
    RecordingPrograms tools(kSshTools);
    QTemporaryDir work;
    const std::string src = work.path().toStdString() + "/C1.REQ";
    writeBytes(src, "request");
    const ChildOptions options = withStandIns(tools, "");
    const ChildResult up = runChild({kScp2, "-q", src, "kim@[::1]:/in"}, options);
    const ChildResult down = runChild({kScp2, "-q", "kim@[::1]:/acks/*.ACK", work.path().toStdString()}, options);
    ASSERT_EQ(up.exitCode, 0) << up.err;
    ASSERT_EQ(down.exitCode, 0) << down.err;
    const auto runs = tools.runs();
    ASSERT_EQ(runs.size(), 2u);
    // The brackets must survive: without them the first ":" of the address would be taken as the
    // end of the host. The "/" after "/in" is added as for any other host.
    EXPECT_EQ(runs[0].back(), "kim@[::1]:/in/");
    EXPECT_EQ(fs::path(runs[1].front()).filename(), "sftp");
    EXPECT_EQ(runs[1].back(), "kim@[::1]");
}

}  // namespace
}  // namespace lumarq::test
