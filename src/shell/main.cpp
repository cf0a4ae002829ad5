#include <QApplication>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <clocale>
#include <cstdio>
#include <exception>

#include "common/memory.h"
#include "shell/app_config.h"
#include "shell/application.h"
#include "shell/french_translation.h"
#include "shell/startup.h"
#include "shell/stop_signals.h"

int main(int argc, char* argv[])
{
    using namespace kerovane::shell;
    installStartupFailureHandler();
    kerovane::retainFreedMemory();
    try {
        QApplication app(argc, argv);
        // The toolkit has just adopted the desktop's locale for the C library
        // too; on a French desktop printf would then write "7,75" and strtod
        // stop at the point in every library the program uses. The window
        // shows numbers in French by its own means, never through these.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setApplicationName(productName());
        // The window's own preferences (the folders last used) sit beside the
        // database, in the application's folder.
        QApplication::setOrganizationName(applicationId());
        QApplication::setApplicationVersion(productVersion());
        QApplication::setWindowIcon(applicationIcon());
        // Ties the window to the installed menu entry: Wayland desktops take its name and icon from there.
        QApplication::setDesktopFileName(applicationId());
        // Before the first window: the standard dialogs speak French.
        installFrenchTranslation(app);

        // SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `timeout`, the
        // terminal) close the application as the window's close button does:
        // quit() closes every window, the event loop ends, and stop() below
        // lets the jobs already posted finish and closes the database, which
        // merges its write-ahead log into the file.
        StopSignals stopSignals;
        QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, [] { QCoreApplication::quit(); });

        Application application;
#if QT_CONFIG(sessionmanager)
        // The desktop session is ending (or may be: the user can still
        // cancel the logout, so the window stays). Everything is already
        // saved; the file alone is made to hold it, in case the session ends
        // the process without asking it to quit. When it does ask, Qt quits
        // as above.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &application,
                         [&application](QSessionManager&) { application.commitData(); });
#endif
        application.start();
        startupSucceeded();
        const int status = app.exec();
        application.stop();
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kStartupFailureText, error.what());
        return kStartupFailureExitCode;
    }
}
