#include "platform/DialogFont.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

// Debian's fonts-wine keeps its fonts in a folder of its own, outside fontconfig's.
constexpr const char* kFontFolder = "/usr/share/wine/fonts/";
constexpr const char* kFontFiles[] = {"ms_sans_serif.ttf", "tahoma.ttf"};

QList<int>& addedFonts()
{
    static QList<int> ids;
    return ids;
}

// The substitutes Windows puts in place of a template's logical face names.
QString substitute(const char* face)
{
    if (std::strcmp(face, "MS Shell Dlg") == 0 || std::strcmp(face, "MS Shell Dlg 2") == 0)
        return QStringLiteral("Tahoma");
    return QString::fromUtf8(face);
}

// The height Windows gives a font: for a scalable font the ascent and descent of its OS/2
// table, each rounded (Qt may take the typographic ones instead, which are smaller for
// Tahoma); for a bitmap font the height of its strike, which Qt reports as it is.
int windowsFontHeight(const QFont& font)
{
    const QFontMetrics fm(font);
    const QFontInfo info(font);
    if (!QFontDatabase::isSmoothlyScalable(info.family(), info.styleName())) return fm.height();
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const qreal unitsPerEm = raw.unitsPerEm();
    if (os2.size() < 78 || unitsPerEm <= 0) return fm.height();
    const auto* table = reinterpret_cast<const uchar*>(os2.constData());
    const qreal scale = raw.pixelSize() / unitsPerEm;
    const int ascent = qRound(qFromBigEndian<quint16>(table + 74) * scale);
    const int descent = qRound(qFromBigEndian<quint16>(table + 76) * scale);
    return ascent + descent > 0 ? ascent + descent : fm.height();
}

// Whether the control's text fits a control of the given size, drawn as the control draws it:
// a one-line text on one line, a longer one broken at words, a button's within the style's
// contents rectangle. Widening the layout cannot help a text too high for its line, so only
// widths count for one-line texts and buttons.
bool textFits(const res::ControlTemplate& c, const QSize& size, const QFont& font)
{
    using namespace res;
    if (!c.text[0]) return true;
    const QString text = QString::fromUtf8(c.text);
    const QFontMetrics fm(font);
    // In whole pixels: the last glyph's ink ends inside its advance.
    const int width = fm.horizontalAdvance(text);
    if (c.cls == CtlClass::Static) {
        if (c.style & (Bitmap | BlackFrame)) return true;
        if (!wrapsText(c)) return width <= size.width();
        const int align = (c.style & CenterText) ? Qt::AlignHCenter : Qt::AlignLeft;
        const QRect need =
            fm.boundingRect(QRect(0, 0, size.width(), 1 << 20), align | Qt::AlignTop | Qt::TextWordWrap, text);
        return need.width() <= size.width() && need.height() <= size.height();
    }
    if (c.cls != CtlClass::Button) return true;
    QStyleOptionButton opt;
    opt.rect = QRect(QPoint(0, 0), size);
    opt.fontMetrics = fm;
    opt.text = text;
    QStyle::SubElement contents = QStyle::SE_RadioButtonContents;
    if (!(c.style & AutoRadio)) {
        contents = QStyle::SE_PushButtonContents;
        if (c.style & DefPushButton) opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    return width <= QApplication::style()->subElementRect(contents, &opt).width();
}

bool templatesFit(const res::DialogTemplate& like, const QFont& font, const DialogUnits& du)
{
    for (const res::DialogTemplate& t : res::dialogTemplates()) {
        if (std::strcmp(t.font, like.font) != 0 || t.pointSize != like.pointSize) continue;
        for (const res::ControlTemplate& c : t.controls)
            if (!textFits(c, du.toPixels(c.x, c.y, c.cx, c.cy).size(), font)) return false;
    }
    return true;
}

}  // namespace

bool addDialogFonts()
{
    QList<int>& ids = addedFonts();
    if (!ids.isEmpty()) return true;
    if (qEnvironmentVariableIsSet("LUMARQ_NO_DIALOG_FONTS")) return false;
    for (const char* file : kFontFiles) {
        const QString path = QString::fromLatin1(kFontFolder) + QString::fromLatin1(file);
        if (!QFile::exists(path)) continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) ids << id;
    }
    if (ids.size() == int(std::size(kFontFiles))) return true;
    removeDialogFonts();
    return false;
}

void removeDialogFonts()
{
    for (int id : addedFonts()) QFontDatabase::removeApplicationFont(id);
    addedFonts().clear();
}

QFont dialogFont(const char* face, int pointSize)
{
    QFont f(substitute(face));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, (pointSize * 96 + 36) / 72));  // 8 points: 11 pixels
    return f;
}

QFont dialogFont(const res::DialogTemplate& tpl) { return dialogFont(tpl.font, tpl.pointSize); }

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, windowsFontHeight(font));
}

QPoint DialogUnits::toPixels(int x, int y) const
{
    return QPoint(qRound(x * m_baseX / 4), (y * m_baseY + 4) / 8);
}

DialogUnits templateUnits(const res::DialogTemplate& tpl)
{
    const QFont font = dialogFont(tpl);
    const QFontInfo used(font);
    // Measured once per face in use (the faces can come and go: tests) and style.
    static QHash<QString, DialogUnits> known;
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(QString::fromUtf8(tpl.font))
                            .arg(tpl.pointSize)
                            .arg(used.family(), used.styleName(), QApplication::style()->name());
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    const DialogUnits own(font);
    DialogUnits du = own;
    // In steps of a sixteenth of a pixel per base unit, at most to twice the font's own.
    while (du.baseX() < 2 * own.baseX() && !templatesFit(tpl, font, du))
        du = DialogUnits(du.baseX() + 1.0 / 16, own.baseY());
    known.insert(key, du);
    return du;
}

bool wrapsText(const res::ControlTemplate& c) { return c.cy > 10; }

QRect DialogUnits::toPixels(int x, int y, int cx, int cy) const
{
    const QPoint tl = toPixels(x, y);
    const QPoint br = toPixels(x + cx, y + cy);
    return QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y()));
}

QSize DialogUnits::toPixels(QSize du) const
{
    const QPoint p = toPixels(du.width(), du.height());
    return QSize(p.x(), p.y());
}

bool BoldLabel::overstrikes() const
{
    if (!font().bold()) return false;
    const QFontInfo used(font());
    return !QFontDatabase::isSmoothlyScalable(used.family(), used.styleName()) &&
           !QFontDatabase::bold(used.family(), used.styleName());
}

QSize BoldLabel::sizeHint() const
{
    const QSize hint = text().isEmpty() ? QSize(0, fontMetrics().height()) : QLabel::sizeHint();
    return overstrikes() ? hint + QSize(1, 0) : hint;
}

QSize BoldLabel::minimumSizeHint() const
{
    return text().isEmpty() ? QSize(0, fontMetrics().height()) : QLabel::minimumSizeHint();
}

void BoldLabel::paintEvent(QPaintEvent* e)
{
    if (!overstrikes()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect();
    for (int dx : {0, 1})
        style()->drawItemText(&p, r.translated(dx, 0), int(alignment()), palette(), isEnabled(), text(), foregroundRole());
}

}  // namespace platform
