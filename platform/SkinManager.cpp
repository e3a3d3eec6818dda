/*
 * Joins a skin file and an optional colour scheme into one style sheet and sets it on the whole
 * application.
 */
#include "platform/SkinManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace platform {

SkinManager& SkinManager::instance()
{
    static SkinManager m;
    return m;
}

bool SkinManager::loadSkin(const QString& skinFile, const QString& colourScheme)
{
    if (!qApp) return false;
    const QDir dir(QCoreApplication::applicationDirPath());
    QFile skin(dir.filePath(skinFile));
    if (!skin.open(QIODevice::ReadOnly)) return false;
    QString sheet = QString::fromUtf8(skin.readAll());
    if (skin.error() != QFile::NoError) return false;
    QFile scheme(dir.filePath(colourScheme));
    // The scheme comes last, so its rules win over skin rules of equal specificity.
    if (scheme.open(QIODevice::ReadOnly)) sheet += u'\n' + QString::fromUtf8(scheme.readAll());
    qApp->setStyleSheet(sheet);
    return true;
}

}  // namespace platform
