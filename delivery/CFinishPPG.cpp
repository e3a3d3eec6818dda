/*
 * Runs the wizard's closing page, which starts the XML viewer, the send dialog or the
 * acknowledgement dialog from its buttons. The message and request path must be in the members
 * before the page is shown, since activation copies the message to the controls and the buttons
 * use the path. Cancel is off while the page is active and comes back on only through Back.
 */
#include "delivery/CFinishPPG.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>

#include "app/LumarqSheet.h"
#include "delivery/CSSHTunnelGetAckDlg.h"
#include "delivery/CSSHTunnelPropertiesDlg.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/WizardSheet.h"
#include "res/DialogTemplate.h"

CFinishPPG::CFinishPPG() : WizardPage(res::IDD_FINISH, QStringLiteral("Finish")) { setBlackText(); }

void CFinishPPG::doDataExchange(platform::DataExchange& dx) { dx.text(1046, m_strMessage); }

bool CFinishPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    // A button that get does not find is skipped, so the page still opens, only without that
    // action.
    if (auto* b = get<QAbstractButton>(1043)) connect(b, &QAbstractButton::clicked, this, [this] { OnViewRequest(); });
    if (auto* b = get<QAbstractButton>(1047)) connect(b, &QAbstractButton::clicked, this, [this] { OnSendRequest(); });
    if (auto* b = get<QAbstractButton>(1048))
        connect(b, &QAbstractButton::clicked, this, [this] { OnGetAcknowledgements(); });
    return true;
}

bool CFinishPPG::onSetActive()
{
    // The request builder has just set the text; show it on the first activation too.
    updateData(false);
    if (sheet()) sheet()->cancelButton()->setEnabled(false);
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_FINISH);
    return WizardPage::onSetActive();
}

platform::WizardStep CFinishPPG::onWizardBack()
{
    if (sheet()) sheet()->cancelButton()->setEnabled(true);
    // The pointer starts as null, so it must be set before Back can be used. The page number is
    // read at the click, so the int behind it may change until then.
    return platform::WizardStep::goTo(*m_pReturnPage);
}

bool CFinishPPG::expertMode() const
{
    const auto* s = qobject_cast<const LumarqSheet*>(sheet());
    // The match is exact and case-sensitive: "run=expert" or an extra blank gives normal mode, as
    // does a sheet of another type, for which the cast yields null.
    return s && s->m_strCmdLine == QLatin1String("RUN=EXPERT");
}

void CFinishPPG::OnViewRequest()
{
    // The viewer is looked for in the current directory, which need not be the program's own
    // folder.
    const QString viewer = QDir::currentPath() + QStringLiteral("/XMLViewer");
    // For "/data/out/a.req" the last slash is at 9, giving the folder "/data/out" and the name
    // "a.req". Without a slash the result is -1: the folder stays empty and the whole string is
    // the name.
    const qsizetype slash = m_strRequestPath.lastIndexOf(u'/');
    // A file in the root folder runs the viewer in "/", not in the current directory.
    const QString folder = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : m_strRequestPath.left(slash);
    const QString fileName = slash < 0 ? m_strRequestPath : m_strRequestPath.mid(slash + 1);
    // The file name is one argument whatever it contains; no shell reads it.
    if (!platform::startDetached(viewer, {fileName}, folder))
        platform::messageBox(this, QStringLiteral("Couldn't launch XML viewer!\nPlease, check the environment and try again..."),
                             platform::MB_ICONERROR);
}

void CFinishPPG::OnSendRequest()
{
    CSSHTunnelPropertiesDlg dlg(window());
    if (expertMode()) dlg.m_bExpertMode = 1;
    dlg.m_strRequestPath = m_strRequestPath;
    dlg.doModal();
}

void CFinishPPG::OnGetAcknowledgements()
{
    CSSHTunnelGetAckDlg dlg(window());
    // Must be set before doModal, because the dialog reads the flag while it initialises.
    if (expertMode()) dlg.m_bExpertMode = 1;
    dlg.doModal();
}
