#pragma once
#include <QString>

#include "app/CHeaderPanel.h"
#include "platform/WizardPage.h"

// The tagging page: clear, get or set the tag of the chosen subscriptions.
class CTagSelectionPPG : public platform::WizardPage {
    Q_OBJECT
public:
    CTagSelectionPPG();

    void doDataExchange(platform::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    platform::WizardStep onWizardNext() override;
    platform::WizardStep onWizardBack() override;

    void OnTagClear();
    void OnTagGet();
    void OnTagSet();
    void OnTagValueChange();
    void OnTagValueKillFocus();

    CHeaderPanel m_wndHeader;
    QString m_strCommand;   // "CLEAR", "GET" or "SET"; empty until one is chosen
    QString m_strTagValue;  // the value for SET: at most 20 characters, upper case

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyNextRule();
};
