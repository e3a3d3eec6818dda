#pragma once
// Driving the send and get dialogs headless: a recording stand-in for the secure-copy program
// first on PATH, settings in a throwaway folder, typing and clicking by control id.

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SshServer.h"
#include "app/CRegistryString.h"
#include "platform/Settings.h"
#include "platform/TemplateDialog.h"

namespace lumarq::test {

// A stand-in "scp2" that records each run's arguments and, when told to, removes the upload's
// source as the real program does after a successful copy. It reads no input and ends at once.
class Scp2StandIn {
public:
    enum Behaviour { KeepSource, RemoveSource };

    explicit Scp2StandIn(Behaviour behaviour = RemoveSource, int exitCode = 0)
    {
        // Each run: the argument count, then the arguments, each ended by NUL.
        std::string script = "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" >> '" + recordFile() + "'\n";
        if (behaviour == RemoveSource)
            script += "[ \"$#\" -eq 7 ] && [ -f \"$6\" ] && rm -f -- \"$6\"\n";
        script += "exit " + std::to_string(exitCode) + "\n";
        std::ofstream(program(), std::ios::binary | std::ios::trunc) << script;
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
    }

    std::string dir() const { return m_dir.path().toStdString(); }
    std::string program() const { return dir() + "/scp2"; }
    QString qprogram() const { return QString::fromStdString(program()); }
    std::string recordFile() const { return dir() + "/record"; }

    std::vector<std::vector<std::string>> runs() const
    {
        std::ifstream in(recordFile(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        std::vector<std::string> fields;
        for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            fields.push_back(text.substr(start, end - start));
        std::vector<std::vector<std::string>> result;
        for (std::size_t i = 0; i < fields.size();) {
            const std::size_t count = std::stoul(fields[i]);
            result.emplace_back(fields.begin() + std::ptrdiff_t(i + 1), fields.begin() + std::ptrdiff_t(i + 1 + count));
            i += 1 + count;
        }
        return result;
    }

private:
    QTemporaryDir m_dir;
};

// Settings in a throwaway folder and an empty current directory, so neither the user's values
// nor a program lying in the build folder can leak in.
class DialogSandbox {
public:
    DialogSandbox() : m_config("XDG_CONFIG_HOME", m_settings.path().toStdString()), m_oldCwd(QDir::currentPath())
    {
        QDir::setCurrent(m_cwd.path());
    }
    ~DialogSandbox() { QDir::setCurrent(m_oldCwd); }

    QString cwd() const { return m_cwd.path(); }

private:
    QTemporaryDir m_settings;
    ScopedEnvironment m_config;
    QTemporaryDir m_cwd;
    QString m_oldCwd;
};

// PATH with dir in front.
inline std::unique_ptr<ScopedEnvironment> pathWithFirst(const std::string& dir)
{
    return std::make_unique<ScopedEnvironment>("PATH", dir + ":" + qEnvironmentVariable("PATH").toStdString());
}

inline const QString kSettingsKey = QStringLiteral("Software\\Ostrevin\\Lumarq");

inline std::optional<QString> stored(const char* name)
{
    return platform::readSetting(kSettingsKey, QString::fromLatin1(name));
}

inline void store(const char* name, const QString& value)
{
    ASSERT_TRUE(platform::writeSetting(kSettingsKey, QString::fromLatin1(name), value));
}

inline QLineEdit* edit(platform::TemplateDialog& dlg, int id)
{
    auto* e = dlg.get<QLineEdit>(id);
    EXPECT_NE(e, nullptr) << "no edit " << id;
    return e;
}

// Replaces the field's text as a user would: select all, then type (or delete).
inline void retype(platform::TemplateDialog& dlg, int id, const QString& text)
{
    QLineEdit* e = edit(dlg, id);
    if (!e) return;
    ASSERT_TRUE(e->isEnabled()) << "edit " << id << " is disabled";
    e->setFocus();
    e->selectAll();
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    else QTest::keyClicks(e, text);
}

inline void click(platform::TemplateDialog& dlg, int id)
{
    auto* b = dlg.get<QAbstractButton>(id);
    ASSERT_NE(b, nullptr) << "no button " << id;
    QTest::mouseClick(b, Qt::LeftButton);
}

inline std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace lumarq::test
