// The send dialog through its controls, with a recording stand-in for the secure-copy program:
// what it shows first, its checks and messages, what it stores, and what it starts.

#include "SshDialogTestSupport.h"

#include <gmock/gmock.h>

#include "delivery/CSSHTunnelPropertiesDlg.h"
#include "platform/Dialogs.h"
#include "tests/app/SheetTestSupport.h"

namespace lumarq::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

const QString kDefaultServer = QStringLiteral(LUMARQ_SCHEMA_HOST);

class SshDialogSend : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_requests.isValid());
        writeFile(requestPath(), "<request/>");
    }

    // The blank in the file name is part of the test: a path split at blanks would show up as two
    // arguments in ArgumentVector.
    std::string requestPath() const { return m_requests.path().toStdString() + "/C1 20080220120000.REQ"; }
    QString qrequestPath() const { return QString::fromStdString(requestPath()); }

    // Opens the dialog as the finish page does.
    void open(CSSHTunnelPropertiesDlg& dlg, bool expert = false)
    {
        dlg.m_bExpertMode = expert ? 1 : 0;
        dlg.m_strRequestPath = qrequestPath();
        dlg.start();
    }

    // Built before the other members and destroyed after them. Dialogs are locals of the test
    // bodies, so they are gone before the settings folder and the current directory are switched
    // back.
    DialogSandbox sandbox;
    MessageBoxRecorder boxes;
    QTemporaryDir m_requests;
};

TEST_F(SshDialogSend, FirstOpeningShowsDefaultsAndFindsTheProgramOnPath)
{
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    // Both passes share one settings folder. The expert pass sees the defaults again only because
    // the first pass ends with done(2), which stores nothing.
    for (bool expert : {false, true}) {
        SCOPED_TRACE(expert ? "expert" : "normal");
        CSSHTunnelPropertiesDlg dlg;
        open(dlg, expert);
        EXPECT_EQ(edit(dlg, 1052)->text(), QString());
        EXPECT_EQ(edit(dlg, 1051)->text(), kDefaultServer);
        EXPECT_EQ(edit(dlg, 1050)->text(), QStringLiteral("/"));
        EXPECT_EQ(edit(dlg, 1049)->text(), scp2.qprogram());
        // The folder field is locked in normal mode. retype() asserts that a field is enabled, so
        // tests that type into 1050 must open the dialog in expert mode.
        EXPECT_EQ(edit(dlg, 1050)->isEnabled(), expert);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("SSH Connection Properties"));
        EXPECT_EQ(dlg.m_wndHeader.caption(), QStringLiteral("Details"));
        EXPECT_EQ(dlg.m_toolTip.tipText(dlg.control(1050)),
                  QStringLiteral("Enter here a path (=directory) where you want to copy request file(s) to.\n\n"
                                 "<b>NOTE!</b>\nBy default, path is / (=root directory) and there is no need to change it."));
        EXPECT_EQ(dlg.m_toolTip.tipText(dlg.control(1049)),
                  QStringLiteral("Enter here a full path and filename where SCP2.EXE can be found."));
        dlg.done(2);
    }
    EXPECT_FALSE(stored("SCP2Location")) << "found, but stored only by a send";
}

TEST_F(SshDialogSend, StoredValuesWinAndNothingFoundLeavesTheLocationEmpty)
{
    store("SSHLogin", "alice");
    store("SSHServer", "ssh.example");
    store("RootDir", "/incoming");
    const ScopedEnvironment emptyPath("PATH", sandbox.cwd().toStdString());
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    EXPECT_EQ(edit(dlg, 1052)->text(), QStringLiteral("alice"));
    EXPECT_EQ(edit(dlg, 1051)->text(), QStringLiteral("ssh.example"));
    EXPECT_EQ(edit(dlg, 1050)->text(), QStringLiteral("/incoming"));
    EXPECT_EQ(edit(dlg, 1049)->text(), QString());  // no scp2 in the empty current dir or on PATH
}

// ---- Checks and outcomes ------------------------------------------------------------------

enum class Location { FoundOnPath, Missing, Empty, Folder, NotExecutable };

// One row is one click on the send button: the fields up to behaviour set the scene, the rest are
// expected. The three flags mark how far the send got. A refused entry gives false, false, false;
// a failed launch stores without running; a run that leaves the request file behind stores and
// runs but keeps the dialog open; success sets all three.
struct SendCase {
    const char* name;
    const char* user;       // typed into 1052
    const char* server;     // typed into 1051; nullptr keeps the default
    Location location;
    bool requestExists;
    Scp2StandIn::Behaviour behaviour;
    const char* message;
    unsigned icon;
    bool runs;              // the stand-in was started
    bool stores;            // the entries were stored
    bool closes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SendCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class SshDialogSendChecks : public SshDialogSend, public testing::WithParamInterface<SendCase> {};

constexpr unsigned kExclamation = platform::MB_ICONEXCLAMATION;
constexpr unsigned kError = platform::MB_ICONERROR;
const char* const kFillIn = "Please, fill in 'User name' and 'Server' fields.";
const char* const kNotAccessible = "SCP2.EXE is not accessible!";
const char* const kNoRequest = "Request file does not exist anymore in the source directory!";
const char* const kCantLaunch = "Couldn't launch SCP2!\nPlease, check the environment and try again...";
const char* const kNotSent = "Couldn't send request file to destination!\nPlease, check the environment and try again...";
const char* const kPosted = "Request has been posted!";

TEST_P(SshDialogSendChecks, MessageStoredValuesAndRun)
{
    const SendCase& c = GetParam();
    Scp2StandIn scp2(c.behaviour);
    // Unless the stand-in is meant to be found, PATH holds no program at all.
    const auto path = c.location == Location::FoundOnPath
                          ? pathWithFirst(scp2.dir())
                          : std::make_unique<ScopedEnvironment>("PATH", sandbox.cwd().toStdString());
    QTemporaryDir other;
    QString location;
    switch (c.location) {
    case Location::FoundOnPath: location = scp2.qprogram(); break;
    case Location::Missing: location = other.path() + "/scp2"; break;
    case Location::Empty: break;
    // A folder exists, so it gets past the accessibility check and fails at the launch instead.
    // The same holds for the file below, which is written without execute permission.
    case Location::Folder: location = other.path(); break;
    case Location::NotExecutable:
        location = other.path() + "/scp2";
        writeFile(location.toStdString(), "not a program");
        break;
    }
    // Combined with Missing this leaves two faults at once; the row ProgramTestedBeforeRequest
    // uses that to pin the order of the checks by the one message shown.
    if (!c.requestExists) fs::remove(requestPath());

    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    retype(dlg, 1052, QString::fromUtf8(c.user));
    // A null server and an empty one differ: nullptr leaves the default in place, while "" makes
    // retype() delete the text, which is what the EmptyServer row needs.
    if (c.server) retype(dlg, 1051, QString::fromUtf8(c.server));
    if (c.location != Location::FoundOnPath) retype(dlg, 1049, location);
    click(dlg, 1);

    // Refused, failed and posted sends show exactly one message. The assertion must stop the test
    // here, since the next lines index the first call.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(boxes.calls[0].icon, c.icon);
    EXPECT_EQ(boxes.calls[0].caption, platform::kApplicationTitle);
    EXPECT_EQ(!scp2.runs().empty(), c.runs);
    // These two entries stand for the set. They are expected even where nothing ran, as in
    // ProgramNotExecutable, so storing must not wait for a successful launch.
    EXPECT_EQ(stored("SSHLogin").has_value(), c.stores);
    EXPECT_EQ(stored("SCP2Location").has_value(), c.stores);
    EXPECT_EQ(!dlg.isVisible(), c.closes);
    if (c.closes) {
        EXPECT_EQ(dlg.result(), 1);
    }
    // Entries stay as typed when the dialog stays open.
    EXPECT_EQ(edit(dlg, 1052)->text(), QString::fromUtf8(c.user));
}

INSTANTIATE_TEST_SUITE_P(
    Send, SshDialogSendChecks,
    testing::Values(
        SendCase{"EmptyUser", "", nullptr, Location::FoundOnPath, true, Scp2StandIn::RemoveSource, kFillIn, kExclamation, false, false, false},
        SendCase{"EmptyServer", "alice", "", Location::FoundOnPath, true, Scp2StandIn::RemoveSource, kFillIn, kExclamation, false, false, false},
        // A ":" would end the address early: "me@10.0.0.5:@server:" reaches 10.0.0.5.
        SendCase{"UserWithColon", "me@10.0.0.5:", nullptr, Location::FoundOnPath, true, Scp2StandIn::RemoveSource, kFillIn, kExclamation, false, false, false},
        SendCase{"UserWithAtPasses", "me@corp", nullptr, Location::FoundOnPath, true, Scp2StandIn::RemoveSource, kPosted, kExclamation, true, true, true},
        SendCase{"BlankUserPasses", "   ", nullptr, Location::FoundOnPath, true, Scp2StandIn::RemoveSource, kPosted, kExclamation, true, true, true},
        SendCase{"ProgramMissing", "alice", nullptr, Location::Missing, true, Scp2StandIn::RemoveSource, kNotAccessible, kExclamation, false, false, false},
        SendCase{"ProgramEmpty", "alice", nullptr, Location::Empty, true, Scp2StandIn::RemoveSource, kNotAccessible, kExclamation, false, false, false},
        SendCase{"ProgramTestedBeforeRequest", "alice", nullptr, Location::Missing, false, Scp2StandIn::RemoveSource, kNotAccessible, kExclamation, false, false, false},
        SendCase{"RequestGone", "alice", nullptr, Location::FoundOnPath, false, Scp2StandIn::RemoveSource, kNoRequest, kExclamation, false, false, false},
        SendCase{"ProgramIsAFolder", "alice", nullptr, Location::Folder, true, Scp2StandIn::RemoveSource, kCantLaunch, kError, false, true, false},
        SendCase{"ProgramNotExecutable", "alice", nullptr, Location::NotExecutable, true, Scp2StandIn::RemoveSource, kCantLaunch, kError, false, true, false},
        SendCase{"RequestStillThere", "alice", nullptr, Location::FoundOnPath, true, Scp2StandIn::KeepSource, kNotSent, kError, true, true, false},
        SendCase{"RequestGoneAfterRun", "alice", nullptr, Location::FoundOnPath, true, Scp2StandIn::RemoveSource, kPosted, kExclamation, true, true, true}),
    [](const testing::TestParamInfo<SendCase>& i) { return std::string(i.param.name); });

// A failed send can be tried again at once: every step runs anew.
TEST_F(SshDialogSend, SecondSendAfterAFailureRunsAgain)
{
    // KeepSource makes the send fail and leaves the request file in place, so the second click
    // gets past the check for that file.
    Scp2StandIn scp2(Scp2StandIn::KeepSource);
    const auto path = pathWithFirst(scp2.dir());
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    click(dlg, 1);
    click(dlg, 1);
    EXPECT_EQ(scp2.runs().size(), 2u);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, QString::fromUtf8(kNotSent));
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(SshDialogSend, CancelStoresNothing)
{
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    click(dlg, 2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_FALSE(stored("SSHLogin"));
    EXPECT_TRUE(scp2.runs().empty());
    EXPECT_TRUE(boxes.calls.empty());
}

// ---- What it starts ----------------------------------------------------------------------

struct UploadCase {
    const char* name;
    bool expert;
    const char* storedRootDir;  // nullptr: nothing stored
    const char* typedRootDir;   // expert mode only; nullptr: left as shown
    const char* remote;         // the last argument, after "alice@ssh.example:"
};

void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

class SshDialogSendRuns : public SshDialogSend, public testing::WithParamInterface<UploadCase> {};

TEST_P(SshDialogSendRuns, ArgumentVector)
{
    const UploadCase& c = GetParam();
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    if (c.storedRootDir) store("RootDir", QString::fromUtf8(c.storedRootDir));

    CSSHTunnelPropertiesDlg dlg;
    open(dlg, c.expert);
    retype(dlg, 1052, "alice");
    // Typed so that the expected address is fixed and does not depend on the build's default
    // server.
    retype(dlg, 1051, "ssh.example");
    if (c.typedRootDir) retype(dlg, 1050, QString::fromUtf8(c.typedRootDir));
    click(dlg, 1);

    const auto runs = scp2.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_THAT(runs[0], ElementsAre("-D", "0", "-Q", "-u", "-q", requestPath(),
                                     std::string("alice@ssh.example:") + c.remote));
}

INSTANTIATE_TEST_SUITE_P(
    Send, SshDialogSendRuns,
    testing::Values(UploadCase{"NormalRoot", false, nullptr, nullptr, "/"},
                    UploadCase{"NormalStoredIncoming", false, "/incoming", nullptr, "/incoming/"},
                    UploadCase{"ExpertRoot", true, nullptr, nullptr, "/"},
                    UploadCase{"ExpertIncoming", true, nullptr, "/incoming", "/incoming/"},
                    UploadCase{"ExpertIncomingSlash", true, nullptr, "/incoming/", "/incoming//"},
                    UploadCase{"ExpertEmpty", true, nullptr, "", "/"}),
    [](const testing::TestParamInfo<UploadCase>& i) { return std::string(i.param.name); });

// A location without a folder names the file in the current directory, where the check found
// it: that program runs, not one of the same name along PATH.
TEST_F(SshDialogSend, RelativeLocationRunsTheProgramThatWasChecked)
{
    Scp2StandIn onPath;
    const auto path = pathWithFirst(onPath.dir());
    Scp2StandIn here;
    // There is no need to switch back here: the sandbox's destructor restores the directory that
    // was current before the test.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(here.dir())));
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    retype(dlg, 1051, "ssh.example");
    retype(dlg, 1049, "scp2");
    click(dlg, 1);

    EXPECT_EQ(here.runs().size(), 1u);
    EXPECT_TRUE(onPath.runs().empty());
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Request has been posted!"));
}

// A blank, a quote or a leading "-" in an entry stays inside its own argument.
TEST_F(SshDialogSend, OddEntriesStayInsideTheirArguments)
{
    Scp2StandIn scp2(Scp2StandIn::KeepSource);
    const auto path = pathWithFirst(scp2.dir());
    CSSHTunnelPropertiesDlg dlg;
    open(dlg, true);
    retype(dlg, 1052, "-oProxyCommand=x \"y\"");
    retype(dlg, 1051, "h;ost");
    retype(dlg, 1050, "/in coming");
    click(dlg, 1);
    const auto runs = scp2.runs();
    ASSERT_EQ(runs.size(), 1u);
    // The last argument is user, "@", server, ":", folder and the added slash. The quotes, the
    // semicolon and the blanks arrive unchanged, which they would not if the command passed
    // through a shell as plain text.
    EXPECT_THAT(runs[0], ElementsAre("-D", "0", "-Q", "-u", "-q", requestPath(),
                                     "-oProxyCommand=x \"y\"@h;ost:/in coming/"));
}

// ---- What it stores ----------------------------------------------------------------------

TEST_F(SshDialogSend, FirstSendStoresAllFourDefaultsIncluded)
{
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    click(dlg, 1);
    EXPECT_EQ(stored("SSHLogin"), QStringLiteral("alice"));
    // An entry that was not stored before counts as changed, so the default server is written
    // although the user did not touch it.
    EXPECT_EQ(stored("SSHServer"), kDefaultServer);
    EXPECT_EQ(stored("RootDir"), QStringLiteral("/"));
    EXPECT_EQ(stored("SCP2Location"), scp2.qprogram());
    EXPECT_FALSE(stored("LocalDir"));
}

// The dialog writes only what differs from what it read: values changed behind its back after
// it was opened stay as they are unless the user changed that entry.
TEST_F(SshDialogSend, LaterSendWritesOnlyChangedEntries)
{
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    store("SSHLogin", "alice");
    store("SSHServer", "ssh.example");
    store("RootDir", "/");
    store("SCP2Location", scp2.qprogram());
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    // Done after open(), so the dialog has already read the old values. An entry it wrote back
    // unchanged would replace its marker and fail the checks below.
    for (const char* name : {"SSHLogin", "SSHServer", "RootDir", "SCP2Location"}) store(name, "marker");
    retype(dlg, 1051, "other.example");
    click(dlg, 1);
    // If the send had not gone through, the markers would survive for the wrong reason, so the
    // test stops here.
    ASSERT_FALSE(dlg.isVisible());
    EXPECT_EQ(stored("SSHLogin"), QStringLiteral("marker"));
    EXPECT_EQ(stored("SSHServer"), QStringLiteral("other.example"));
    EXPECT_EQ(stored("RootDir"), QStringLiteral("marker"));
    EXPECT_EQ(stored("SCP2Location"), QStringLiteral("marker"));
}

// ---- Browsing for the program -------------------------------------------------------------

TEST_F(SshDialogSend, BrowseTakesTheChosenProgramAndKeepsTypedEntries)
{
    std::vector<platform::FileDialogCall> calls;
    // The handler holds this by reference, so reset() below turns its reply into no value, as when
    // the user cancels the file dialog.
    std::optional<QString> answer = QStringLiteral("/opt/tools/scp2");
    platform::setFileDialogHandler([&](const platform::FileDialogCall& call) {
        calls.push_back(call);
        return answer;
    });
    CSSHTunnelPropertiesDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    click(dlg, 1053);
    EXPECT_EQ(edit(dlg, 1049)->text(), QStringLiteral("/opt/tools/scp2"));
    EXPECT_EQ(edit(dlg, 1052)->text(), QStringLiteral("alice"));

    answer.reset();
    retype(dlg, 1051, "typed.example");
    click(dlg, 1053);
    EXPECT_EQ(edit(dlg, 1049)->text(), QStringLiteral("/opt/tools/scp2"));
    EXPECT_EQ(edit(dlg, 1051)->text(), QStringLiteral("typed.example"));
    // Removed before the assertion that follows, because a failed ASSERT leaves the test at once
    // and the handler refers to local variables that end with it.
    platform::setFileDialogHandler(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].filter, QStringLiteral("Executables (scp2)"));
    EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
}  // namespace lumarq::test
