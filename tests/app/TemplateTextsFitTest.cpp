// Every visible text of the twelve pages and the two SSH dialogs fits its control, measured
// with the font each control draws with: with the templates' own faces, and with the
// machine's fallback where those faces are missing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <map>
#include <string>
#include <vector>

#include "SheetTestSupport.h"
#include "delivery/CSSHTunnelGetAckDlg.h"
#include "delivery/CSSHTunnelPropertiesDlg.h"
#include "platform/DateTime.h"
#include "platform/DialogFont.h"

namespace {

enum class Faces { Present, Absent };

void PrintTo(Faces f, std::ostream* os) { *os << (f == Faces::Present ? "FacesPresent" : "FacesAbsent"); }

// The widest values the number fields are meant to show (limits, the largest request id,
// the order page's defaults); date fields show dates of the fixed clock's year.
const std::map<std::pair<int, int>, const char*> kFieldValues = {
    {{3, 1033}, "1000"},       {{3, 1034}, "365"},         {{3, 1049}, "60"},
    {{4, 1024}, "9999999999"}, {{8, 1034}, "365"},         {{9, 1042}, "9999999"},
    {{10, 1037}, "4294967295"}, {{10, 1041}, "4294967295"},
};

// Where a line edit draws its text: the style's contents rectangle less the edit's own margins.
QRect lineEditTextRect(const QLineEdit* e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return r.adjusted(2, 1, -2, -1);  // QLineEdit keeps 2 pixels left and right, 1 above and below
}

// A text's width in whole pixels: its last glyph's ink ends inside its advance.
bool fits(const QFontMetrics& fm, const QString& text, const QRect& room)
{
    return fm.horizontalAdvance(text) <= room.width() && fm.height() <= room.height();
}

struct Audit {
    int texts = 0;
    std::vector<std::string> faults;

    void fault(const QString& where, const QString& text, const QString& what)
    {
        faults.push_back(QStringLiteral("%1: \"%2\" %3").arg(where, text, what).toStdString());
    }

    // root: a page or dialog; its controls are its direct children. page: index for the field table.
    void check(QWidget* root, const QString& where, int page)
    {
        const QList<QWidget*> children = root->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QList<QWidget*> fields;
        for (QWidget* w : children)
            if (w->isVisibleTo(root) && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                         qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w)))
                fields << w;

        for (QWidget* w : children) {
            if (!w->isVisibleTo(root)) continue;
            const QFontMetrics fm(w->font());
            const QString at = where + u' ' + (w->objectName().isEmpty() ? QStringLiteral("text") : w->objectName());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // Radios, check boxes and push buttons draw their text in the style's contents rectangle.
                ++texts;
                QStyleOptionButton opt;
                opt.initFrom(b);
                opt.text = b->text();
                QStyle::SubElement contents = QStyle::SE_PushButtonContents;
                if (qobject_cast<QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
                else if (qobject_cast<QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
                else if (auto* p = qobject_cast<QPushButton*>(b); p && (p->isDefault() || p->autoDefault()))
                    opt.features |= QStyleOptionButton::AutoDefaultButton;
                if (!fits(fm, b->text(), b->style()->subElementRect(contents, &opt, b)))
                    fault(at, b->text(), QStringLiteral("is clipped"));
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->text().isEmpty()) continue;
                ++texts;
                const QRect cr = l->contentsRect();
                // A text of several lines breaks where the label breaks it; a one-line text
                // stays on its line.
                QRect need = fm.boundingRect(QRect(cr.topLeft(), QSize(cr.width(), 100000)),
                                             int(l->alignment()) | Qt::TextWordWrap, l->text());
                if (!l->wordWrap()) need = QRect(cr.topLeft(), QSize(fm.horizontalAdvance(l->text()), fm.height()));
                if (need.width() > cr.width() || need.height() > cr.height())
                    fault(at, l->text(), QStringLiteral("is clipped"));
                // What the label draws, in the root's coordinates, must stay clear of every field.
                const QRect drawn = need.intersected(l->rect()).translated(l->mapTo(root, QPoint(0, 0)));
                for (QWidget* f : fields)
                    if (drawn.intersects(f->geometry()))
                        fault(at, l->text(), QStringLiteral("runs under ") + f->objectName());
            } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
                auto* e = d->findChild<QLineEdit*>();
                if (!e) {
                    fault(at, QString(), QStringLiteral("has no text field"));
                    continue;
                }
                ++texts;
                // The fixed clock's day, or the query page's 30 days before it: ten characters either way.
                if (QDate::fromString(e->text(), QStringLiteral("dd.MM.yyyy")).year() != 2026)
                    fault(at, e->text(), QStringLiteral("is not a date of 2026"));
                const QRect room = lineEditTextRect(e).intersected(e->rect());
                if (!fits(QFontMetrics(e->font()), e->text(), room)) fault(at, e->text(), QStringLiteral("is clipped"));
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                const int id = w->objectName().mid(4).toInt();
                const auto value = kFieldValues.find({page, id});
                if (value == kFieldValues.end()) continue;
                ++texts;
                const QString text = QString::fromLatin1(value->second);
                e->setText(text);
                if (!fits(fm, text, lineEditTextRect(e))) fault(at, text, QStringLiteral("is clipped"));
            }
        }
    }
};

class TemplateTextsFit : public testing::TestWithParam<Faces> {
protected:
    void SetUp() override
    {
        if (GetParam() == Faces::Present) {
            ASSERT_TRUE(platform::addDialogFonts()) << "the dialog faces are missing: install fonts-wine (scripts/deps.sh)";
        } else {
            platform::removeDialogFonts();
            ASSERT_NE(QFontInfo(platform::dialogFont("MS Sans Serif", 8)).family().toStdString(), "MS Sans Serif")
                << "the face is installed where the fallback cannot be tried";
        }
        platform::setClock([] { return QDateTime(QDate(2026, 12, 19), QTime(23, 59, 58)); });
    }
    void TearDown() override
    {
        platform::setClock(nullptr);
        platform::addDialogFonts();
    }

    SettingsSandbox settings;
    MessageBoxRecorder boxes;
};

TEST_P(TemplateTextsFit, EveryVisibleTextFitsItsControl)
{
    Audit audit;
    {
        LumarqSheet sheet;
        sheet.start();
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(sheet.setActivePage(i)) << i;
            audit.check(sheet.page(i), QStringLiteral("page %1 (template %2)").arg(i).arg(sheet.page(i)->templateId()), i);
        }
    }
    {
        CSSHTunnelPropertiesDlg send;
        send.start();
        audit.check(&send, QStringLiteral("send dialog"), -1);
        send.done(2);
    }
    {
        CSSHTunnelGetAckDlg get;
        get.start();
        audit.check(&get, QStringLiteral("get dialog"), -1);
        get.done(2);
    }
    std::string list;
    for (const std::string& f : audit.faults) list += "\n  " + f;
    EXPECT_TRUE(audit.faults.empty()) << audit.faults.size() << " of " << audit.texts << " texts do not fit:" << list;
    EXPECT_GT(audit.texts, 80) << "every page and dialog was looked at";
}

// The pages' side picture is its bitmap at its own size, drawn unscaled inside the border from
// the rectangle's top left, however wide the dialog units grow: its circle stays a circle.
TEST_P(TemplateTextsFit, SidePictureKeepsItsBitmapsSize)
{
    LumarqSheet sheet;
    sheet.start();
    int pictures = 0;
    for (int i = 1; i < sheet.pageCount(); ++i) {
        platform::WizardPage* page = sheet.page(i);
        page->ensureCreated();
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (l->pixmap().isNull()) continue;
            ++pictures;
            const QImage bitmap = l->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(l->geometry(), QRect(QPoint(0, 0), bitmap.size())) << "page " << i;
            const QImage shown = l->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int differing = 0;
            for (int y = 0; y + 2 < shown.height() && y < bitmap.height(); ++y)
                for (int x = 0; x + 2 < shown.width() && x < bitmap.width(); ++x)
                    differing += shown.pixel(x + 1, y + 1) != bitmap.pixel(x, y);
            EXPECT_EQ(differing, 0) << "page " << i << ": the picture is not its bitmap, unscaled";
        }
    }
    EXPECT_EQ(pictures, sheet.pageCount() - 1) << "every page but the welcome page has one";
}

INSTANTIATE_TEST_SUITE_P(Fonts, TemplateTextsFit, testing::Values(Faces::Present, Faces::Absent),
                         [](const testing::TestParamInfo<Faces>& i) {
                             return i.param == Faces::Present ? "FacesPresent" : "FacesAbsent";
                         });

// The exact look: the pages in the 8-point "MS Sans Serif" and the SSH dialogs in Tahoma, with
// the dialog base units of the templates' platform (6 by 13 pixels) and nothing widened; the
// sheet's own texts in the pages' font.
TEST(TemplateFaces, PagesAndDialogsUseTheTemplatesFacesAtTheirOwnUnits)
{
    ASSERT_TRUE(platform::addDialogFonts());
    SettingsSandbox settings;
    const std::pair<int, const char*> faces[] = {{res::IDD_REQUEST_TYPE, "MS Sans Serif"},
                                                 {res::IDD_SSH_SEND, "Tahoma"}};
    for (auto [id, family] : faces) {
        const QFont f = platform::dialogFont(*res::findDialogTemplate(id));
        EXPECT_EQ(QFontInfo(f).family().toStdString(), family) << id;
        const platform::DialogUnits du = platform::templateUnits(*res::findDialogTemplate(id));
        EXPECT_EQ(du.baseX(), 6) << id;
        EXPECT_EQ(du.baseY(), 13) << id;
    }
    LumarqSheet sheet;
    EXPECT_EQ(sheet.page(1)->size(), QSize(564, 317));
    EXPECT_EQ(QFontInfo(sheet.nextButton()->font()).family().toStdString(), "MS Sans Serif");
    CSSHTunnelPropertiesDlg send;
    EXPECT_EQ(send.size(), QSize(407, 185));
}

int inkPixels(QWidget* w)
{
    const QImage image = w->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The header title stands in bold even in the bitmap face, which Qt does not embolden, and the
// sheet keeps the pages' width when the header first shows.
TEST(TemplateFaces, HeaderTitleIsBoldInThePagesFace)
{
    ASSERT_TRUE(platform::addDialogFonts());
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    LumarqSheet sheet;
    sheet.start();
    ASSERT_TRUE(sheet.setActivePage(1));
    QLabel* title = nullptr;
    for (QLabel* l : sheet.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Request type selection") && l->window() == &sheet && !sheet.page(1)->isAncestorOf(l))
            title = l;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(QFontInfo(title->font()).family().toStdString(), "MS Sans Serif");
    EXPECT_TRUE(title->font().bold());
    QLabel plain(title->text());
    plain.setFont(sheet.page(1)->font());
    plain.setPalette(title->palette());
    plain.resize(title->size());
    plain.setAlignment(title->alignment());
    EXPECT_GT(inkPixels(title), inkPixels(&plain) * 13 / 10) << "drawn in bold";
    EXPECT_EQ(sheet.width(), sheet.page(1)->width());
}

// LUMARQ_NO_DIALOG_FONTS keeps the faces out, so the fallback can be looked at.
TEST(TemplateFaces, EnvironmentVariableKeepsTheFacesOut)
{
    platform::removeDialogFonts();
    qputenv("LUMARQ_NO_DIALOG_FONTS", "1");
    EXPECT_FALSE(platform::addDialogFonts());
    EXPECT_NE(QFontInfo(platform::dialogFont("MS Sans Serif", 8)).family().toStdString(), "MS Sans Serif");
    qunsetenv("LUMARQ_NO_DIALOG_FONTS");
    EXPECT_TRUE(platform::addDialogFonts());
    EXPECT_EQ(QFontInfo(platform::dialogFont("MS Sans Serif", 8)).family().toStdString(), "MS Sans Serif");
}

}  // namespace
