#pragma once

// The control gallery: one window with a tab per group of the library's controls, each control set up as
// a program would use it. Every control carries the settings tag, so that the parameter store keeps its
// state in the gallery's own settings file from one start to the next.

#include "settings/MevForm.h"

#include <QColor>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kol {
class TDataSet;
class TDataSource;
class TkolBrowserPanel;
class TkolColorButton;
class TkolDatumButton;
class TkolDirectoryKeyComboBox;
class TkolFileKeyComboBox;
class TkolKeyComboBox;
class TkolMemo;
class TkolNavigator;
class TkolParameter;
class TkolTacho;
class Tkol_Groupbox;
class TmevDirectoryEdit;
class TmevFileEdit;
class TmevWizard;
class TmevWizardPage;
} // namespace kol

class TKolGalerie : public kol::TMevForm
{
    Q_OBJECT

public:
    // The tag of every control whose state the settings file keeps.
    static constexpr int kSettingsTag = 99;
    // The steps of the progress demonstration.
    static constexpr int kFortschrittSchritte = 2000;
    // The demo table's rows.
    static constexpr int kDemoZeilen = 50;

    explicit TKolGalerie(QWidget *parent = nullptr);
    ~TKolGalerie() override;

    // The demo database in the program's temporary folder; created with its table on first start.
    static QString DemoDatenbankName();
    // The demo table's background colour for a stock value (invalid: the grid's own colour).
    static QColor BestandFarbe(int bestand);

    QTabWidget *pc_Galerie;

    // Assistent
    kol::TmevWizard *wz;
    kol::TmevWizardPage *wz_1;
    kol::TmevWizardPage *wz_2;
    kol::TmevWizardPage *wz_3;
    QLineEdit *ed_Name;
    QLabel *la_Assistent;

    // Auswahllisten
    kol::TkolKeyComboBox *kcb_Schrittweise;
    kol::TkolKeyComboBox *kcb_Reihum;
    QLabel *la_Schluessel;

    // Dateien und Ordner
    kol::TkolDirectoryKeyComboBox *ed_Verzeichnis;
    kol::TkolFileKeyComboBox *ed_Datei;
    kol::TmevFileEdit *ed_DateiKnopf;
    kol::TmevDirectoryEdit *ed_OrdnerKnopf;

    // Zeitraum
    kol::TkolDatumButton *db_Zeitraum;
    QLabel *la_Zeitraum;

    // Protokoll
    kol::TkolMemo *me_Protokoll;

    // Farbe und Gruppen
    kol::TkolColorButton *cb_Farbe;
    QLabel *la_Farbe;
    kol::Tkol_Groupbox *gb_Optionen;
    kol::Tkol_Groupbox *gb_Erweitert;

    // Daten
    kol::TkolNavigator *nav_Artikel;
    kol::TkolBrowserPanel *bp_Artikel;
    kol::TDataSet *ds_Artikel;
    kol::TDataSource *dsrc_Artikel;

    // Fortschritt
    QPushButton *bt_Fortschritt;
    QLabel *la_Fortschritt;
    kol::TkolTacho *tacho;

    kol::TkolParameter *PAR;

    // Fills the log memo with a protocol frame, a table and a wrapped paragraph.
    void ProtokollFuellen();
    // Runs the progress window over kFortschrittSchritte steps; returns the steps done.
    int FortschrittZeigen();
    // The time one step of the progress demonstration stands for (milliseconds; 0: no waiting).
    int SchrittDauer() const { return FSchrittDauer; }
    void SetSchrittDauer(int ms) { FSchrittDauer = ms; }

private:
    QWidget *BuildAssistent();
    QWidget *BuildAuswahllisten();
    QWidget *BuildDateien();
    QWidget *BuildZeitraum();
    QWidget *BuildProtokoll();
    QWidget *BuildFarbeUndGruppen();
    QWidget *BuildDaten();
    QWidget *BuildFortschritt();
    void OpenDemoDaten();
    void CloseDemoDaten();
    void UpdateSchluessel();
    void UpdateZeitraum();
    void UpdateFarbe();

    void MevFormAfterCreate();
    void MevFormDestroy();
    void PARSpeichern();
    void PARAfterLaden();

    QString FConnection;
    int FSchrittDauer = 2;
};
