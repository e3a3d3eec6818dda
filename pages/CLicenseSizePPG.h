#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

class QLineEdit;

// The new license size of a modify request: up to seven digits, kept as text.
class CLicenseSizePPG : public platform::WizardPage {
    Q_OBJECT
public:
    CLicenseSizePPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnLicenseSizeChange();

    static constexpr int kMaxLicenseSizeChars = 7;

    CHeaderPanel m_wndHeader;
    int m_nPrevPage = 1;
    int* m_pReturnPage = nullptr;
    QLineEdit* m_editLicenseSize = nullptr;
    QString m_strLicenseSize = QStringLiteral("1");

private:
    void applyRule();
};
