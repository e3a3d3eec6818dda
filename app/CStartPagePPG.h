#pragma once
#include "platform/WizardPage.h"

// The welcome page: no header, the sheet's watermark; Next only.
class CStartPagePPG : public platform::WizardPage {
    Q_OBJECT
public:
    CStartPagePPG();
    bool onSetActive() override;
};
