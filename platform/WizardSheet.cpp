#include "platform/WizardSheet.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/DialogFont.h"
#include "platform/WizardPage.h"

namespace platform {

WizardSheet::WizardSheet(QWidget* parent) : QDialog(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // One size for the whole run, set by the page area; the user cannot change it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Header, line and pages share the area above the button row; layOutPageArea places them.
    m_area = new QWidget(this);
    outer->addWidget(m_area);

    m_header = new QWidget(m_area);
    m_header->setAutoFillBackground(true);
    QPalette hp = m_header->palette();
    hp.setColor(QPalette::Window, Qt::white);
    m_header->setPalette(hp);
    auto* hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(22, 6, 8, 6);
    m_headerTitle = new BoldLabel(m_header);
    m_headerTitle->setTextFormat(Qt::PlainText);
    QFont f = m_headerTitle->font();
    f.setBold(true);
    m_headerTitle->setFont(f);
    m_headerTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerBitmap = new QLabel(m_header);
    m_headerBitmap->setFixedSize(47, 47);
    hl->addWidget(m_headerTitle, 1);
    hl->addWidget(m_headerBitmap, 0, Qt::AlignVCenter);

    m_headerLine = new QFrame(m_area);
    m_headerLine->setFrameShape(QFrame::HLine);
    m_headerLine->setFrameShadow(QFrame::Sunken);

    m_stack = new QStackedWidget(m_area);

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
    // A focused button takes Enter itself; elsewhere Enter goes to the default button, which
    // setWizardButtons keeps on Next or Finish.
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel}) b->setAutoDefault(true);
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
    m_watermark->setObjectName(QStringLiteral("wizard_watermark"));
    m_watermark->setScaledContents(true);
    setWizardButtons(0);
}

void WizardSheet::addPage(WizardPage* page)
{
    page->setSheet(this);
    m_pages.push_back(page);
    m_stack->addWidget(page);
    m_areaSize = QSize();  // the page area is sized again for the new set of pages
    // The sheet's own texts take the first page's dialog font, the header title in bold.
    if (m_pages.size() == 1) {
        setFont(page->font());
        QFont bold = page->font();
        bold.setBold(true);
        m_headerTitle->setFont(bold);
    }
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
        // Disabled texts keep the palette's grey: a disabled Next must look disabled.
        QPalette pal = w->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::WindowText, c);
            pal.setColor(g, QPalette::ButtonText, c);
        }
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
    QWidget* hadFocus = focusWidget();
    m_active = index;
    target->ensureCreated();
    layOutPageArea();
    m_stack->setCurrentWidget(target);
    updateHeader();
    target->onSetActive();
    placeFocus(hadFocus);
    return true;
}

void WizardSheet::placeFocus(QWidget* hadFocus)
{
    // While the page and its buttons are switched, Qt hands the focus on each time the focused
    // widget is hidden or disabled: often to Cancel, or to the page's first push button, where
    // Enter would do something else than the button in force. So the focus is placed anew:
    // a sheet button that had it and is still usable keeps it; else the button in force takes
    // it, or while that is disabled the new page (its first tab stop, else the page itself).
    // Finish takes it whatever had it: Alt+N from a focused Back must not leave Enter on Back.
    const bool finish = m_buttons & PSWIZB_FINISH;
    const bool sheetButton = hadFocus == m_back || hadFocus == m_next || hadFocus == m_finish || hadFocus == m_cancel;
    if (!finish && sheetButton && hadFocus->isVisibleTo(this) && hadFocus->isEnabled()) {
        hadFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    QPushButton* inForce = finish ? m_finish : m_next;
    if (inForce->isEnabled()) {
        inForce->setFocus(Qt::OtherFocusReason);
        return;
    }
    WizardPage* p = activePage();
    for (QWidget* w = p->nextInFocusChain(); w && w != p; w = w->nextInFocusChain()) {
        if (p->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    p->setFocus(Qt::OtherFocusReason);  // a page without a tab stop holds the focus itself
}

void WizardSheet::layOutPageArea()
{
    // A Wizard97 sheet has one size on every page: the largest inner page under the header, or
    // an exterior page, which takes the header's place as well and is given the whole area.
    // Worked out once for the pages added.
    const int band = m_header->sizeHint().height() + m_headerLine->sizeHint().height();
    if (!m_areaSize.isValid()) {
        QSize area(0, 0);
        for (const WizardPage* p : m_pages) {
            const QSize own = p->minimumSize().expandedTo(p->sizeHint());
            area = area.expandedTo(QSize(own.width(), p->hidesHeader() ? own.height() : band + own.height()));
        }
        m_areaSize = area;
        m_area->setFixedSize(area);
        for (WizardPage* p : m_pages)
            if (p->hidesHeader()) p->setFixedSize(area);
    }
    const QSize area = m_areaSize;

    const WizardPage* p = activePage();
    const bool header = p && !p->hidesHeader();
    m_header->setGeometry(0, 0, area.width(), m_header->sizeHint().height());
    m_headerLine->setGeometry(0, m_header->height(), area.width(), band - m_header->height());
    m_header->setVisible(header);
    m_headerLine->setVisible(header);
    m_stack->setGeometry(header ? QRect(0, band, area.width(), area.height() - band) : QRect(QPoint(0, 0), area));
}

void WizardSheet::updateHeader()
{
    WizardPage* p = activePage();
    if (!p) return;
    setWindowTitle(p->windowTitle());
    m_headerTitle->setText(p->headerTitle());
    if (p->hidesHeader()) {
        // The watermark is the exterior page's background, over its whole height.
        m_watermark->setParent(p);
        m_watermark->setGeometry(0, 0, m_watermark->pixmap().width(), p->height());
        m_watermark->lower();
        m_watermark->show();
    } else {
        m_watermark->hide();
    }
}

void WizardSheet::setWizardButtons(int flags)
{
    m_buttons = flags;
    const bool finish = flags & PSWIZB_FINISH;
    QPushButton* inForce = finish ? m_finish : m_next;
    QPushButton* other = finish ? m_next : m_finish;
    // The button in force is shown, enabled and default before the other one goes, so that a
    // focus on the other passes to it rather than down the tab chain.
    inForce->setVisible(true);
    inForce->setEnabled(finish || (flags & PSWIZB_NEXT));
    // Enter presses the button in force; a disabled one takes it and does nothing.
    inForce->setDefault(true);
    other->setEnabled(false);
    other->setVisible(false);
    m_back->setEnabled(flags & PSWIZB_BACK);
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
