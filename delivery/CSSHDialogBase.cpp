/*
 * Carries the settings shared by the SSH dialogs from the stored values to text members and on to
 * the fields. A derived dialog calls readSettings first, then setUpSharedControls when it opens,
 * and then updateData(false) to show the result. Nothing here stores a setting; that is left to
 * the derived dialog.
 */
#include "delivery/CSSHDialogBase.h"

#include <QAbstractButton>

#include "delivery/SshDialogSupport.h"

using namespace lumarq::delivery;

CSSHDialogBase::CSSHDialogBase(int templateId, QWidget* parent)
    : TemplateDialog(templateId, parent),
      m_strServer(defaultSshServer()),
      m_strRootDir(QStringLiteral("/"))
{
}

void CSSHDialogBase::readSettings(const char* extraName, CRegistryString* extraSetting, QString* extraText)
{
    // Read every time the dialog is opened, never while it is open.
    m_regSSHLogin = CRegistryString(settingPath("SSHLogin"), QString());
    m_regSSHServer = CRegistryString(settingPath("SSHServer"), defaultSshServer());
    m_regRootDir = CRegistryString(settingPath("RootDir"), QStringLiteral("/"));
    // The three extra arguments go together: only extraSetting is tested, so a caller that passes
    // it must also pass a name and a text to fill.
    if (extraSetting) *extraSetting = CRegistryString(settingPath(extraName), QString());
    m_regSCP2Location = CRegistryString(settingPath("SCP2Location"), QString());
    m_strUserName = m_regSSHLogin.Get();
    m_strServer = m_regSSHServer.Get();
    m_strRootDir = m_regRootDir.Get();
    if (extraSetting) *extraText = extraSetting->Get();
    m_strSCP2Location = m_regSCP2Location.Get();
}

bool CSSHDialogBase::userAndServerUsable() const
{
    // Nothing is trimmed, so a blank counts as filled in. The ":" test covers the user name alone.
    return !m_strUserName.isEmpty() && !m_strUserName.contains(u':') && !m_strServer.isEmpty();
}

void CSSHDialogBase::doDataExchange(platform::DataExchange& dx)
{
    dx.text(1052, m_strUserName);
    dx.text(1051, m_strServer);
    exchangeFolders(dx);
    dx.text(1049, m_strSCP2Location);
}

// Call this before updateData(false), as a program path found at the end reaches its field only
// through that call. The search runs only for an empty path; a stored path is kept even if its
// file is gone.
void CSSHDialogBase::setUpSharedControls(int remoteDirId, const QString& folderTip)
{
    // This stands in for the base call in a derived onInitDialog, and comes first because the
    // lines below look up the controls it builds.
    TemplateDialog::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 125, QStringLiteral("Details"));
    setSwitchableFields({remoteDirId});

    m_toolTip.createTipWindow(this, 1);
    m_toolTip.setTipBehaviour(29);
    m_toolTip.addControlTip(control(1052), kTipUserName);
    m_toolTip.addControlTip(control(1051), kTipServer);
    m_toolTip.addControlTip(control(1050), folderTip);
    m_toolTip.addControlTip(control(1049), kTipScp2);

    if (auto* browse = get<QAbstractButton>(1053))
        connect(browse, &QAbstractButton::clicked, this, [this] { OnBrowseSCP2(); });

    // Found here, stored only when the dialog is accepted.
    if (m_strSCP2Location.isEmpty()) m_strSCP2Location = findScp2();
}

void CSSHDialogBase::OnBrowseSCP2()
{
    updateData(true);  // keeps what was typed into the other fields
    m_strSCP2Location = browseForScp2(this, m_strSCP2Location);
    // Rewrites all the exchanged fields from the members, not just the program path.
    updateData(false);
}
