#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

// The segmentation page: clear a named variable of the chosen subscriptions, or set it to a
// number.
class CSegmentationSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CSegmentationSelectionPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnSegmentClear();
    void OnSegmentSet();
    void OnVariableChange();
    void OnValueChange();

    CHeaderPanel m_wndHeader;
    QString m_strCommand;   // "CLEAR" or "SET"; empty until one is chosen
    QString m_strVariable;  // at most 20 characters, upper case
    QString m_strValue;     // for SET: at most 10 digits

private:
    void applyNextRule();
};
