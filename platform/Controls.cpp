/*
 * Turns a dialog template into live Qt widgets and moves values between them and program
 * variables. ControlSet::build sends each template entry through makeControl, joins radio buttons
 * into groups and files the widgets by id; replace swaps the widget filed under an id.
 * DataExchange looks its widgets up in that table, so build has to run first, and its direction
 * flag decides whether a call reads or writes.
 */
#include "platform/Controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QValidator>

#include "platform/DialogFont.h"

namespace platform {

QString controlName(int id) { return QStringLiteral("ctl_%1").arg(id); }

// Judges one UTF-16 unit at a time. Line breaks pass here, so a single-line field has to drop them
// separately.
bool isXmlForbidden(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D;
}

void applySwitchableColours(QWidget* w)
{
    if (!w) return;
    QPalette fp = w->palette();
    const QPalette sys;
    // Changes only the Disabled group, so the enabled look stays as it was; both greys come from
    // the default palette, not from w.
    fp.setColor(QPalette::Disabled, QPalette::Base, sys.color(QPalette::Active, QPalette::Button));
    fp.setColor(QPalette::Disabled, QPalette::Text, sys.color(QPalette::Active, QPalette::Dark));
    w->setPalette(fp);
}

namespace {

// Input rules of an edit, also in force for pasted text: characters XML cannot carry are
// dropped, digits-only edits refuse anything else, upper-case edits convert.
class EditRules : public QValidator {
public:
    EditRules(bool number, bool upper, QObject* parent)
        : QValidator(parent), m_number(number), m_upper(upper) {}

    // Builds the result in out and hands it back only at the end, so an Invalid return leaves
    // input and pos untouched: in a digits-only edit one letter refuses a whole paste such as
    // "12a".
    State validate(QString& input, int& pos) const override
    {
        QString out;
        out.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (isXmlForbidden(c) || c == QChar(u'\n') || c == QChar(u'\r')) {
                // Each character dropped before the cursor pulls it back by one: "a", line feed,
                // "b" with pos 3 becomes "ab" with pos 2.
                if (i < pos) --newPos;
                continue;
            }
            if (m_number && !(c >= u'0' && c <= u'9')) return Invalid;
            out.append(m_upper ? c.toUpper() : c);
        }
        input = out;
        pos = newPos;
        return Acceptable;
    }

private:
    bool m_number;
    bool m_upper;
};

QWidget* makeControl(QWidget* parent, const res::ControlTemplate& c, const DialogUnits& du)
{
    using namespace res;
    const QString text = QString::fromUtf8(c.text);
    QWidget* w = nullptr;
    switch (c.cls) {
    case CtlClass::Static:
        if (c.style & Bitmap) {
            auto* l = new QLabel(parent);
            l->setPixmap(QPixmap(QStringLiteral(":/res/images/%1.png").arg(c.bitmap)));
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (c.style & Border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
            w = l;
        } else if (c.style & BlackFrame) {
            auto* f = new QFrame(parent);
            f->setFrameStyle(QFrame::Box | QFrame::Plain);
            w = f;
        } else {
            auto* l = new QLabel(text, parent);
            l->setTextFormat(Qt::PlainText);
            // Texts are clipped to their rectangles; one that holds several lines breaks at words.
            l->setWordWrap(wrapsText(c));
            l->setAlignment(((c.style & CenterText) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            w = l;
        }
        break;
    case CtlClass::Button:
        if (c.style & AutoRadio) {
            w = new QRadioButton(text, parent);
        } else {
            auto* b = new QPushButton(text, parent);
            // As in the framework's dialogs, a focused push button takes Enter itself; elsewhere
            // Enter goes to the default button.
            b->setAutoDefault(true);
            b->setDefault(c.style & DefPushButton);
            w = b;
        }
        break;
    case CtlClass::Edit: {
        auto* e = new QLineEdit(parent);
        e->setValidator(new EditRules(c.style & Number, c.style & UpperCase, e));
        e->setReadOnly(c.style & ReadOnly);
        w = e;
        break;
    }
    case CtlClass::ComboBox: {
        auto* cb = new QComboBox(parent);
        cb->setEditable(false);
        w = cb;
        break;
    }
    case CtlClass::Progress: {
        auto* p = new QProgressBar(parent);
        p->setTextVisible(false);
        w = p;
        break;
    }
    }
    QRect r = du.toPixels(c.x, c.y, c.cx, c.cy);
    // A picture keeps its bitmap's size, whatever the dialog units: wider units must not stretch it.
    if (auto* l = qobject_cast<QLabel*>(w); l && (c.style & res::Bitmap)) r.setSize(l->pixmap().size());
    // With a baseY of 13 the closed box is (14 * 13 + 4) / 8 = 23 pixels high.
    if (c.cls == CtlClass::ComboBox) r.setHeight(du.toPixels(0, 14).y());  // template height is the drop-down's
    w->setGeometry(r);
    const bool tab = (c.style & TabStop) && !(c.style & NoTabStop);
    w->setFocusPolicy(tab ? Qt::StrongFocus : (c.cls == CtlClass::Static ? Qt::NoFocus : Qt::ClickFocus));
    w->setEnabled(!(c.style & Disabled));
    if (c.style & Hidden) w->hide();
    if (c.id != kNoId) w->setObjectName(controlName(c.id));
    return w;
}

}  // namespace

// Keeps a pointer to tpl, not a copy, so the template has to outlive any use of tpl(). When an id
// occurs twice, both widgets exist but lookups find the later one.
void ControlSet::build(QWidget* parent, const res::DialogTemplate& tpl)
{
    m_tpl = &tpl;
    const DialogUnits du = templateUnits(tpl);
    parent->setFont(dialogFont(tpl));
    QButtonGroup* group = nullptr;
    for (const auto& c : tpl.controls) {
        QWidget* w = makeControl(parent, c, du);
        // A radio group runs from one control that starts a group to the next one.
        if (c.style & res::Group) group = nullptr;
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // Created at the first radio button after a reset. Radio A (Group), radio B, an edit
            // (Group), radio C: A and B share one group and C gets its own.
            if (!group) {
                group = new QButtonGroup(parent);
                group->setExclusive(true);
            }
            group->addButton(radio);
        }
        if (c.id != res::kNoId) m_controls.insert(c.id, w);
    }
}

// w must not be null. Under an id not filed yet, w keeps its own parent and geometry and is just
// named and filed. The old widget stays alive as a hidden child, nameless so that a search by name
// no longer finds it.
void ControlSet::replace(int id, QWidget* w)
{
    QWidget* old = control(id);
    if (old) {
        w->setParent(old->parentWidget());
        w->setGeometry(old->geometry());
        w->setEnabled(old->isEnabled());
        // Has to follow setParent, which hides w. The test is isHidden because isVisible would
        // also be false while the window itself is not shown yet.
        w->setVisible(!old->isHidden());
        w->stackUnder(old);
        // Keyboard users reach the new control where they reached the old one.
        if (w->focusPolicy() & Qt::TabFocus) QWidget::setTabOrder(old, w);
        old->hide();
        old->setObjectName(QString());
    }
    w->setObjectName(controlName(id));
    m_controls.insert(id, w);
}

void setChecked(QAbstractButton* b, bool on)
{
    if (!b) return;
    const QSignalBlocker block(b);
    QButtonGroup* g = b->group();
    if (g && !on && g->exclusive()) {
        // An exclusive group refuses to lose its checked button, so exclusivity is lifted for just
        // this change.
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
    } else {
        b->setChecked(on);
    }
}

void setEditText(QLineEdit* e, const QString& text)
{
    if (!e) return;
    const QSignalBlocker block(e);
    e->setText(text);
}

void selectComboPrefix(QComboBox* c, const QString& text)
{
    if (!c) return;
    const QSignalBlocker block(c);
    int row = -1;
    // Every string starts with the empty one, so without this test an empty text would select row
    // 0.
    if (!text.isEmpty()) {
        for (int i = 0; i < c->count(); ++i) {
            if (c->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                row = i;
                break;
            }
        }
    }
    c->setCurrentIndex(row);
}

// An edit is tried before a label; for an unknown id or another kind of widget neither side
// changes.
void DataExchange::text(int id, QString& member)
{
    QWidget* w = m_controls.control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (m_save) member = e->text();
        else setEditText(e, member);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (m_save) member = l->text();
        else l->setText(member);
    }
}

void DataExchange::comboText(int id, QString& member)
{
    auto* c = m_controls.get<QComboBox>(id);
    if (!c) return;
    if (m_save) member = c->currentIndex() >= 0 ? c->currentText() : QString();
    else selectComboPrefix(c, member);
}

void DataExchange::check(int id, int& member)
{
    auto* b = m_controls.get<QAbstractButton>(id);
    if (!b) return;
    if (m_save) member = b->isChecked() ? 1 : 0;
    else setChecked(b, member != 0);
}

}  // namespace platform
