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
    : TemplateDialog(res::IDD_SSH_GET, parent),
      m_strServer(defaultSshServer()),
      m_strRootDir(QStringLiteral("/"))
{
    m_regSSHLogin = CRegistryString(settingPath("SSHLogin"), QString());
    m_regSSHServer = CRegistryString(settingPath("SSHServer"), defaultSshServer());
    m_regRootDir = CRegistryString(settingPath("RootDir"), QStringLiteral("/"));
    m_regLocalDir = CRegistryString(settingPath("LocalDir"), QString());
    m_regSCP2Location = CRegistryString(settingPath("SCP2Location"), QString());
    m_strUserName = m_regSSHLogin.Get();
    m_strServer = m_regSSHServer.Get();
    m_strRootDir = m_regRootDir.Get();
    m_strLocalDir = m_regLocalDir.Get();
    m_strSCP2Location = m_regSCP2Location.Get();
}

void CSSHTunnelGetAckDlg::doDataExchange(platform::DataExchange& dx)
{
    dx.text(1052, m_strUserName);
    dx.text(1051, m_strServer);
    dx.text(1050, m_strLocalDir);
    dx.text(1055, m_strRootDir);
    dx.text(1049, m_strSCP2Location);
}

bool CSSHTunnelGetAckDlg::onInitDialog()
{
    TemplateDialog::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 125, QStringLiteral("Details"));
    setSwitchableFields({1055});

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1052), kTipUserName);
    m_toolTip.addControlTip(control(1051), kTipServer);
    m_toolTip.addControlTip(control(1050), QStringLiteral(
        "Enter here a path (=directory) where you want to copy request file(s) to.\n\n<b>NOTE!</b>\n"
        "By default path is / (=root directory) and there is no need to change it."));
    m_toolTip.addControlTip(control(1049), kTipScp2);

    if (auto* browse = get<QAbstractButton>(1053))
        connect(browse, &QAbstractButton::clicked, this, [this] { OnBrowseSCP2(); });
    if (auto* browse = get<QAbstractButton>(1054))
        connect(browse, &QAbstractButton::clicked, this, [this] { OnBrowseLocalDir(); });

    if (m_strSCP2Location.isEmpty()) m_strSCP2Location = findScp2();
    if (m_bExpertMode) control(1055)->setEnabled(true);
    updateData(false);
    return true;
}

void CSSHTunnelGetAckDlg::OnBrowseSCP2()
{
    updateData(true);
    m_strSCP2Location = browseForScp2(this, m_strSCP2Location);
    updateData(false);
}

void CSSHTunnelGetAckDlg::OnBrowseLocalDir()
{
    updateData(true);
    CFolderDialog dlg(QStringLiteral("Select a directory where acknowledgement file(s) will be stored."),
                      m_strLocalDir, this, CFolderDialog::BIF_RETURNONLYFSDIRS);
    if (dlg.DoModal() == 1) {
        m_strLocalDir = dlg.m_szFolderPath;
        updateData(false);
    }
}

void CSSHTunnelGetAckDlg::onOK()
{
    updateData(true);
    if (m_strUserName.isEmpty() || m_strServer.isEmpty()) {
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

    m_regSSHLogin.Assign(m_strUserName);
    m_regSSHServer.Assign(m_strServer);
    m_regLocalDir.Assign(m_strLocalDir);
    // Only expert mode can change the remote directory, so only it stores one.
    if (m_bExpertMode) m_regRootDir.Assign(m_strRootDir);
    m_regSCP2Location.Assign(m_strSCP2Location);

    const auto line = [this](lumarq::ScpDownload which) {
        return lumarq::scpDownloadCommandLine(m_bExpertMode != 0, m_strUserName.toStdString(),
                                              m_strServer.toStdString(), m_strRootDir.toStdString(),
                                              m_strLocalDir.toStdString(), which);
    };
    WaitCursor wait;
    if (!runScp2(m_strSCP2Location, toArguments(line(lumarq::ScpDownload::Acknowledgements).arguments)).started) {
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
