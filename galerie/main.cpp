/*
 * Starts the program: names the application, installs Qt's German translation, initializes the kol
 * library, then shows a TKolGalerie set as main form and runs the event loop.
 */
#include "galerie/KolGalerie.h"
#include "kol/kol.h"

#include "platform/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kol-galerie"));

    // Qt's own buttons (Ja/Nein, OK, Abbrechen) in German.
    QTranslator qtTranslator;
    // When loading fails, nothing is installed and Qt keeps its built-in texts.
    if (qtTranslator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    kol::InitializeLibrary();

    auto *galerie = new TKolGalerie();
    kol::SetMainForm(galerie);
    galerie->show();
    return app.exec();
}
