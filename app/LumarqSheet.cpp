/*
 * Builds the wizard: sets its pictures, adds the pages and ties those that share the return page
 * to a single cell. Cancelling asks for confirmation except on the first page.
 */
#include "app/LumarqSheet.h"

#include <QDir>
#include <QPixmap>

#include "platform/MessageBox.h"

LumarqSheet::LumarqSheet(const QString& /*caption: the pages' caption titles the window*/, QWidget* parent,
                         int firstPage)
    : WizardSheet(parent)
{
    m_hIcon.addFile(QStringLiteral(":/res/images/128.png"));
    m_hIcon.addFile(QStringLiteral(":/res/images/128-16.png"));
    setWindowIcon(m_hIcon);
    setWatermark(QPixmap(QStringLiteral(":/res/images/129.png")));
    setHeaderBitmap(QPixmap(QStringLiteral(":/res/images/130.png")));
    // The sheet's own texts are black whatever the palette; the pages' follow the palette.
    setFrameTextColour(Qt::black);
    setStartPage(firstPage);

    // Must follow PageIndex in Routing.h, since pages are reached by index: kPageQuery is 2, so
    // m_pageQuery stands third.
    platform::WizardPage* order[] = {
        &m_pageStart, &m_pageRequestType, &m_pageQuery, &m_pageOrder, &m_pageSegmentation, &m_pageTag,
        &m_pageOperation, &m_pageSubscriptions, &m_pageValidity, &m_pageLicenseSize, &m_pageRequestFile,
        &m_pageFinish,
    };
    for (platform::WizardPage* p : order) addPage(p);

    // The cell is a member of the request-type page, which this sheet owns along with the pages
    // pointing at it, so one value is seen by them all.
    int* cell = &m_pageRequestType.m_nReturnPage;
    m_pageOrder.m_pReturnPage = cell;
    m_pageSubscriptions.m_pReturnPage = cell;
    m_pageValidity.m_pReturnPage = cell;
    m_pageLicenseSize.m_pReturnPage = cell;
    m_pageRequestFile.m_pReturnPage = cell;
    m_pageFinish.m_pReturnPage = cell;
    m_pageRequestFile.m_pSheet = this;
    m_pageRequestFile.m_szStartDir = QDir::currentPath();
}

void LumarqSheet::onCancel()
{
    // Index 0 is the start page, which closes without a question.
    if (activeIndex() == 0) {
        WizardSheet::onCancel();
        return;
    }
    if (platform::messageBox(this, QStringLiteral("Do you really want to cancel Lumarq?"), platform::MB_YESNO) ==
        platform::IDYES)
        WizardSheet::onCancel();
}

QString CommandLineText(const QStringList& arguments) { return arguments.mid(1).join(u' '); }
