#pragma once
// Driving the query, order, tagging and segmentation pages through the real sheet: a fixed
// clock, the way to a kind's first page, and the user's ways of entering text and choosing rows.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <ostream>
#include <vector>

#include "app/Routing.h"
#include "platform/DateTime.h"
#include "tests/app/SheetTestSupport.h"

namespace kind_test {

// Request-type radios of the four kinds.
enum KindRadio : int { kOrderKind = 1001, kQueryKind = 1002, kTagKind = 1003, kSegmentKind = 1004 };

// "Now" for the date controls and the order page's tag, for as long as the object lives.
struct FixedClock {
    QDateTime now;
    explicit FixedClock(QDateTime t) : now(std::move(t))
    {
        platform::setClock([this] { return now; });
    }
    ~FixedClock() { platform::setClock(nullptr); }
};

inline void clearEdit(platform::WizardPage& page, int id)
{
    auto* e = page.get<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
}

inline void pasteInto(platform::WizardPage& page, int id, const QString& text)
{
    auto* e = page.get<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << "no edit " << id;
    QGuiApplication::clipboard()->setText(text);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

// Chooses a product row with the keyboard, as a user of the closed list does.
inline void pickRow(platform::WizardPage& page, int id, int row)
{
    auto* c = page.get<QComboBox>(id);
    ASSERT_NE(c, nullptr) << "no list " << id;
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; i < row; ++i) QTest::keyClick(c, Qt::Key_Down);
}

// One user action on the active page.
struct Act {
    enum Kind { Click, Type, Paste, Clear, Pick } kind;
    int id;
    const char* text;
    int row;
};
inline Act click(int id) { return {Act::Click, id, "", 0}; }
inline Act type(int id, const char* t) { return {Act::Type, id, t, 0}; }
inline Act paste(int id, const char* t) { return {Act::Paste, id, t, 0}; }
inline Act clear(int id) { return {Act::Clear, id, "", 0}; }
inline Act pick(int row) { return {Act::Pick, 1032, "", row}; }

inline void perform(platform::WizardPage& page, const Act& a)
{
    const QString text = QString::fromUtf8(a.text);
    switch (a.kind) {
    case Act::Click: clickControl(page, a.id); break;
    case Act::Type: typeInto(page, a.id, text); break;
    case Act::Paste: pasteInto(page, a.id, text); break;
    case Act::Clear: clearEdit(page, a.id); break;
    case Act::Pick: pickRow(page, a.id, a.row); break;
    }
}

inline void performAll(platform::WizardPage& page, const std::vector<Act>& acts)
{
    for (const Act& a : acts) perform(page, a);
}

// From the welcome page through the request-type page to the first page of a kind.
inline void openKindPage(LumarqSheet& sheet, int kindRadio)
{
    sheet.start();
    clickNext(sheet);
    ASSERT_EQ(sheet.activeIndex(), kPageRequestType);
    clickControl(sheet.m_pageRequestType, kindRadio);
    clickNext(sheet);
}

inline bool nextEnabled(const LumarqSheet& s) { return s.nextButton()->isEnabled(); }

// A test's sheet, built after its clock is fixed (date controls start at construction time).
struct KindSheet {
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    FixedClock clock{QDateTime(QDate(2024, 3, 31), QTime(10, 20, 0))};
    std::unique_ptr<LumarqSheet> sheet = std::make_unique<LumarqSheet>();
};

}  // namespace kind_test
