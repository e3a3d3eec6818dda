// The two dialogs end to end: the real secure-copy program against a real sshd on 127.0.0.1,
// driven through the dialogs' controls as a user would.

#include "SshDialogTestSupport.h"

#include <set>

#include "RecordingPrograms.h"
#include "delivery/CSSHTunnelGetAckDlg.h"
#include "delivery/CSSHTunnelPropertiesDlg.h"
#include "platform/Shell.h"
#include "tests/app/SheetTestSupport.h"

namespace lumarq::test {
namespace {

namespace fs = std::filesystem;

const QString kScp2 = QStringLiteral(LUMARQ_BINARY_DIR "/bin/scp2");
const char* const kNotSent = "Couldn't send request file to destination!\nPlease, check the environment and try again...";

// A set, so the order in which the folder is listed does not matter. A missing folder makes
// directory_iterator throw, which fails the test.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Bytes that a text-mode or re-encoding copy would change.
using namespace std::string_literals;
// The s suffix is needed: it takes the length from the literal, while a conversion from a plain
// char pointer would stop at the NUL after <Request>. The text mixes CR LF with a lone LF, and
// valid UTF-8 with the bytes FF FE, which are not.
const std::string kRequestBytes = "<?xml version=\"1.0\"?>\r\n<Request>\0\x01\xff\xfe \xc3\xa9\n</Request>\r\n"s;

// A test puts files on the server's side or uses the request file, drives a dialog through its
// controls, and compares bytes and names on both sides. The server runs on this machine, so its
// folders are read directly. Members are destroyed in reverse order, so the client configuration
// variable goes before the server it points to.
class SshDialogSshd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        ASSERT_TRUE(server.start());
        m_config = std::make_unique<ScopedEnvironment>(SshServer::kConfigVariable, server.clientConfig());
        // Records the folder instead of opening a window on the desktop. The handler holds this
        // fixture's address, so TearDown() must remove it before the fixture is destroyed.
        platform::setOpenFolderHandler([this](const QString& folder) {
            opened.push_back(folder);
            return true;
        });
        writeFile(requestPath(), kRequestBytes);
    }
    void TearDown() override { platform::setOpenFolderHandler(nullptr); }

    std::string requestPath() const { return m_local.path().toStdString() + "/C1 20080220120000.REQ"; }

    // Opens the send dialog in expert mode so that the remote folder can be typed.
    // The server as typed: the IPv4 loopback address unless given.
    void send(CSSHTunnelPropertiesDlg& dlg, const QString& user, const std::string& remoteDir,
              const QString& serverText = {})
    {
        dlg.m_bExpertMode = 1;
        dlg.m_strRequestPath = QString::fromStdString(requestPath());
        dlg.start();
        retype(dlg, 1052, user);
        retype(dlg, 1051, serverText.isEmpty() ? QString::fromStdString(server.host()) : serverText);
        retype(dlg, 1050, QString::fromStdString(remoteDir));
        retype(dlg, 1049, kScp2);
        click(dlg, 1);
    }

    // Opens the get dialog in expert mode and fetches from remoteDir into localDir.
    void get(CSSHTunnelGetAckDlg& dlg, const std::string& remoteDir, const QString& localDir,
             const QString& serverText = {})
    {
        dlg.m_bExpertMode = 1;
        dlg.start();
        retype(dlg, 1052, QString::fromStdString(server.user()));
        retype(dlg, 1051, serverText.isEmpty() ? QString::fromStdString(server.host()) : serverText);
        // The ids differ between the dialogs: here 1055 is the remote folder and 1050 the local
        // one, while in the send dialog 1050 is the remote folder.
        retype(dlg, 1055, QString::fromStdString(remoteDir));
        retype(dlg, 1050, localDir);
        retype(dlg, 1049, kScp2);
        click(dlg, 1);
    }

    DialogSandbox sandbox;
    MessageBoxRecorder boxes;
    SshServer server;
    std::unique_ptr<ScopedEnvironment> m_config;
    std::vector<QString> opened;
    QTemporaryDir m_local;
};

TEST_F(SshDialogSshd, UploadArrivesWithTheSameBytesAndTheLocalCopyIsGone)
{
    // The blank in the folder name has to survive the trip to the server as well as the local
    // argument list.
    const std::string incoming = server.makeFolder("in coming");
    CSSHTunnelPropertiesDlg dlg;
    send(dlg, QString::fromStdString(server.user()), incoming);

    ASSERT_EQ(boxes.calls.size(), 1u) << server.log();
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Request has been posted!")) << server.log();
    EXPECT_EQ(fileBytes(fs::path(incoming) / "C1 20080220120000.REQ"), kRequestBytes);
    // The dialog judges a send by this file being gone, so the bytes on the server are compared
    // too; the message alone would not prove the delivery.
    EXPECT_FALSE(fs::exists(requestPath()));
    EXPECT_FALSE(dlg.isVisible());
}

// Normal mode sends into the stored remote folder, which the user cannot edit there.
void sendNormal(CSSHTunnelPropertiesDlg& dlg, const std::string& request, const SshServer& server)
{
    // Leaves 1050 alone, since retype() would fail on the locked field. The caller must store
    // RootDir before this call, because start() is where the dialog reads it.
    dlg.m_strRequestPath = QString::fromStdString(request);
    dlg.start();
    retype(dlg, 1052, QString::fromStdString(server.user()));
    retype(dlg, 1051, QString::fromStdString(server.host()));
    retype(dlg, 1049, kScp2);
    click(dlg, 1);
}

TEST_F(SshDialogSshd, NormalModeSendsIntoTheStoredFolder)
{
    const std::string incoming = server.makeFolder("incoming");
    store("RootDir", QString::fromStdString(incoming));
    CSSHTunnelPropertiesDlg dlg;
    sendNormal(dlg, requestPath(), server);

    ASSERT_EQ(boxes.calls.size(), 1u) << server.log();
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Request has been posted!"));
    EXPECT_EQ(fileBytes(fs::path(incoming) / "C1 20080220120000.REQ"), kRequestBytes);
    EXPECT_FALSE(fs::exists(requestPath()));
}

// A stored folder that is gone from the server is no name for the request file.
TEST_F(SshDialogSshd, NormalModeStoredFolderThatIsGoneFailsAndKeepsTheRequest)
{
    const std::string gone = server.dir() + "/nope";
    store("RootDir", QString::fromStdString(gone));
    CSSHTunnelPropertiesDlg dlg;
    sendNormal(dlg, requestPath(), server);

    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QString::fromUtf8(kNotSent));
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONERROR));
    // The path gets a slash at its end, so the copy fails instead of creating a file called "nope"
    // that holds the request.
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(fileBytes(requestPath()), kRequestBytes);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(SshDialogSshd, StoppedServerLeavesTheRequestAndSaysSo)
{
    const std::string incoming = server.makeFolder("incoming");
    server.stop();
    CSSHTunnelPropertiesDlg dlg;
    send(dlg, QString::fromStdString(server.user()), incoming);

    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QString::fromUtf8(kNotSent));
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONERROR));
    EXPECT_EQ(fileBytes(requestPath()), kRequestBytes);
    EXPECT_TRUE(fs::is_empty(incoming));
    EXPECT_TRUE(dlg.isVisible());
}

// A user name read as an option would make ssh run a command; it never reaches scp or ssh.
TEST_F(SshDialogSshd, HostileUserNameRunsNothing)
{
    const std::string incoming = server.makeFolder("incoming");
    const std::string marker = m_local.path().toStdString() + "/proxy-ran";
    RecordingPrograms sshTools({"scp", "sftp", "ssh"});
    std::vector<std::unique_ptr<ScopedEnvironment>> env;
    // The objects are kept in env so that the settings last until the end of the test; sshTools is
    // declared first and outlives them.
    for (const auto& [name, value] : sshTools.environment()) env.push_back(std::make_unique<ScopedEnvironment>(name, value));

    CSSHTunnelPropertiesDlg dlg;
    // Read as an option, this text would make ssh run touch and create the marker file. The dialog
    // itself accepts such a name, so the refusal has to come from the program it starts.
    send(dlg, QString::fromStdString("-oProxyCommand=touch " + marker), incoming);

    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QString::fromUtf8(kNotSent));
    EXPECT_FALSE(sshTools.ran());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(fileBytes(requestPath()), kRequestBytes);
    EXPECT_TRUE(fs::is_empty(incoming));
}

TEST_F(SshDialogSshd, GetFetchesAckAndLicButNothingElse)
{
    const std::string acks = server.makeFolder("acks");
    writeFile(fs::path(acks) / "a.ACK", "ack a");
    writeFile(fs::path(acks) / "b.LIC", "lic b");
    writeFile(fs::path(acks) / "c.TXT", "txt c");
    const QString localDir = m_local.path() + "/My Acks";
    fs::create_directory(localDir.toStdString());

    CSSHTunnelGetAckDlg dlg;
    get(dlg, acks, localDir);

    // Unlike a send, a successful fetch shows no message; it opens the local folder instead, which
    // the recorded folder below confirms.
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(namesIn(localDir.toStdString()), (std::set<std::string>{"a.ACK", "b.LIC"})) << server.log();
    EXPECT_EQ(fileBytes(localDir.toStdString() + "/a.ACK"), "ack a");
    EXPECT_EQ(fileBytes(localDir.toStdString() + "/b.LIC"), "lic b");
    // Fetched files are gone from the server, so a get moves them; the file of another type stays.
    EXPECT_EQ(namesIn(acks), std::set<std::string>{"c.TXT"});
    EXPECT_EQ(opened, std::vector<QString>{localDir});
    EXPECT_FALSE(dlg.isVisible());
}

// A server given as an IPv6 address, bare or in brackets (the tip invites an IP address).
class SshDialogSshdIpv6 : public SshDialogSshd, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // Skipping returns at once and leaves the test body out. The second listening address has
        // to be requested before the base SetUp(), which starts the server.
        if (!SshServer::ipv6LoopbackAvailable()) GTEST_SKIP() << "no IPv6 on the loopback here";
        server.listenOnIpv6Too();
        SshDialogSshd::SetUp();
    }
};

TEST_P(SshDialogSshdIpv6, SendAndGetReachTheServer)
{
    const QString address = QString::fromLatin1(GetParam());
    const std::string incoming = server.makeFolder("incoming");
    {
        CSSHTunnelPropertiesDlg dlg;
        send(dlg, QString::fromStdString(server.user()), incoming, address);
    }
    ASSERT_EQ(boxes.calls.size(), 1u) << server.log();
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Request has been posted!"));
    EXPECT_EQ(fileBytes(fs::path(incoming) / "C1 20080220120000.REQ"), kRequestBytes);

    const std::string acks = server.makeFolder("acks");
    writeFile(fs::path(acks) / "a.ACK", "ack a");
    CSSHTunnelGetAckDlg dlg;
    get(dlg, acks, m_local.path(), address);
    EXPECT_EQ(fileBytes(m_local.path().toStdString() + "/a.ACK"), "ack a") << server.log();
    EXPECT_TRUE(fs::is_empty(acks));
    // Proves that the connection came over IPv6; the copied bytes alone would look the same over
    // IPv4.
    EXPECT_NE(server.log().find("from ::1 port"), std::string::npos) << server.log();
}

INSTANTIATE_TEST_SUITE_P(Forms, SshDialogSshdIpv6, testing::Values("::1", "[::1]"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the address cannot serve as its own: "::1" becomes Bare
                             // and "[::1]" becomes InBrackets.
                             return std::string(info.param[0] == '[' ? "InBrackets" : "Bare");
                         });

}  // namespace
}  // namespace lumarq::test
