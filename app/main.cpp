#include "cli/BackupCommandLine.h"
#include "engine/BackupRun.h"
#include "kol/kol.h"
#include "window/ds_Main.h"

#include "platform/Application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

// Whether Qt can open a window: a platform named explicitly, or an X or Wayland display.
bool DisplayAvailable()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" }) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Backing up without a window needs no display.
    if (IsCommandLineInvocation(arguments)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Pelomar"));
        kol::InitializeLibrary();
        return RunBackupCommandLine(arguments);
    }

    if (!DisplayAvailable()) {
        // Qt would abort with an English message: say in German how the program can be used.
        std::fputs(
            "Pelomar braucht für sein Fenster einen Bildschirm (DISPLAY oder WAYLAND_DISPLAY ist nicht "
            "gesetzt).\nStarten Sie es in einer grafischen Sitzung, oder sichern Sie ohne Fenster mit:\n"
            "  Pelomar --sichern\n",
            stderr);
        return int(ExitCode::Failed);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelomar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pelomar/pelomar.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("Pelomar"));

    // Qt's own buttons (Ja/Nein, OK, Abbrechen) in German.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    kol::InitializeLibrary();

    auto *am_Main = new Tam_Main();
    kol::SetMainForm(am_Main);
    am_Main->show();
    return app.exec();
}
