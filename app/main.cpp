/*
 * Starts Qt and the application object, then enters the event loop unless start-up ends the
 * program with its own exit code.
 */
#include "app/BrivelApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brivel"));
    QApplication::setOrganizationName(QStringLiteral("halvern"));

    CBrivelApp app;
    QStringList arguments = QApplication::arguments();
    // Drops the program's own name.
    arguments.removeFirst();
    if (!app.InitInstance(arguments))
        return app.GetExitCode();
    return QApplication::exec();
}
