/*
 * Builds a fixed-size white dialog from a template and moves data between its controls and a
 * subclass's members. doModal and start both go through ensureCreated, which builds the controls,
 * connects OK and Cancel and then runs onInitDialog. Subclasses name their fields in
 * doDataExchange, which serves both directions.
 */
#include "platform/TemplateDialog.h"

#include <QAbstractButton>
#include <QPalette>
#include <QFont>

#include "platform/DialogFont.h"

namespace platform {

TemplateDialog::TemplateDialog(int templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
    if (const res::DialogTemplate* t = res::findDialogTemplate(templateId)) {
        setFixedSize(templateUnits(*t).toPixels(QSize(t->cx, t->cy)));
        setWindowTitle(QString::fromUtf8(t->caption));
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TemplateDialog::ensureCreated()
{
    if (m_created) return;
    // Set before onInitDialog runs, so that an override which comes back here does not build the
    // controls twice.
    m_created = true;
    if (const res::DialogTemplate* t = res::findDialogTemplate(m_templateId)) m_controls.build(this, *t);
    if (auto* ok = get<QAbstractButton>(1)) connect(ok, &QAbstractButton::clicked, this, [this] { onOK(); });
    if (auto* cancel = get<QAbstractButton>(2))
        connect(cancel, &QAbstractButton::clicked, this, [this] { onCancel(); });
    onInitDialog();
}

int TemplateDialog::doModal()
{
    ensureCreated();
    return exec();
}

void TemplateDialog::start()
{
    ensureCreated();
    show();
}

bool TemplateDialog::updateData(bool saveAndValidate)
{
    DataExchange dx(m_controls, saveAndValidate);
    doDataExchange(dx);
    return true;
}

bool TemplateDialog::onInitDialog()
{
    updateData(false);
    return true;
}

void TemplateDialog::onOK()
{
    updateData(true);
    endDialog(1);
}

void TemplateDialog::setSwitchableFields(const QSet<int>& ids)
{
    // The ids are not kept, so call this once ensureCreated has built the controls.
    for (int id : ids) applySwitchableColours(control(id));
}

}  // namespace platform
