#include "cli/BackupCommandLine.h"
#include "kol/kol.h"
#include "window/ds_Main.h"

#include "platform/Application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
