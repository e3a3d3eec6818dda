// The folder chooser's results and the skin manager's silent fallback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/CFolderDialog.h"
#include "platform/Dialogs.h"
#include "platform/SkinManager.h"

namespace {

// Replaces the folder browser for one scope: each request is recorded and gets the current answer,
// where an empty optional means the user cancelled.
struct FolderAnswer {
    std::vector<platform::FolderBrowseCall> calls;
    std::optional<QString> answer;
    FolderAnswer()
    {
        // The handler holds this object's address, so the destructor must unregister it before the
        // members go.
        platform::setFolderBrowserHandler([this](const platform::FolderBrowseCall& c) {
            calls.push_back(c);
            return answer;
        });
    }
    ~FolderAnswer() { platform::setFolderBrowserHandler(nullptr); }
};

TEST(FolderDialog, ResultsAndInitialFolder)
{
    FolderAnswer browser;
    const QString longFolder = QStringLiteral("/") + QString(300, u'a');  // kept whole, never cut

    CFolderDialog cancelled(QStringLiteral("Select folder"), longFolder, nullptr);
    // No answer is set yet, so the browser reports a cancel: -1 and an empty path.
    EXPECT_EQ(cancelled.DoModal(), -1);
    EXPECT_TRUE(cancelled.m_szFolderPath.isEmpty());
    ASSERT_EQ(browser.calls.size(), 1u);
    EXPECT_EQ(browser.calls[0].initialFolder, longFolder);
    EXPECT_EQ(browser.calls[0].title, QStringLiteral("Select folder"));

    browser.answer = QStringLiteral("/tmp/chosen");
    CFolderDialog chosen(QStringLiteral("t"), QString(), nullptr);
    EXPECT_EQ(chosen.DoModal(), 1);
    EXPECT_EQ(chosen.m_szFolderPath, QStringLiteral("/tmp/chosen"));

    browser.answer = QStringLiteral("printers");  // no file-system path
    CFolderDialog virtualItem(QStringLiteral("t"), QString(), nullptr);
    // An answer was given, yet the path stays empty; only the result 2 tells this from a cancel.
    EXPECT_EQ(virtualItem.DoModal(), 2);
    EXPECT_TRUE(virtualItem.m_szFolderPath.isEmpty());
}

TEST(Skin, MissingSkinKeepsTheStandardLookSilently)
{
    // The style sheet belongs to the whole process, so compare with what was there, not with
    // empty.
    const QString before = qApp->styleSheet();
    EXPECT_FALSE(platform::SkinManager::instance().loadSkin(QStringLiteral("no-such-skin.cjstyles"),
                                                            QStringLiteral("NormalBlue.ini")));
    EXPECT_EQ(qApp->styleSheet(), before);
}

TEST(Skin, SkinBesideTheProgramIsApplied)
{
    const QDir dir(QCoreApplication::applicationDirPath());
    // The process id keeps test processes running at once from sharing a file.
    const QString name = QStringLiteral("test-skin-%1.cjstyles").arg(QCoreApplication::applicationPid());
    QFile skin(dir.filePath(name));
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QDialog { background: white; }");
    // Closing flushes the buffered text; until then loadSkin could read an empty file.
    skin.close();
    // The missing ini does not fail the load. A failed EXPECT still lets the cleanup below run.
    EXPECT_TRUE(platform::SkinManager::instance().loadSkin(name, QStringLiteral("absent.ini")));
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QDialog { background: white; }"));
    qApp->setStyleSheet(QString());
    QFile::remove(skin.fileName());
}

}  // namespace
