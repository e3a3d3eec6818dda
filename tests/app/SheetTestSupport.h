/*
 * Test support built on two objects that change process-wide state while they live: one takes over
 * the message-box handler, the other redirects the settings folder. Both act in their constructors
 * and undo it in their destructors, so they must outlive the wizard under test. The helpers then
 * send real mouse and key events to its widgets.
 */
#pragma once
// Driving the real wizard headless: settings in a throwaway folder, message boxes answered by
// the test, clicks by control id.

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>
#include <vector>

#include "app/LumarqSheet.h"
#include "platform/MessageBox.h"

struct MessageBoxRecorder {
    std::vector<platform::MessageBoxCall> calls;
    std::deque<int> answers;  // given in order; IDOK / IDNO when none is left
    MessageBoxRecorder()
    {
        // The handler captures this object's address, so the recorder must not be copied or moved
        // while installed.
        platform::setMessageBoxHandler([this](const platform::MessageBoxCall& c) {
            calls.push_back(c);
            // With answers {IDYES}, the first box gets IDYES and a second MB_YESNO box gets IDNO.
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return c.buttons == platform::MB_YESNO ? int(platform::IDNO) : int(platform::IDOK);
        });
    }
    ~MessageBoxRecorder() { platform::setMessageBoxHandler(nullptr); }
};

// A per-test settings folder (XDG_CONFIG_HOME), restored afterwards.
struct SettingsSandbox {
    QTemporaryDir dir;
    // Member initializers run before the constructor body, so this reads the value before it is
    // replaced.
    QByteArray old = qgetenv("XDG_CONFIG_HOME");
    SettingsSandbox() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~SettingsSandbox()
    {
        if (old.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", old);
    }
    QString path() const { return dir.path(); }
};

inline void clickControl(platform::WizardPage& page, int id)
{
    auto* b = page.get<QAbstractButton>(id);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(b, nullptr) << "no button " << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void typeInto(platform::WizardPage& page, int id, const QString& text)
{
    auto* e = page.get<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    QTest::keyClicks(e, text);
}

// A disabled button ignores the click, so the page stays.
inline void clickNext(platform::WizardSheet& s) { QTest::mouseClick(s.nextButton(), Qt::LeftButton); }
inline void clickBack(platform::WizardSheet& s) { QTest::mouseClick(s.backButton(), Qt::LeftButton); }
