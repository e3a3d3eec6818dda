#include "pages/CLicenseSizePPG.h"

#include <QLineEdit>

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CLicenseSizePPG::CLicenseSizePPG() : WizardPage(res::IDD_LICENSE_SIZE, QStringLiteral("License size definition"))
{
    setBlackText();
}

void CLicenseSizePPG::doDataExchange(platform::DataExchange& dx)
{
    m_editLicenseSize = get<QLineEdit>(1042);
    dx.text(1042, m_strLicenseSize);
}

bool CLicenseSizePPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    if (m_editLicenseSize) {
        m_editLicenseSize->setMaxLength(kMaxLicenseSizeChars);
        connect(m_editLicenseSize, &QLineEdit::textEdited, this, [this] { OnLicenseSizeChange(); });
    }
    return true;
}

void CLicenseSizePPG::applyRule()
{
    setWizardButtons(!m_strLicenseSize.isEmpty() ? platform::PSWIZB_BACK | platform::PSWIZB_NEXT : platform::PSWIZB_BACK);
}

void CLicenseSizePPG::OnLicenseSizeChange()
{
    updateData(true);
    applyRule();
}

bool CLicenseSizePPG::onSetActive()
{
    applyRule();
    return WizardPage::onSetActive();
}

platform::WizardStep CLicenseSizePPG::onWizardNext()
{
    RecordReturnPage(m_pReturnPage, m_nPrevPage, kPageLicenseSize);
    return platform::WizardStep::goTo(kPageSubscriptions);
}

platform::WizardStep CLicenseSizePPG::onWizardBack()
{
    RestoreReturnPage(m_pReturnPage, m_nPrevPage, kPageLicenseSize);
    return platform::WizardStep::goTo(kPageOperation);
}
