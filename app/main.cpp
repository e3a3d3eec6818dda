// Start-up: prepare the process, run the wizard modally, tear down; the wizard's own loop is
// the only one.
#include <QApplication>

#include "app/Gradient.h"
#include "app/LumarqSheet.h"
#include "platform/SkinManager.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumarq"));
    QApplication::setOrganizationName(QStringLiteral("Ostrevin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ostrevin Parvane Lumarq"));
    Q_INIT_RESOURCE(lumarq);

    // The result does not matter: without the skin the standard look stays.
    platform::SkinManager::instance().loadSkin(QStringLiteral("Vista.cjstyles"), QStringLiteral("NormalBlue.ini"));
    LoadGradientFill();
    {
        LumarqSheet sheet(QStringLiteral("Lumarq"), nullptr, 0);
        const QString cmdLine = CommandLineText(QCoreApplication::arguments());
        if (!cmdLine.isEmpty()) sheet.m_strCmdLine = cmdLine;
        sheet.exec();
    }
    FreeGradientFill();
    return 0;
}
