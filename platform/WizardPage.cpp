/*
 * Builds a page's controls on first use and carries its data between controls and members. The
 * sheet calls ensureCreated and then onSetActive when it enters a page, and onKillActive before it
 * leaves. Colour settings may come before the controls exist: they are kept in members and applied
 * later.
 */
#include "platform/WizardPage.h"

#include <QAbstractButton>
#include <QPalette>
#include <QFont>

#include "platform/DialogFont.h"
#include "platform/WizardSheet.h"

namespace platform {

WizardPage::WizardPage(int templateId, const QString& headerTitle, bool hideHeader)
    : m_templateId(templateId), m_headerTitle(headerTitle), m_hideHeader(hideHeader)
{
    if (const res::DialogTemplate* t = res::findDialogTemplate(templateId)) {
        // The template's font, set here already so that the sheet can take it from its pages.
        setFont(dialogFont(*t));
        setFixedSize(templateUnits(*t).toPixels(QSize(t->cx, t->cy)));
        setWindowTitle(QString::fromUtf8(t->caption));
    }
}

void WizardPage::ensureCreated()
{
    if (m_created) return;
    m_created = true;
    if (const res::DialogTemplate* t = res::findDialogTemplate(m_templateId)) m_controls.build(this, *t);
    if (!m_hideHeader) applyColours();
    onInitDialog();
}

bool WizardPage::updateData(bool saveAndValidate)
{
    DataExchange dx(m_controls, saveAndValidate);
    doDataExchange(dx);
    return true;
}

void WizardPage::setWizardButtons(int flags)
{
    if (m_sheet) m_sheet->setWizardButtons(flags);
}

bool WizardPage::onInitDialog()
{
    updateData(false);
    return true;
}

bool WizardPage::onSetActive()
{
    // On the first activation onInitDialog has just filled the controls, so a second write is
    // needed only from then on.
    if (m_activatedOnce) updateData(false);
    m_activatedOnce = true;
    return true;
}

// An override that returns false keeps the sheet on this page.
bool WizardPage::onKillActive() { return updateData(true); }

void WizardPage::onRadioSelected(int id, std::function<void()> handler)
{
    auto* radio = get<QAbstractButton>(id);
    if (!radio) return;
    connect(radio, &QAbstractButton::toggled, this, [handler = std::move(handler)](bool on) {
        // toggled also fires when the radio loses its selection; that half is dropped.
        if (on) handler();
    });
}

void WizardPage::setSwitchableFields(const QSet<int>& ids)
{
    m_switchable = ids;
    // Before creation there is nothing to colour; ensureCreated applies the kept ids when the page
    // shows the header.
    if (m_created) applyColours();
}

void WizardPage::setBlackText()
{
    m_blackText = true;
    if (m_created) applyColours();
}

void WizardPage::applyColours()
{
    // Pages are white; texts stand transparently on whatever lies behind them.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    if (m_blackText) {
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Text, Qt::black);
    }
    setPalette(pal);
    for (int id : m_switchable) applySwitchableColours(control(id));
}

}  // namespace platform
