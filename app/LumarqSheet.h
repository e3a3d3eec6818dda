#pragma once
// The wizard: owns the twelve pages for its whole life and adds them in page-index order
// (the declaration order below is not that order).

#include <QIcon>
#include <QString>

#include "app/CSelectionPagePPG.h"
#include "app/CStartPagePPG.h"
#include "delivery/CFinishPPG.h"
#include "pages/CKeyOrderSelectionPPG.h"
#include "pages/CLicenseSizePPG.h"
#include "pages/CQueryTypeSelectionPPG.h"
#include "pages/CSegmentationSelectionPPG.h"
#include "pages/CSubscriptionOperationSelectionPPG.h"
#include "pages/CSubscriptionSelectionPPG.h"
#include "pages/CTagSelectionPPG.h"
#include "pages/CValidityDetailsPPG.h"
#include "platform/WizardSheet.h"
#include "request/CRequestStoragePPG.h"

class LumarqSheet : public platform::WizardSheet {
    Q_OBJECT
public:
    explicit LumarqSheet(const QString& caption = QStringLiteral("Lumarq"), QWidget* parent = nullptr,
                         int firstPage = 0);

    QIcon m_hIcon;
    CStartPagePPG m_pageStart;
    CSelectionPagePPG m_pageRequestType;
    CSubscriptionOperationSelectionPPG m_pageOperation;
    CQueryTypeSelectionPPG m_pageQuery;
    CKeyOrderSelectionPPG m_pageOrder;
    CSegmentationSelectionPPG m_pageSegmentation;
    CTagSelectionPPG m_pageTag;
    CSubscriptionSelectionPPG m_pageSubscriptions;
    CValidityDetailsPPG m_pageValidity;
    CLicenseSizePPG m_pageLicenseSize;
    CRequestStoragePPG m_pageRequestFile;
    CFinishPPG m_pageFinish;
    QString m_strCmdLine;

protected:
    void onCancel() override;

};

// The command line as the wizard sees it: the arguments after the program name, joined by
// single blanks ("" without arguments).
QString CommandLineText(const QStringList& arguments);
