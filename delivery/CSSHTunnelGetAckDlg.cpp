/*
 * Fetches acknowledgement and license files into a local folder by running the secure-copy program
 * twice. Settings are loaded on construction, edited through the fields, and checked and stored in
 * onOK before the first run. Afterwards the local folder is opened and the dialog accepted.
 */
#include "delivery/CSSHTunnelGetAckDlg.h"

#include <QFileInfo>

#include <QAbstractButton>

#include "app/CFolderDialog.h"
#include "delivery/ScpCommandLine.h"
#include "delivery/SshDialogSupport.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "res/DialogTemplate.h"

using namespace lumarq::delivery;

CSSHTunnelGetAckDlg::CSSHTunnelGetAckDlg(QWidget* parent)
    : CSSHDialogBase(res::IDD_SSH_GET, parent)
{
    // Called from this constructor's body because m_regLocalDir and m_strLocalDir do not exist yet
    // while the base constructor runs.
    readSettings("LocalDir", &m_regLocalDir, &m_strLocalDir);
}

void CSSHTunnelGetAckDlg::exchangeFolders(platform::DataExchange& dx)
{
    dx.text(1050, m_strLocalDir);
    dx.text(1055, m_strRootDir);
}

bool CSSHTunnelGetAckDlg::onInitDialog()
{
    setUpSharedControls(1055, QStringLiteral(
        "Enter here a path (=directory) where you want to copy request file(s) to.\n\n<b>NOTE!</b>\n"
        "By default path is / (=root directory) and there is no need to change it."));
    if (auto* browse = get<QAbstractButton>(1054))
        connect(browse, &QAbstractButton::clicked, this, [this] { OnBrowseLocalDir(); });

    // The flag is read here, so the caller has to set it between construction and doModal.
    if (m_bExpertMode) control(1055)->setEnabled(true);
    updateData(false);
    return true;
}

void CSSHTunnelGetAckDlg::OnBrowseLocalDir()
{
    // Reads the fields first, so the folder dialog gets the path as typed and the later refresh
    // does not undo other edits.
    updateData(true);
    CFolderDialog dlg(QStringLiteral("Select a directory where acknowledgement file(s) will be stored."),
                      m_strLocalDir, this, CFolderDialog::BIF_RETURNONLYFSDIRS);
    // Any result but 1 leaves the members and fields as they are.
    if (dlg.DoModal() == 1) {
        m_strLocalDir = dlg.m_szFolderPath;
        updateData(false);
    }
}

// Each failed check shows one message and returns before the base onOK, so the dialog stays open
// for correction. The order matters: a missing folder is reported as missing before the write test
// could call it inaccessible.
void CSSHTunnelGetAckDlg::onOK()
{
    updateData(true);
    if (!userAndServerUsable()) {
        platform::messageBox(this, kFillInUserAndServer);
        return;
    }
    if (!platform::pathExists(m_strLocalDir)) {
        platform::messageBox(this, QStringLiteral("Destination directory does not exist!"));
        return;
    }
    if (!platform::pathExists(m_strSCP2Location)) {
        platform::messageBox(this, kScp2NotAccessible);
        return;
    }
    if (!isWritableFolder(m_strLocalDir)) {
        platform::messageBox(this, QStringLiteral("Destination directory is not accessible!"));
        return;
    }

    // Stored after the checks but before the launch, so the entries are kept even when the program
    // cannot be started.
    m_regSSHLogin.Assign(m_strUserName);
    m_regSSHServer.Assign(m_strServer);
    m_regLocalDir.Assign(m_strLocalDir);
    // Only expert mode can change the remote directory, so only it stores one.
    if (m_bExpertMode) m_regRootDir.Assign(m_strRootDir);
    m_regSCP2Location.Assign(m_strSCP2Location);

    // Both runs build their command line from the same members and differ only in what they
    // download.
    const auto line = [this](lumarq::ScpDownload which) {
        return lumarq::scpDownloadCommandLine(m_bExpertMode != 0, m_strUserName.toStdString(),
                                              m_strServer.toStdString(), m_strRootDir.toStdString(),
                                              m_strLocalDir.toStdString(), which);
    };
    WaitCursor wait;
    // Only a failure to start stops the sequence; getting past this point does not mean that files
    // arrived.
    if (!runScp2(m_strSCP2Location, toArguments(line(lumarq::ScpDownload::Acknowledgements).arguments)).started) {
        // Ends the wait cursor before the message box, which would otherwise wait for an answer
        // under a busy cursor.
        wait.end();
        platform::messageBox(this, kCouldNotLaunchScp2, platform::MB_ICONERROR);
        return;
    }
    // A second run that cannot start is not reported: the folder shows what arrived.
    runScp2(m_strSCP2Location, toArguments(line(lumarq::ScpDownload::Licenses).arguments));
    wait.end();
    // The runs took a relative folder against the current directory; so does the window.
    platform::openFolder(QFileInfo(m_strLocalDir).absoluteFilePath());
    TemplateDialog::onOK();
}
