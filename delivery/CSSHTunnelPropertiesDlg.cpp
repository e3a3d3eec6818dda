#include "delivery/CSSHTunnelPropertiesDlg.h"

#include <QAbstractButton>

#include "delivery/ScpCommandLine.h"
#include "delivery/SshDialogSupport.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "res/DialogTemplate.h"

using namespace lumarq::delivery;

CSSHTunnelPropertiesDlg::CSSHTunnelPropertiesDlg(QWidget* parent)
    : TemplateDialog(res::IDD_SSH_SEND, parent),
      m_strServer(defaultSshServer()),
      m_strRootDir(QStringLiteral("/"))
{
    // Read every time the dialog is opened, never while it is open.
    m_regSSHLogin = CRegistryString(settingPath("SSHLogin"), QString());
    m_regSSHServer = CRegistryString(settingPath("SSHServer"), defaultSshServer());
    m_regRootDir = CRegistryString(settingPath("RootDir"), QStringLiteral("/"));
    m_regSCP2Location = CRegistryString(settingPath("SCP2Location"), QString());
    m_strUserName = m_regSSHLogin.Get();
    m_strServer = m_regSSHServer.Get();
    m_strRootDir = m_regRootDir.Get();
    m_strSCP2Location = m_regSCP2Location.Get();
}

void CSSHTunnelPropertiesDlg::doDataExchange(platform::DataExchange& dx)
{
    dx.text(1052, m_strUserName);
    dx.text(1051, m_strServer);
    dx.text(1050, m_strRootDir);
    dx.text(1049, m_strSCP2Location);
}

bool CSSHTunnelPropertiesDlg::onInitDialog()
{
    TemplateDialog::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 125, QStringLiteral("Details"));
    setSwitchableFields({1050});

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1052), kTipUserName);
    m_toolTip.addControlTip(control(1051), kTipServer);
    m_toolTip.addControlTip(control(1050), QStringLiteral(
        "Enter here a path (=directory) where you want to copy request file(s) to.\n\n<b>NOTE!</b>\n"
        "By default, path is / (=root directory) and there is no need to change it."));
    m_toolTip.addControlTip(control(1049), kTipScp2);

    if (auto* browse = get<QAbstractButton>(1053))
        connect(browse, &QAbstractButton::clicked, this, [this] { OnBrowseSCP2(); });

    // Found here, stored only by an accepted send.
    if (m_strSCP2Location.isEmpty()) m_strSCP2Location = findScp2();
    updateData(false);
    if (m_bExpertMode) control(1050)->setEnabled(true);
    return true;
}

void CSSHTunnelPropertiesDlg::OnBrowseSCP2()
{
    updateData(true);  // keeps what was typed into the other fields
    m_strSCP2Location = browseForScp2(this, m_strSCP2Location);
    updateData(false);
}

void CSSHTunnelPropertiesDlg::onOK()
{
    updateData(true);
    if (m_strUserName.isEmpty() || m_strServer.isEmpty()) {
        platform::messageBox(this, kFillInUserAndServer);
        return;
    }
    if (!platform::pathExists(m_strSCP2Location)) {
        platform::messageBox(this, kScp2NotAccessible);
        return;
    }
    if (!platform::pathExists(m_strRequestPath)) {
        platform::messageBox(this, QStringLiteral("Request file does not exist anymore in the source directory!"));
        return;
    }

    m_regSSHLogin.Assign(m_strUserName);
    m_regSSHServer.Assign(m_strServer);
    m_regRootDir.Assign(m_strRootDir);
    m_regSCP2Location.Assign(m_strSCP2Location);

    const lumarq::ScpCommandLine line =
        lumarq::scpUploadCommandLine(m_bExpertMode != 0, m_strUserName.toStdString(), m_strServer.toStdString(),
                                     m_strRootDir.toStdString(), m_strRequestPath.toStdString());
    WaitCursor wait;
    const Scp2Run run = runScp2(m_strSCP2Location, toArguments(line.arguments));
    wait.end();
    if (!run.started) {
        platform::messageBox(this, kCouldNotLaunchScp2, platform::MB_ICONERROR);
        return;
    }
    // The program removes the request file once it is on the server.
    if (platform::pathExists(m_strRequestPath)) {
        platform::messageBox(this,
                             QStringLiteral("Couldn't send request file to destination!\n"
                                            "Please, check the environment and try again..."),
                             platform::MB_ICONERROR);
        return;
    }
    platform::messageBox(this, QStringLiteral("Request has been posted!"));
    TemplateDialog::onOK();
}
