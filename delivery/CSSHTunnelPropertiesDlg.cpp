#include "delivery/CSSHTunnelPropertiesDlg.h"

#include "delivery/ScpCommandLine.h"
#include "delivery/SshDialogSupport.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "res/DialogTemplate.h"

using namespace lumarq::delivery;

CSSHTunnelPropertiesDlg::CSSHTunnelPropertiesDlg(QWidget* parent)
    : CSSHDialogBase(res::IDD_SSH_SEND, parent)
{
    readSettings();
}

void CSSHTunnelPropertiesDlg::exchangeFolders(platform::DataExchange& dx)
{
    dx.text(1050, m_strRootDir);
}

bool CSSHTunnelPropertiesDlg::onInitDialog()
{
    setUpSharedControls(1050, QStringLiteral(
        "Enter here a path (=directory) where you want to copy request file(s) to.\n\n<b>NOTE!</b>\n"
        "By default, path is / (=root directory) and there is no need to change it."));
    updateData(false);
    if (m_bExpertMode) control(1050)->setEnabled(true);
    return true;
}

void CSSHTunnelPropertiesDlg::onOK()
{
    updateData(true);
    if (!userAndServerUsable()) {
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
