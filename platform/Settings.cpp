#include "platform/Settings.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

struct Place {
    QString file;
    QString group;
};

Place place(const QString& subKey)
{
    QStringList parts = subKey.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(u"Software", Qt::CaseInsensitive) == 0) parts.removeFirst();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    Place p;
    if (parts.size() >= 2) {
        p.file = base + u'/' + parts.at(0) + u'/' + parts.at(1) + QStringLiteral(".conf");
        p.group = parts.mid(2).join(u'/');
    } else {
        p.file = base + QStringLiteral("/Lumarq-settings.conf");
        p.group = parts.join(u'/');
    }
    return p;
}

QString keyOf(const Place& p, const QString& valueName)
{
    // An empty value name is the key's unnamed value.
    const QString name = valueName.isEmpty() ? QStringLiteral("Default") : valueName;
    return p.group.isEmpty() ? name : p.group + u'/' + name;
}

}  // namespace

QString settingsFile(const QString& subKey) { return place(subKey).file; }

std::optional<QString> readSetting(const QString& subKey, const QString& valueName)
{
    const Place p = place(subKey);
    if (!QFileInfo(p.file).isFile()) return std::nullopt;
    QSettings s(p.file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return std::nullopt;
    const QString key = keyOf(p, valueName);
    if (!s.contains(key)) return std::nullopt;
    QString v = s.value(key).toString();
    const qsizetype nul = v.indexOf(QChar(u'\0'));
    if (nul >= 0) v.truncate(nul);
    return v;
}

bool writeSetting(const QString& subKey, const QString& valueName, const QString& value)
{
    const Place p = place(subKey);
    if (!QDir().mkpath(QFileInfo(p.file).absolutePath())) return false;
    // The new store is written beside the old one and renamed over it only when complete. A
    // failed write must leave nothing pending in the settings object of the real file: that one
    // is shared in the process and would retry the write on every later read, fail again and hide
    // every value that is still readable.
    const QString next = p.file + QStringLiteral(".new");
    QFile::remove(next);
    bool ok = false;
    {
        const QSettings current(p.file, QSettings::IniFormat);
        QSettings out(next, QSettings::IniFormat);
        for (const QString& key : current.allKeys()) out.setValue(key, current.value(key));
        out.setValue(keyOf(p, valueName), value);
        out.sync();
        ok = out.status() == QSettings::NoError;
    }
    if (ok) ok = std::rename(QFile::encodeName(next).constData(), QFile::encodeName(p.file).constData()) == 0;
    if (!ok) QFile::remove(next);
    return ok;
}

}  // namespace platform
