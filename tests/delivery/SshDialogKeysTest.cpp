// Keys in the send and get dialogs: Enter presses the focused push button, and anywhere else
// the dialog's default button ("Send...", "Get..."); Escape is Cancel.

#include "SshDialogTestSupport.h"

#include <QApplication>

#include "delivery/CSSHTunnelGetAckDlg.h"
#include "delivery/CSSHTunnelPropertiesDlg.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "tests/app/SheetTestSupport.h"

namespace lumarq::test {
namespace {

namespace fs = std::filesystem;

enum class Kind { Send, Get };
// The two browse outcomes differ only in the chooser that was called; in both the dialog stays
// open.
enum class Outcome { Accepted, Cancelled, BrowsedProgram, BrowsedFolder };

struct KeyCase {
    const char* name;
    Kind kind;
    // Must not be empty, since the test reads the last element.
    std::vector<int> focus;  // controls focused in turn; the key goes to the last one
    Qt::Key key;
    Outcome outcome;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SshDialogKeys : public testing::TestWithParam<KeyCase> {
protected:
    SshDialogKeys()
    {
        platform::setOpenFolderHandler([this](const QString& folder) {
            opened.push_back(folder);
            return true;
        });
        // An empty answer means a cancelled chooser, so the count is the only trace that it was
        // opened.
        platform::setFileDialogHandler([this](const platform::FileDialogCall&) {
            ++fileDialogs;
            return std::optional<QString>();
        });
        platform::setFolderBrowserHandler([this](const platform::FolderBrowseCall&) {
            ++folderBrowsers;
            return std::optional<QString>();
        });
    }
    // All three handlers capture this and must not outlive the fixture.
    ~SshDialogKeys() override
    {
        platform::setOpenFolderHandler(nullptr);
        platform::setFileDialogHandler(nullptr);
        platform::setFolderBrowserHandler(nullptr);
    }

    DialogSandbox sandbox;
    MessageBoxRecorder boxes;
    Scp2StandIn scp2;
    // Has to stay below scp2: members are initialized in the order of declaration, and this one
    // asks scp2 for its directory.
    std::unique_ptr<ScopedEnvironment> path = pathWithFirst(scp2.dir());
    QTemporaryDir files;
    std::vector<QString> opened;
    int fileDialogs = 0;
    int folderBrowsers = 0;
};

TEST_P(SshDialogKeys, KeyPressesTheButtonInForce)
{
    const KeyCase& c = GetParam();
    const std::string request = files.path().toStdString() + "/C1 20080220120000.REQ";
    writeFile(request, "<request/>");
    const QString localDir = files.path() + "/acks";
    fs::create_directory(localDir.toStdString());

    // Held by the base type so that typing, focus and keys are written once for both dialogs; only
    // the preparation differs.
    std::unique_ptr<platform::TemplateDialog> dlg;
    if (c.kind == Kind::Send) {
        auto send = std::make_unique<CSSHTunnelPropertiesDlg>();
        // Set before start(), as the send dialog takes the file to send from this member and not
        // from a field.
        send->m_strRequestPath = QString::fromStdString(request);
        dlg = std::move(send);
    } else {
        dlg = std::make_unique<CSSHTunnelGetAckDlg>();
    }
    dlg->start();
    // Qt gives keyboard focus only within the active window, so without this wait the focus check
    // below could fail by chance.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    retype(*dlg, 1052, "alice");
    if (c.kind == Kind::Get) retype(*dlg, 1050, localDir);

    // Walking through several controls shows that a button loses its hold on Enter once the focus
    // leaves it.
    for (int id : c.focus) dlg->control(id)->setFocus(Qt::TabFocusReason);
    QWidget* focused = QApplication::focusWidget();
    // Makes sure that the key goes to the intended control; a disabled one would not have taken
    // the focus.
    ASSERT_EQ(focused, dlg->control(c.focus.back()));
    QTest::keyClick(focused, c.key);

    const size_t runs = scp2.runs().size();
    switch (c.outcome) {
    case Outcome::Accepted:
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), 1);
        // A send is one run followed by a message, a get is two runs followed by the opened
        // folder.
        if (c.kind == Kind::Send) {
            EXPECT_EQ(runs, 1u);
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Request has been posted!"));
        } else {
            EXPECT_EQ(runs, 2u);
            EXPECT_EQ(opened, std::vector<QString>{localDir});
        }
        EXPECT_EQ(stored("SSHLogin"), QStringLiteral("alice"));
        break;
    case Outcome::Cancelled:
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), 2);
        EXPECT_EQ(runs, 0u);
        EXPECT_FALSE(stored("SSHLogin"));
        EXPECT_TRUE(boxes.calls.empty());
        break;
    // Both counters are checked in either case, so opening the wrong chooser, or both, fails.
    case Outcome::BrowsedProgram:
    case Outcome::BrowsedFolder:
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(runs, 0u);
        EXPECT_EQ(fileDialogs, c.outcome == Outcome::BrowsedProgram ? 1 : 0);
        EXPECT_EQ(folderBrowsers, c.outcome == Outcome::BrowsedFolder ? 1 : 0);
        break;
    }
    // The request file is gone after an accepted send and in no other case; get cases create it
    // too, and it has to survive them.
    EXPECT_EQ(fs::exists(request), !(c.kind == Kind::Send && c.outcome == Outcome::Accepted));
}

// SendEnterOnCancel and SendEnterAfterLeavingCancel belong together: with the focus on control 2
// Enter cancels, but after moving on to field 1051 the same key sends. Return and the keypad's
// Enter are different key codes in Qt, so each has a case.
INSTANTIATE_TEST_SUITE_P(
    Keys, SshDialogKeys,
    testing::Values(
        KeyCase{"SendEnterInUserName", Kind::Send, {1052}, Qt::Key_Return, Outcome::Accepted},
        KeyCase{"SendKeypadEnterInProgramField", Kind::Send, {1049}, Qt::Key_Enter, Outcome::Accepted},
        KeyCase{"SendEnterOnCancel", Kind::Send, {2}, Qt::Key_Return, Outcome::Cancelled},
        KeyCase{"SendEnterOnBrowse", Kind::Send, {1053}, Qt::Key_Return, Outcome::BrowsedProgram},
        KeyCase{"SendEnterAfterLeavingCancel", Kind::Send, {2, 1051}, Qt::Key_Return, Outcome::Accepted},
        KeyCase{"SendEscapeInUserName", Kind::Send, {1052}, Qt::Key_Escape, Outcome::Cancelled},
        KeyCase{"GetEnterInSaveTo", Kind::Get, {1050}, Qt::Key_Return, Outcome::Accepted},
        KeyCase{"GetEnterInServer", Kind::Get, {1051}, Qt::Key_Return, Outcome::Accepted},
        KeyCase{"GetEnterOnCancel", Kind::Get, {2}, Qt::Key_Return, Outcome::Cancelled},
        KeyCase{"GetEnterOnFolderBrowse", Kind::Get, {1054}, Qt::Key_Return, Outcome::BrowsedFolder},
        KeyCase{"GetEnterOnProgramBrowse", Kind::Get, {1053}, Qt::Key_Return, Outcome::BrowsedProgram},
        KeyCase{"GetEscapeInSaveTo", Kind::Get, {1050}, Qt::Key_Escape, Outcome::Cancelled}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lumarq::test
