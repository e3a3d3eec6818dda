#include "delivery/SshDialogSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

#include "app/CRegistryString.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

namespace lumarq::delivery {

namespace {
// Request and acknowledgement files are small; a run still going after this has hung.
constexpr int kRunBoundMs = 15 * 60 * 1000;
}  // namespace

QString settingPath(const char* valueName) { return kLumarqKey + QString::fromLatin1(valueName); }

QString defaultSshServer() { return QString::fromUtf8(LUMARQ_SCHEMA_HOST); }

QString findScp2() { return platform::searchEnv(kScp2FileName).value_or(QString()); }

QString browseForScp2(QWidget* owner, const QString& current)
{
    platform::FileDialogCall call;
    call.title = QStringLiteral("Open");
    call.filter = QStringLiteral("Executables (%1)").arg(kScp2FileName);
    const std::optional<QString> chosen = platform::getOpenFileName(owner, call);
    return chosen ? *chosen : current;
}

QStringList toArguments(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    return list;
}

bool isWritableFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && info.isWritable() && info.isExecutable();
}

Scp2Run runScp2(const QString& program, const QStringList& arguments)
{
    Scp2Run run;
    QProcess p;
    // The file the existence check found: a name without a folder is the one in the current
    // directory, which QProcess would otherwise look for along PATH instead.
    p.setProgram(QFileInfo(program).absoluteFilePath());
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1)) return run;
    run.started = true;
    p.closeWriteChannel();
    if (!p.waitForFinished(kRunBoundMs)) {
        p.kill();
        p.waitForFinished(-1);
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

}  // namespace lumarq::delivery
