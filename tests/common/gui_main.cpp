// Entry point of the GUI test programs: one application object for every test.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/DialogFont.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(lumarq);
    platform::addDialogFonts();  // as the wizard starts
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
