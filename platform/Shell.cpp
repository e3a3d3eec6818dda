/*
 * Runs other programs through QProcess, opens folders through the desktop services and looks files
 * up in a list of directories. Detached starts and folder opening go through a handler kept in a
 * function-local static; while that handler is empty, the real Qt call is made. runAndWait has no
 * such handler and blocks its caller until the program ends.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {
std::function<bool(const QString&, const QStringList&, const QString&)>& detachedHandler()
{
    static std::function<bool(const QString&, const QStringList&, const QString&)> h;
    return h;
}
std::function<bool(const QString&)>& folderHandler()
{
    static std::function<bool(const QString&)> h;
    return h;
}
}  // namespace

ProcessResult runAndWait(const QString& program, const QStringList& args, const QString& workDir)
{
    ProcessResult r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setInputChannelMode(QProcess::ManagedInputChannel);
    p.start();
    // On a failed start the defaults go back: started false, exitCode -1, crashed false.
    if (!p.waitForStarted(-1)) return r;
    r.started = true;
    // Gives the program end-of-file on its standard input. One that reads input would otherwise
    // wait for it, and the wait below has no limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    return r;
}

bool startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    if (detachedHandler()) return detachedHandler()(program, args, workDir);
    return QProcess::startDetached(program, args, workDir);
}

void setStartDetachedHandler(std::function<bool(const QString&, const QStringList&, const QString&)> h)
{
    detachedHandler() = std::move(h);
}

bool openFolder(const QString& path)
{
    if (folderHandler()) return folderHandler()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpenFolderHandler(std::function<bool(const QString&)> h) { folderHandler() = std::move(h); }

bool pathExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

std::optional<QString> searchEnv(const QString& fileName, const QString& envVar)
{
    if (fileName.isEmpty()) return std::nullopt;
    // The current directory stands first, so a file there hides one of the same name in envVar's
    // directories.
    QStringList dirs{QDir::currentPath()};
    const QString value = qEnvironmentVariable(envVar.toLocal8Bit().constData());
    dirs += value.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& d : dirs) {
        const QFileInfo fi(QDir(d), fileName);
        if (fi.exists() && fi.isFile()) return QDir::cleanPath(fi.absoluteFilePath());
    }
    return std::nullopt;
}

}  // namespace platform
