#pragma once
#include "app/CHeaderPanel.h"
#include "platform/BalloonToolTip.h"
#include "platform/WizardPage.h"

// The request-type page: one of five kinds of request; its choice names the first page of
// the kind in the return-page cell.
class CSelectionPagePPG : public platform::WizardPage {
    Q_OBJECT
public:
    CSelectionPagePPG();

    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;

    void OnTypeModify();
    void OnTypeOrder();
    void OnTypeQuery();
    void OnTypeTag();
    void OnTypeSegment();

    CHeaderPanel m_wndHeader;
    platform::BalloonToolTip m_toolTip;
    int m_nReturnPage = 0;   // the return-page cell
    int m_nRequestType = 0;  // 1 modify, 2 order, 3 query, 4 tag, 5 segment

private:
    void choose(int returnPage, int requestType);
};
