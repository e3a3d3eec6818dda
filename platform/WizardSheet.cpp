#include "platform/WizardSheet.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/WizardPage.h"

namespace platform {

WizardSheet::WizardSheet(QWidget* parent) : QDialog(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setAutoFillBackground(true);
    QPalette hp = m_header->palette();
    hp.setColor(QPalette::Window, Qt::white);
    m_header->setPalette(hp);
    m_header->setFixedHeight(58);
    auto* hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(22, 6, 8, 6);
    m_headerTitle = new QLabel(m_header);
    m_headerTitle->setTextFormat(Qt::PlainText);
    QFont f = m_headerTitle->font();
    f.setBold(true);
    m_headerTitle->setFont(f);
    m_headerTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerBitmap = new QLabel(m_header);
    m_headerBitmap->setFixedSize(47, 47);
    hl->addWidget(m_headerTitle, 1);
    hl->addWidget(m_headerBitmap, 0, Qt::AlignVCenter);
    outer->addWidget(m_header);

    auto* topLine = new QFrame(this);
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Sunken);
    outer->addWidget(topLine);

    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    m_back = new QPushButton(tr("< &Back"), this);
    m_next = new QPushButton(tr("&Next >"), this);
    m_finish = new QPushButton(tr("Finish"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_back->setObjectName(QStringLiteral("wizard_back"));
    m_next->setObjectName(QStringLiteral("wizard_next"));
    m_finish->setObjectName(QStringLiteral("wizard_finish"));
    m_cancel->setObjectName(QStringLiteral("ctl_2"));
    // Enter must never bypass a disabled Next: no button is a default button.
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_finish);
    buttons->addSpacing(8);
    buttons->addWidget(m_cancel);
    m_finish->hide();
    outer->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, &WizardSheet::pressBack);
    connect(m_next, &QPushButton::clicked, this, &WizardSheet::pressNext);
    connect(m_finish, &QPushButton::clicked, this, &WizardSheet::pressFinish);
    connect(m_cancel, &QPushButton::clicked, this, &WizardSheet::pressCancel);

    m_watermark = new QLabel;
    m_watermark->setScaledContents(true);
    setWizardButtons(0);
}

void WizardSheet::addPage(WizardPage* page)
{
    page->setSheet(this);
    m_pages.push_back(page);
    m_stack->addWidget(page);
}

WizardPage* WizardSheet::page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

void WizardSheet::setWatermark(const QPixmap& p) { m_watermark->setPixmap(p); }
void WizardSheet::setFrameTextColour(const QColor& c)
{
    for (QWidget* w : {static_cast<QWidget*>(m_headerTitle), static_cast<QWidget*>(m_back),
                       static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_finish),
                       static_cast<QWidget*>(m_cancel)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, c);
        pal.setColor(QPalette::ButtonText, c);
        w->setPalette(pal);
    }
}

void WizardSheet::setHeaderBitmap(const QPixmap& p) { m_headerBitmap->setPixmap(p); }

bool WizardSheet::setActivePage(int index)
{
    WizardPage* target = page(index);
    if (!target) return false;
    if (WizardPage* cur = activePage()) {
        if (!cur->onKillActive()) return false;
    }
    m_active = index;
    target->ensureCreated();
    m_stack->setCurrentWidget(target);
    updateHeader();
    target->onSetActive();
    return true;
}

void WizardSheet::updateHeader()
{
    WizardPage* p = activePage();
    if (!p) return;
    setWindowTitle(p->windowTitle());
    m_header->setVisible(!p->hidesHeader());
    m_headerTitle->setText(p->headerTitle());
    if (p->hidesHeader()) {
        m_watermark->setParent(p);
        m_watermark->setGeometry(0, 0, 164, p->height());
        m_watermark->lower();
        m_watermark->show();
    } else {
        m_watermark->hide();
    }
}

void WizardSheet::setWizardButtons(int flags)
{
    m_buttons = flags;
    m_back->setEnabled(flags & PSWIZB_BACK);
    const bool finish = flags & PSWIZB_FINISH;
    m_finish->setVisible(finish);
    m_next->setVisible(!finish);
    m_finish->setEnabled(finish);
    m_next->setEnabled(!finish && (flags & PSWIZB_NEXT));
}

void WizardSheet::follow(const WizardStep& step, int delta)
{
    switch (step.kind()) {
    case WizardStep::Default: setActivePage(m_active + delta); break;
    case WizardStep::GoTo: setActivePage(step.target()); break;
    case WizardStep::Stay: break;
    }
}

void WizardSheet::pressNext()
{
    WizardPage* p = activePage();
    if (!p || !m_next->isVisible() || !m_next->isEnabled()) return;
    follow(p->onWizardNext(), +1);
}

void WizardSheet::pressBack()
{
    WizardPage* p = activePage();
    if (!p || !m_back->isEnabled()) return;
    follow(p->onWizardBack(), -1);
}

void WizardSheet::pressFinish()
{
    WizardPage* p = activePage();
    if (!p || !m_finish->isVisible() || !m_finish->isEnabled()) return;
    if (p->onWizardFinish()) {
        p->onKillActive();
        accept();
    }
}

void WizardSheet::pressCancel()
{
    if (!m_cancel->isEnabled()) return;
    m_closingByCancel = true;
    onCancel();
    m_closingByCancel = false;
}

void WizardSheet::reject()
{
    // Escape reaches reject() directly: route it through the Cancel logic.
    if (!m_closingByCancel) {
        pressCancel();
        return;
    }
    QDialog::reject();
}

void WizardSheet::keyPressEvent(QKeyEvent* e)
{
    // Enter never presses a button of the sheet on its own; Escape is Cancel.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void WizardSheet::closeEvent(QCloseEvent* e)
{
    if (!isVisible() || result() != 0 || m_closingByCancel) {
        QDialog::closeEvent(e);
        return;
    }
    // The close box is Cancel: it asks where Cancel asks and does nothing while Cancel is disabled.
    e->ignore();
    pressCancel();
}

void WizardSheet::start()
{
    if (m_active < 0) setActivePage(m_startPage);
    show();
}

int WizardSheet::exec()
{
    if (m_active < 0) setActivePage(m_startPage);
    return QDialog::exec();
}

}  // namespace platform
