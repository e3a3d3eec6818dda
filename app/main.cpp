// Start-up: prepare the process, run the wizard modally, tear down; the wizard's own loop is
// the only one.
#include <QApplication>
#include <QStringList>

#include "app/Gradient.h"
#include "app/LumarqSheet.h"
#include "platform/DialogFont.h"
#include "platform/SkinManager.h"

int main(int argc, char** argv)
{
    // Taken before the application object removes the options it knows as its own.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumarq"));
    QApplication::setOrganizationName(QStringLiteral("Ostrevin"));
    Q_INIT_RESOURCE(lumarq);
    // The templates' faces, where installed; without them the layout follows the fallback font.
    platform::addDialogFonts();

    // The result does not matter: without the skin the standard look stays.
    platform::SkinManager::instance().loadSkin(QStringLiteral("Vista.cjstyles"), QStringLiteral("NormalBlue.ini"));
    LoadGradientFill();
    {
        LumarqSheet sheet(QStringLiteral("Lumarq"), nullptr, 0);
        const QString cmdLine = CommandLineText(arguments);
        if (!cmdLine.isEmpty()) sheet.m_strCmdLine = cmdLine;
        sheet.exec();
    }
    FreeGradientFill();
    return 0;
}
