// XMLViewer: shows the request file named by its one argument (relative to the working
// directory) in a read-only window. With LUMARQ_XMLVIEWER_PRINT set it writes the text it
// shows to standard output and closes once the window is up, so tests can see what it shows.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString path = args.size() > 1 ? args.at(1) : QString();

    QPlainTextEdit view;
    view.setReadOnly(true);
    view.setLineWrapMode(QPlainTextEdit::NoWrap);
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view.resize(800, 600);

    bool loaded = false;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        view.setPlainText(text);
        view.setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - XML Viewer"));
        loaded = true;
    } else {
        view.setPlainText(QStringLiteral("Cannot open \"%1\".").arg(path));
        view.setWindowTitle(QStringLiteral("XML Viewer"));
    }
    view.show();

    if (qEnvironmentVariableIsSet("LUMARQ_XMLVIEWER_PRINT")) {
        QTimer::singleShot(0, &view, [&] {
            const QByteArray shown = view.toPlainText().toUtf8();
            std::fwrite(shown.constData(), 1, static_cast<std::size_t>(shown.size()), stdout);
            std::fflush(stdout);
            QApplication::exit(loaded ? 0 : 1);
        });
    }
    return app.exec();
}
