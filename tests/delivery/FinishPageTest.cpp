// The finish page in the real wizard: the text the request builder set, the buttons, the
// viewer it starts, and the mode in which it opens the two SSH dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "SshDialogTestSupport.h"
#include "app/Routing.h"
#include "delivery/CSSHTunnelGetAckDlg.h"
#include "delivery/CSSHTunnelPropertiesDlg.h"
#include "platform/Shell.h"
#include "tests/app/SheetTestSupport.h"

namespace lumarq::test {
namespace {

namespace fs = std::filesystem;

// Shared ground for the page's tests: each gets a fresh sheet and brings it to the finish page
// through showFinishPage, without walking the earlier pages.
class FinishPage : public testing::Test {
protected:
    // Where the request-file page's Next leaves the wizard: the builder has set path and text,
    // the cell names the request-file page.
    void showFinishPage(const QString& requestPath, const QString& message)
    {
        sheet.start();
        // Back from the finish page leads to the page named here; the first test checks that it
        // does.
        sheet.m_pageRequestType.m_nReturnPage = kPageRequestFile;
        // Path and text go in before the page is activated, because activation is what brings the
        // text to the label.
        sheet.m_pageFinish.m_strRequestPath = requestPath;
        sheet.m_pageFinish.m_strMessage = message;
        ASSERT_TRUE(sheet.setActivePage(kPageFinish));
    }

    QString shownText() { return sheet.m_pageFinish.get<QLabel>(1046)->text(); }

    // Members are built in this order and destroyed in reverse, so the sandbox and the box
    // recorder are there before the sheet and outlive it.
    DialogSandbox sandbox;
    MessageBoxRecorder boxes;
    LumarqSheet sheet;
};

TEST_F(FinishPage, ShowsTheTextOffersBackAndFinishAndLocksCancel)
{
    showFinishPage("/r/C1.REQ", "Congratulations!\nThe request was saved as\n/r/C1.REQ");
    EXPECT_EQ(shownText(), QStringLiteral("Congratulations!\nThe request was saved as\n/r/C1.REQ"));
    EXPECT_EQ(sheet.wizardButtons(), platform::PSWIZB_BACK | platform::PSWIZB_FINISH);
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());
    EXPECT_EQ(sheet.m_pageFinish.m_wndHeader.caption(), QStringLiteral("Finish"));

    // Leaving by Back has to undo the lock on Cancel, and coming forward again has to set it anew.
    clickBack(sheet);
    EXPECT_EQ(sheet.activeIndex(), kPageRequestFile);
    EXPECT_TRUE(sheet.cancelButton()->isEnabled());

    // Forward again: the builder has written a new file and text.
    sheet.m_pageFinish.m_strMessage = QStringLiteral("second text");
    // The same page object is shown a second time, so a label filled just once would still hold
    // the first text here.
    ASSERT_TRUE(sheet.setActivePage(kPageFinish));
    EXPECT_EQ(shownText(), QStringLiteral("second text"));
    EXPECT_FALSE(sheet.cancelButton()->isEnabled());

    QTest::mouseClick(sheet.finishButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.calls.empty());
}

// ---- The viewer ---------------------------------------------------------------------------

struct ViewerCall {
    // What one call to the start handler received, kept by value so that it can be checked after
    // the click.
    QString program;
    QStringList args;
    QString workDir;
};

// One request path with the argument and working directory that the viewer should get for it.
struct ViewerCase {
    const char* name;
    const char* requestPath;
    const char* argument;
    const char* workDir;
};

// googletest finds this by the argument's type and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ViewerCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// beside the one from FinishPage.
class FinishPageViewer : public FinishPage, public testing::WithParamInterface<ViewerCase> {};

TEST_P(FinishPageViewer, StartsTheViewerInTheCurrentDirectoryOnTheFileName)
{
    const ViewerCase& c = GetParam();
    std::vector<ViewerCall> calls;
    // The handler takes the place of the real start and reports success. It refers to the local
    // calls, so it has to be removed before this test returns.
    platform::setStartDetachedHandler([&](const QString& p, const QStringList& a, const QString& w) {
        calls.push_back({p, a, w});
        return true;
    });
    showFinishPage(QString::fromUtf8(c.requestPath), "text");
    clickControl(sheet.m_pageFinish, 1043);
    platform::setStartDetachedHandler(nullptr);

    ASSERT_EQ(calls.size(), 1u);
    // The program is named by its full path in the current directory, while the working directory
    // is the request's folder, so a relative name would be looked up in the wrong place.
    EXPECT_EQ(calls[0].program, sandbox.cwd() + "/XMLViewer");
    EXPECT_EQ(calls[0].args, QStringList{QString::fromUtf8(c.argument)});
    EXPECT_EQ(calls[0].workDir, QString::fromUtf8(c.workDir));
    // The folder is given to the viewer alone; this process must stay where it was.
    EXPECT_EQ(QDir::currentPath(), sandbox.cwd());
    EXPECT_TRUE(boxes.calls.empty());
}

// The edges are the last two: a bare file name gives an empty working directory, and a file
// directly under the root gives "/" and not an empty string.
INSTANTIATE_TEST_SUITE_P(
    Paths, FinishPageViewer,
    testing::Values(ViewerCase{"Full", "/requests/C1_20080220120000.REQ", "C1_20080220120000.REQ", "/requests"},
                    ViewerCase{"Blanks", "/my requests/C 1.REQ", "C 1.REQ", "/my requests"},
                    ViewerCase{"NoFolder", "C1_20080220120000.REQ", "C1_20080220120000.REQ", ""},
                    ViewerCase{"RootFolder", "/C1_20080220120000.REQ", "C1_20080220120000.REQ", "/"}),
    [](const testing::TestParamInfo<ViewerCase>& i) { return std::string(i.param.name); });

// A real viewer stand-in: it writes its working directory and arguments where the test looks.
TEST_F(FinishPage, RealViewerStartsInTheRequestFolder)
{
    QTemporaryDir requests;
    const std::string record = requests.path().toStdString() + "/viewer-record";
    const std::string viewer = sandbox.cwd().toStdString() + "/XMLViewer";
    // The script writes to a .tmp name and renames it at the end, so once the record exists it is
    // complete and the wait below cannot read half of it.
    std::ofstream(viewer) << "#!/bin/sh\n{ pwd; printf '%s\\n' \"$#\" \"$@\"; } > '" << record << ".tmp'\n"
                          << "mv '" << record << ".tmp' '" << record << "'\n";
    // The stream creates a plain file without execute permission, and the start would fail.
    fs::permissions(viewer, fs::perms::owner_all);

    showFinishPage(requests.path() + "/C1 20080220120000.REQ", "text");
    clickControl(sheet.m_pageFinish, 1043);

    // The viewer is not waited for; give it a bounded while to write its record.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(record)) << "the viewer did not run";
    // The lines are the working directory, the argument count and the argument. The count of 1
    // shows that the blank in the file name did not split it.
    EXPECT_EQ(fileBytes(record), requests.path().toStdString() + "\n1\nC1 20080220120000.REQ\n");
    EXPECT_TRUE(boxes.calls.empty());
}

// No handler is set here, so the start itself fails; one error box appears, and the page and its
// text stay as they were.
TEST_F(FinishPage, ViewerThatCannotStartIsReported)
{
    showFinishPage("/requests/C1.REQ", "text");  // the current directory holds no viewer
    clickControl(sheet.m_pageFinish, 1043);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Couldn't launch XML viewer!\nPlease, check the environment and try again..."));
    EXPECT_EQ(boxes.calls[0].icon, unsigned(platform::MB_ICONERROR));
    EXPECT_EQ(sheet.activeIndex(), kPageFinish);
    EXPECT_EQ(shownText(), QStringLiteral("text"));
}

// ---- Expert mode ----------------------------------------------------------------------------

struct ModeCase {
    const char* name;
    const char* commandLine;
    bool expert;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class FinishPageMode : public FinishPage, public testing::WithParamInterface<ModeCase> {};

// What the open dialog looked like, read while its modal loop runs; then it is cancelled.
struct SeenDialog {
    bool found = false;
    // -1 means that no dialog was read, which differs from both modes, 0 and 1.
    int expert = -1;
    bool remoteDirEnabled = false;
    QString requestPath;
};

// Called from a timer while the dialog is open: it looks for a visible window of the wanted type,
// notes its state and closes it.
template <class Dialog>
SeenDialog cancelOpenDialog(int remoteDirId)
{
    SeenDialog seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dlg = qobject_cast<Dialog*>(w);
        // Top-level widgets include the sheet and may include hidden dialogs, so type and
        // visibility are both checked.
        if (!dlg || !dlg->isVisible()) continue;
        seen.found = true;
        seen.expert = dlg->m_bExpertMode;
        seen.remoteDirEnabled = dlg->control(remoteDirId)->isEnabled();
        // For the other dialog type this branch is discarded at compile time, so that class needs
        // no such member.
        if constexpr (std::is_same_v<Dialog, CSSHTunnelPropertiesDlg>) seen.requestPath = dlg->m_strRequestPath;
        // This click ends the modal loop; without it the clickControl call that opened the dialog
        // would not return.
        QTest::mouseClick(dlg->template get<QAbstractButton>(2), Qt::LeftButton);
    }
    return seen;
}

TEST_P(FinishPageMode, BothDialogsOpenInTheModeOfTheCommandLine)
{
    const ModeCase& c = GetParam();
    sheet.m_strCmdLine = QString::fromUtf8(c.commandLine);
    showFinishPage("/requests/C1.REQ", "text");

    SeenDialog send;
    // The timer is set before the click because clickControl blocks while the dialog is open; the
    // dialog's own event loop then fires it.
    QTimer::singleShot(0, [&] { send = cancelOpenDialog<CSSHTunnelPropertiesDlg>(1050); });
    clickControl(sheet.m_pageFinish, 1047);
    ASSERT_TRUE(send.found);
    EXPECT_EQ(send.expert, c.expert ? 1 : 0);
    EXPECT_EQ(send.remoteDirEnabled, c.expert);
    EXPECT_EQ(send.requestPath, QStringLiteral("/requests/C1.REQ"));

    SeenDialog get;
    QTimer::singleShot(0, [&] { get = cancelOpenDialog<CSSHTunnelGetAckDlg>(1055); });
    clickControl(sheet.m_pageFinish, 1048);
    ASSERT_TRUE(get.found);
    EXPECT_EQ(get.expert, c.expert ? 1 : 0);
    EXPECT_EQ(get.remoteDirEnabled, c.expert);

    EXPECT_EQ(sheet.activeIndex(), kPageFinish);
    EXPECT_TRUE(boxes.calls.empty());
}

// The match is exact: "RUN=EXPERT" alone turns the mode on, and other letter case, a blank at
// either end or further text leaves it off.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, FinishPageMode,
    testing::Values(ModeCase{"Expert", "RUN=EXPERT", true}, ModeCase{"LowerCase", "run=expert", false},
                    ModeCase{"MixedCase", "RUN=Expert", false}, ModeCase{"TrailingBlank", "RUN=EXPERT ", false},
                    ModeCase{"LeadingBlank", " RUN=EXPERT", false}, ModeCase{"MoreAfter", "RUN=EXPERT X", false},
                    ModeCase{"Empty", "", false}),
    [](const testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// Every opening reads the stored values anew, so a value stored meanwhile shows.
TEST_F(FinishPage, EachOpeningReadsTheStoredValues)
{
    showFinishPage("/requests/C1.REQ", "text");
    QString first, second;
    // Copies the login name shown in the open dialog, then cancels, so that nothing from the first
    // opening is stored by it.
    const auto userShown = [](QString& into) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CSSHTunnelPropertiesDlg*>(w); dlg && dlg->isVisible()) {
                into = dlg->get<QLineEdit>(1052)->text();
                QTest::mouseClick(dlg->get<QAbstractButton>(2), Qt::LeftButton);
            }
    };
    QTimer::singleShot(0, [&] { userShown(first); });
    clickControl(sheet.m_pageFinish, 1047);
    // Stored between two openings while the page stays active, so the second dialog can show it
    // only by reading the settings again.
    store("SSHLogin", "bob");
    QTimer::singleShot(0, [&] { userShown(second); });
    clickControl(sheet.m_pageFinish, 1047);
    EXPECT_EQ(first, QString());
    EXPECT_EQ(second, QStringLiteral("bob"));
}

}  // namespace
}  // namespace lumarq::test
