#pragma once
// Driving the request-file page and the roads that end on it: a fixed clock, settings and
// output folders of the test's own, the stored settings read back, and the golden files.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "app/CRegistryString.h"
#include "app/Routing.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "tests/app/SheetTestSupport.h"

namespace request_gui {

// 20 February 2008, 14:05:09 local time: the file name's time and the date controls' "now".
inline QDateTime ClockTime(int second = 9, int minute = 5)
{
    return QDateTime(QDate(2008, 2, 20), QTime(14, minute, second));
}

struct FixedClock {
    QDateTime now = ClockTime();
    FixedClock() { platform::setClock([this] { return now; }); }
    ~FixedClock() { platform::setClock(nullptr); }
};

inline const QString kSubKey = QStringLiteral("Software\\Ostrevin\\Lumarq");

// What the settings file holds for a value name (nothing when it has no such value).
inline std::optional<QString> StoredSetting(const QString& name)
{
    const QString file = platform::settingsFile(kSubKey);
    if (!QFile::exists(file)) return std::nullopt;
    QSettings s(file, QSettings::IniFormat);
    if (!s.contains(name)) return std::nullopt;
    return s.value(name).toString();
}

inline void Store(const QString& name, const QString& value)
{
    CRegistryString(kLumarqKey + name, QString()).Assign(value);
}

inline std::string ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<cannot read " + path.toStdString() + ">";
    return f.readAll().toStdString();
}

// The golden bytes with the configured schema host in place of the default one.
inline std::string Golden(const std::string& name)
{
    std::string bytes = ReadBytes(QStringLiteral(LUMARQ_TEST_DATA "/%1.REQ").arg(QString::fromStdString(name)));
    const std::string from = "parvane.example";
    const std::string host = LUMARQ_SCHEMA_HOST;
    if (const auto at = bytes.find(from); at != std::string::npos) bytes.replace(at, from.size(), host);
    return bytes;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline void ClearEdit(platform::WizardPage& page, int id)
{
    auto* e = page.get<QLineEdit>(id);
    ASSERT_NE(e, nullptr) << "no edit " << id;
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
}

inline QString FieldText(platform::WizardPage& page, int id)
{
    if (auto* e = page.get<QLineEdit>(id)) return e->text();
    if (auto* l = page.get<QLabel>(id)) return l->text();
    return QStringLiteral("<no control>");
}

// A sheet over throwaway settings and output folders, with the clock fixed before the sheet
// (its date controls start at "now") and the folder browser answered by the test.
class WizardFixture : public ::testing::Test {
protected:
    SettingsSandbox settings;
    MessageBoxRecorder boxes;
    FixedClock clock;
    QTemporaryDir out;
    std::unique_ptr<LumarqSheet> sheet;

    ~WizardFixture() override { platform::setFolderBrowserHandler(nullptr); }

    LumarqSheet& Sheet()
    {
        if (!sheet) {
            sheet = std::make_unique<LumarqSheet>();
            sheet->start();
        }
        return *sheet;
    }
    CRequestStoragePPG& Page() { return Sheet().m_pageRequestFile; }
    bool NextEnabled() { return Sheet().nextButton()->isEnabled(); }
    QString OutPath(const QString& name) const { return out.path() + u'/' + name; }
};

}  // namespace request_gui
