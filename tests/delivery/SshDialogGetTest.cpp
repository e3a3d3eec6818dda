// The get dialog through its controls, with a recording stand-in for the secure-copy program
// and the folder window recorded: what it shows first, its checks and messages, what it
// stores, its two runs and the folder it opens.

#include "SshDialogTestSupport.h"

#include <gmock/gmock.h>

#include "delivery/CSSHTunnelGetAckDlg.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "tests/app/SheetTestSupport.h"

namespace lumarq::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

const QString kDefaultServer = QStringLiteral(LUMARQ_SCHEMA_HOST);

// Collects the opened folders in a vector instead of showing a window. The parameterized fixtures
// below derive from it, so they share the same handler and local folder.
class SshDialogGet : public testing::Test {
protected:
    SshDialogGet()
    {
        platform::setOpenFolderHandler([this](const QString& folder) {
            opened.push_back(folder);
            return true;
        });
    }
    // The handler captures this, so it must be taken out before the fixture goes away; otherwise a
    // later call would reach a destroyed object.
    ~SshDialogGet() override { platform::setOpenFolderHandler(nullptr); }

    // The mode is set before start(), so that the controls already come up in it; the first test
    // finds field 1055 enabled in expert mode only.
    void open(CSSHTunnelGetAckDlg& dlg, bool expert = false)
    {
        dlg.m_bExpertMode = expert ? 1 : 0;
        dlg.start();
    }

    // Names the folder without creating it, so each test decides whether it is there. The blank in
    // the name also shows that the path reaches the program as one argument.
    QString localDir() const { return m_local.path() + "/My Acks"; }

    DialogSandbox sandbox;
    MessageBoxRecorder boxes;
    std::vector<QString> opened;
    QTemporaryDir m_local;
};

TEST_F(SshDialogGet, FirstOpeningShowsDefaultsAndFindsTheProgramOnPath)
{
    Scp2StandIn scp2;
    // Has to be held in a variable: the changed PATH lasts only as long as this object.
    const auto path = pathWithFirst(scp2.dir());
    // Both modes must show the same defaults; the one difference expected is whether the remote
    // folder field can be edited.
    for (bool expert : {false, true}) {
        SCOPED_TRACE(expert ? "expert" : "normal");
        CSSHTunnelGetAckDlg dlg;
        open(dlg, expert);
        EXPECT_EQ(edit(dlg, 1052)->text(), QString());
        EXPECT_EQ(edit(dlg, 1051)->text(), kDefaultServer);
        EXPECT_EQ(edit(dlg, 1055)->text(), QStringLiteral("/"));
        EXPECT_EQ(edit(dlg, 1050)->text(), QString());
        EXPECT_EQ(edit(dlg, 1049)->text(), scp2.qprogram());
        EXPECT_EQ(edit(dlg, 1055)->isEnabled(), expert);
        EXPECT_TRUE(edit(dlg, 1050)->isEnabled());
        EXPECT_EQ(dlg.m_wndHeader.caption(), QStringLiteral("Details"));
        EXPECT_EQ(dlg.m_toolTip.tipText(dlg.control(1050)),
                  QStringLiteral("Enter here a path (=directory) where you want to copy request file(s) to.\n\n"
                                 "<b>NOTE!</b>\nBy default path is / (=root directory) and there is no need to change it."));
        EXPECT_EQ(dlg.m_toolTip.tipText(dlg.control(1055)), QString());
        // Ends the dialog with the result that Cancel gives, so the expert pass again starts with
        // nothing stored.
        dlg.done(2);
    }
}

// ---- Checks and outcomes ------------------------------------------------------------------

enum class Local { Folder, Missing, AFile };
// FoundOnPath leaves the program field as the dialog filled it in; the other two overwrite it,
// with a path that does not exist or with the path of a directory.
enum class Location { FoundOnPath, Missing, Folder };

// The three flags at the end are separate because a get can stop half-way: when the program cannot
// be launched, the values are already stored, yet nothing has run and the dialog stays open.
struct GetCase {
    const char* name;
    const char* user;
    Local local;
    Location location;
    int exitCode;         // of the stand-in
    const char* message;  // nullptr: none
    unsigned icon;
    // True stands for both runs, false for none; a single run fails the test either way.
    bool runs;
    bool stores;
    // Also decides whether the local folder is expected to be opened, since the two go together.
    bool closes;
};

// GoogleTest finds this overload by the argument type and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

// The base is a plain Test, so the parameter comes in through WithParamInterface rather than
// TestWithParam.
class SshDialogGetChecks : public SshDialogGet, public testing::WithParamInterface<GetCase> {};

constexpr unsigned kExclamation = platform::MB_ICONEXCLAMATION;
constexpr unsigned kError = platform::MB_ICONERROR;
const char* const kFillIn = "Please, fill in 'User name' and 'Server' fields.";
const char* const kNoFolder = "Destination directory does not exist!";
const char* const kNotAccessible = "SCP2.EXE is not accessible!";
const char* const kFolderNotUsable = "Destination directory is not accessible!";
const char* const kCantLaunch = "Couldn't launch SCP2!\nPlease, check the environment and try again...";

// Sets up one combination of user, local folder and program, clicks Get once and compares every
// effect with the case.
TEST_P(SshDialogGetChecks, MessageStoredValuesRunsAndFolder)
{
    const GetCase& c = GetParam();
    Scp2StandIn scp2(Scp2StandIn::KeepSource, c.exitCode);
    const auto path = pathWithFirst(scp2.dir());
    // Stays empty, so "scp2" inside it is a missing program, while the directory itself is a
    // location that exists but cannot be started.
    QTemporaryDir other;
    // Missing needs no step, because localDir() is not there until a test creates it.
    switch (c.local) {
    case Local::Folder: fs::create_directory(localDir().toStdString()); break;
    case Local::Missing: break;
    case Local::AFile: writeFile(localDir().toStdString(), "a file"); break;
    }

    CSSHTunnelGetAckDlg dlg;
    open(dlg);
    retype(dlg, 1052, QString::fromUtf8(c.user));
    retype(dlg, 1050, localDir());
    // Typed after open(), since opening the dialog fills this field with the program found on
    // PATH.
    if (c.location == Location::Missing) retype(dlg, 1049, other.path() + "/scp2");
    if (c.location == Location::Folder) retype(dlg, 1049, other.path());
    click(dlg, 1);

    if (c.message) {
        // Stops the test unless there is exactly one box, as the next lines index the first entry.
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.calls[0].icon, c.icon);
    } else {
        EXPECT_TRUE(boxes.calls.empty());
    }
    EXPECT_EQ(scp2.runs().size(), c.runs ? 2u : 0u);
    EXPECT_EQ(stored("SSHLogin").has_value(), c.stores);
    EXPECT_EQ(stored("LocalDir").has_value(), c.stores);
    EXPECT_EQ(!dlg.isVisible(), c.closes);
    // Compares the whole list, so a folder opened twice, once for each run, would fail too.
    EXPECT_EQ(opened, c.closes ? std::vector<QString>{localDir()} : std::vector<QString>{});
}

// Cases with two faults fix the order of the checks: the entries first, then whether the folder
// exists, then the program, then whether the folder can be used. With both folder and program
// missing, the folder message appears; with a file in place of the folder and no program, the
// program message does. Values are stored after these checks but before the launch, so
// ProgramIsAFolder stores them and still reports an error. An exit code of 1 changes nothing: both
// runs take place, no box appears and the folder opens.
INSTANTIATE_TEST_SUITE_P(
    Get, SshDialogGetChecks,
    testing::Values(
        GetCase{"EmptyUser", "", Local::Folder, Location::FoundOnPath, 0, kFillIn, kExclamation, false, false, false},
        GetCase{"UserWithColon", "me@10.0.0.5:", Local::Folder, Location::FoundOnPath, 0, kFillIn, kExclamation, false, false, false},
        GetCase{"UserWithAtPasses", "me@corp", Local::Folder, Location::FoundOnPath, 0, nullptr, 0, true, true, true},
        GetCase{"FolderMissing", "alice", Local::Missing, Location::FoundOnPath, 0, kNoFolder, kExclamation, false, false, false},
        GetCase{"FolderTestedBeforeProgram", "alice", Local::Missing, Location::Missing, 0, kNoFolder, kExclamation, false, false, false},
        GetCase{"ProgramMissing", "alice", Local::Folder, Location::Missing, 0, kNotAccessible, kExclamation, false, false, false},
        GetCase{"ProgramTestedBeforeFolderUse", "alice", Local::AFile, Location::Missing, 0, kNotAccessible, kExclamation, false, false, false},
        GetCase{"FolderIsAFile", "alice", Local::AFile, Location::FoundOnPath, 0, kFolderNotUsable, kExclamation, false, false, false},
        GetCase{"ProgramIsAFolder", "alice", Local::Folder, Location::Folder, 0, kCantLaunch, kError, false, true, false},
        GetCase{"BothRunsThenFolder", "alice", Local::Folder, Location::FoundOnPath, 0, nullptr, 0, true, true, true},
        GetCase{"FailedRunsSayNothing", "alice", Local::Folder, Location::FoundOnPath, 1, nullptr, 0, true, true, true}),
    [](const testing::TestParamInfo<GetCase>& i) { return std::string(i.param.name); });

// ---- What it starts ----------------------------------------------------------------------

// A location without a folder names the file in the current directory, where the check found
// it: that program runs both times, not one of the same name along PATH.
TEST_F(SshDialogGet, RelativeLocationRunsTheProgramThatWasChecked)
{
    Scp2StandIn onPath;
    const auto path = pathWithFirst(onPath.dir());
    Scp2StandIn here;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(here.dir())));
    fs::create_directory(localDir().toStdString());
    CSSHTunnelGetAckDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    retype(dlg, 1050, localDir());
    retype(dlg, 1049, "scp2");
    click(dlg, 1);

    EXPECT_EQ(here.runs().size(), 2u);
    EXPECT_TRUE(onPath.runs().empty());
    EXPECT_TRUE(boxes.calls.empty());
}

struct DownloadCase {
    const char* name;
    bool expert;
    // Put into the settings before the dialog opens, so that it takes part in the defaults.
    const char* storedRootDir;  // nullptr: nothing stored
    // A null pointer leaves the field alone, whereas an empty string clears it.
    const char* typedRootDir;   // expert only
    const char* ackRemote;      // after "alice@ssh.example:"
    const char* licRemote;
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class SshDialogGetRuns : public SshDialogGet, public testing::WithParamInterface<DownloadCase> {};

// Follows the remote folder from the settings or the field into the arguments that the program
// receives in each of the two runs.
TEST_P(SshDialogGetRuns, TwoArgumentVectors)
{
    const DownloadCase& c = GetParam();
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    if (c.storedRootDir) store("RootDir", QString::fromUtf8(c.storedRootDir));
    fs::create_directory(localDir().toStdString());

    CSSHTunnelGetAckDlg dlg;
    open(dlg, c.expert);
    retype(dlg, 1052, "alice");
    retype(dlg, 1051, "ssh.example");
    retype(dlg, 1050, localDir());
    if (c.typedRootDir) retype(dlg, 1055, QString::fromUtf8(c.typedRootDir));
    click(dlg, 1);

    const auto runs = scp2.runs();
    // Must hold before runs[0] and runs[1] are read.
    ASSERT_EQ(runs.size(), 2u);
    const std::string local = localDir().toStdString();
    // The whole vector is matched, so an extra, missing or split argument fails. The order matters
    // as well: acknowledgements are fetched first, licenses second.
    EXPECT_THAT(runs[0], ElementsAre("-D", "0", "-Q", "-u", "-q", std::string("alice@ssh.example:") + c.ackRemote, local));
    EXPECT_THAT(runs[1], ElementsAre("-D", "0", "-Q", "-u", "-q", std::string("alice@ssh.example:") + c.licRemote, local));
}

INSTANTIATE_TEST_SUITE_P(
    Get, SshDialogGetRuns,
    testing::Values(DownloadCase{"NormalRoot", false, nullptr, nullptr, "/*.ACK", "/*.LIC"},
                    DownloadCase{"NormalStoredAcks", false, "/acks", nullptr, "/acks/*.ACK", "/acks/*.LIC"},
                    DownloadCase{"ExpertRoot", true, nullptr, nullptr, "/*.ACK", "//*.LIC"},
                    DownloadCase{"ExpertAcks", true, nullptr, "/acks", "/acks/*.ACK", "/acks/*.LIC"},
                    DownloadCase{"ExpertHome", true, nullptr, "", "/*.ACK", "/*.LIC"}),
    [](const testing::TestParamInfo<DownloadCase>& i) { return std::string(i.param.name); });

// ---- What it stores ----------------------------------------------------------------------

struct StoreCase {
    const char* name;
    bool expert;
    bool rootDirStored;
};

class SshDialogGetStores : public SshDialogGet, public testing::WithParamInterface<StoreCase> {};

// The server and program fields are not touched here, yet both are stored, so shown defaults are
// kept just like typed entries. The remote folder is kept only where the user could edit it.
TEST_P(SshDialogGetStores, FirstGetStoresRootDirOnlyInExpertMode)
{
    const StoreCase& c = GetParam();
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    fs::create_directory(localDir().toStdString());
    CSSHTunnelGetAckDlg dlg;
    open(dlg, c.expert);
    retype(dlg, 1052, "alice");
    retype(dlg, 1050, localDir());
    click(dlg, 1);
    // A dialog still open means that the get did not go through, and the stored values would then
    // say nothing.
    ASSERT_FALSE(dlg.isVisible());
    EXPECT_EQ(stored("SSHLogin"), QStringLiteral("alice"));
    EXPECT_EQ(stored("SSHServer"), kDefaultServer);
    EXPECT_EQ(stored("LocalDir"), localDir());
    EXPECT_EQ(stored("SCP2Location"), scp2.qprogram());
    // The field shows "/" in both modes, so this looks at whether a value was written at all, not
    // at which one.
    EXPECT_EQ(stored("RootDir").has_value(), c.rootDirStored);
}

INSTANTIATE_TEST_SUITE_P(Get, SshDialogGetStores,
                         testing::Values(StoreCase{"Normal", false, false}, StoreCase{"Expert", true, true}),
                         [](const testing::TestParamInfo<StoreCase>& i) { return std::string(i.param.name); });

// Name, folder and program are all in order, so a click on Get would succeed; that nothing is
// stored, run or opened is due to Cancel alone.
TEST_F(SshDialogGet, CancelStoresAndRunsNothing)
{
    Scp2StandIn scp2;
    const auto path = pathWithFirst(scp2.dir());
    fs::create_directory(localDir().toStdString());
    CSSHTunnelGetAckDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    retype(dlg, 1050, localDir());
    click(dlg, 2);
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_FALSE(stored("SSHLogin"));
    EXPECT_FALSE(stored("LocalDir"));
    EXPECT_TRUE(scp2.runs().empty());
    EXPECT_TRUE(opened.empty());
}

// ---- Browsing for the folder --------------------------------------------------------------

TEST_F(SshDialogGet, FolderChooserOpensOnTheFieldAndCancelKeepsIt)
{
    std::vector<platform::FolderBrowseCall> calls;
    // The handler captures this by reference, so changing it later changes the next reply: first a
    // folder, then, once reset, an empty optional, which stands for a cancelled chooser.
    std::optional<QString> answer = QStringLiteral("/srv/acks");
    platform::setFolderBrowserHandler([&](const platform::FolderBrowseCall& call) {
        calls.push_back(call);
        return answer;
    });
    CSSHTunnelGetAckDlg dlg;
    open(dlg);
    retype(dlg, 1052, "alice");
    retype(dlg, 1050, "/typed");
    click(dlg, 1054);
    EXPECT_EQ(edit(dlg, 1050)->text(), QStringLiteral("/srv/acks"));
    // Taking over the chosen folder must not reset what was typed in the other fields.
    EXPECT_EQ(edit(dlg, 1052)->text(), QStringLiteral("alice"));

    answer.reset();
    retype(dlg, 1050, "/typed again");
    click(dlg, 1054);
    EXPECT_EQ(edit(dlg, 1050)->text(), QStringLiteral("/typed again"));
    // Done before the assertion below, which may leave the test early, because the handler refers
    // to local variables that end with this function.
    platform::setFolderBrowserHandler(nullptr);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].title, QStringLiteral("Select a directory where acknowledgement file(s) will be stored."));
    EXPECT_EQ(calls[0].initialFolder, QStringLiteral("/typed"));
    EXPECT_EQ(calls[1].initialFolder, QStringLiteral("/typed again"));
}

}  // namespace
}  // namespace lumarq::test
