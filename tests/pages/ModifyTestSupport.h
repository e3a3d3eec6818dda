#pragma once
// Driving the pages of a modify request like a user: clicks, typing, pasting and erasing by
// control id, and walking the real sheet to one of the four pages.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

#include "app/Routing.h"
#include "tests/app/SheetTestSupport.h"

namespace modify_test {

enum class Act { Click, Type, Paste, Backspace, Erase };

struct Input {
    Act act;
    int id;
    const char* text = "";
};

inline void paste(platform::WizardPage& page, int id, const QString& text)
{
    auto* e = page.get<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

inline void apply(platform::WizardPage& page, const Input& in)
{
    const QString text = QString::fromUtf8(in.text);
    if (in.act == Act::Click) {
        clickControl(page, in.id);
        return;
    }
    if (in.act == Act::Type) {
        typeInto(page, in.id, text);
        return;
    }
    if (in.act == Act::Paste) {
        paste(page, in.id, text);
        return;
    }
    auto* e = page.get<QLineEdit>(in.id);
    ASSERT_NE(e, nullptr) << "no edit " << in.id;
    e->setFocus();
    if (in.act == Act::Backspace) {
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Backspace);
    } else {
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
    }
}

inline void applyAll(platform::WizardPage& page, const std::vector<Input>& inputs)
{
    for (const Input& in : inputs) apply(page, in);
}

inline bool nextEnabled(const platform::WizardSheet& s) { return s.nextButton()->isEnabled(); }

inline bool isChecked(platform::WizardPage& page, int id)
{
    auto* b = page.get<QAbstractButton>(id);
    return b && b->isChecked();
}

// The operation radio that leads to each of the four pages.
inline int operationRadioFor(int page)
{
    switch (page) {
    case kPageValidity: return 1010;      // CHGEXP
    case kPageLicenseSize: return 1013;   // SETLICSZ
    case kPageSubscriptions: return 1006; // CANCEL
    default: return 0;
    }
}

// From the welcome page to page (6, 7, 8 or 9) of a modify request, by clicks only.
inline void walkTo(LumarqSheet& s, int page)
{
    clickNext(s);
    clickControl(s.m_pageRequestType, 1000);
    clickNext(s);
    ASSERT_EQ(s.activeIndex(), kPageOperation);
    if (page == kPageOperation) return;
    clickControl(s.m_pageOperation, operationRadioFor(page));
    clickNext(s);
    ASSERT_EQ(s.activeIndex(), page);
}

constexpr const char* kNumber = "1234-1234-1234-1234-1234";

}  // namespace modify_test
