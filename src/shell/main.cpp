#include <QApplication>

#include <cstdio>
#include <exception>

#include "common/memory.h"
#include "shell/app_config.h"
#include "shell/application.h"
#include "shell/startup.h"

int main(int argc, char* argv[])
{
    using namespace kerovane::shell;
    installStartupFailureHandler();
    kerovane::retainFreedMemory();
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(productName());
        QApplication::setApplicationVersion(productVersion());
        QApplication::setWindowIcon(applicationIcon());
        // Ties the window to the installed menu entry: Wayland desktops take its name and icon from there.
        QApplication::setDesktopFileName(applicationId());

        Application application;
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
