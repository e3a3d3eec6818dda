#include "pages/CQueryTypeSelectionPPG.h"

#include "app/Routing.h"
#include "res/DialogTemplate.h"

CQueryTypeSelectionPPG::CQueryTypeSelectionPPG() : WizardPage(res::IDD_QUERY, QStringLiteral("Query type selection")) {}

bool CQueryTypeSelectionPPG::onInitDialog()
{
    WizardPage::onInitDialog();
    SetUpHeaderPanel(m_wndHeader, 1056, controls(), 10, QStringLiteral("Arial"), 140, headerTitle());
    return true;
}

bool CQueryTypeSelectionPPG::onSetActive()
{
    setWizardButtons(platform::PSWIZB_BACK | platform::PSWIZB_NEXT);
    return WizardPage::onSetActive();
}

platform::WizardStep CQueryTypeSelectionPPG::onWizardNext()
{
    updateData(true);
    return platform::WizardStep::goTo(m_strQueryType == QStringLiteral("SubscriptionSummaryQuery") ? kPageSubscriptions : kPageRequestFile);
}

platform::WizardStep CQueryTypeSelectionPPG::onWizardBack()
{
    return platform::WizardStep::goTo(kPageRequestType);
}
