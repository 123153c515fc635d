/*
 * Builds a gallery window with eight tabs, one per group of library controls, each set up as a
 * program would use it. The constructor first creates the progress window, the article data set
 * and its data source. It then adds the pages, each made by one Build method, and finally creates
 * the parameter store. Each Build method wires its control's change callback to a small Update
 * method, which copies the current value into a label. The after-create hook opens the SQLite demo
 * table and then loads the settings. The after-load callback restores tabs, wizard step and data
 * row and seeds empty lists. The destructor runs DoDestroy and then closes the database
 * connection.
 */
#include "galerie/KolGalerie.h"

#include "controls/kox_BrowserPanel.h"
#include "controls/kox_ColorButton.h"
#include "controls/kox_DatumButton.h"
#include "controls/kox_DirectoryKeyComboBox.h"
#include "controls/kox_FileKeyComboBox.h"
#include "controls/kox_Groupbox.h"
#include "controls/kox_KeyComboBox.h"
#include "controls/kox_Memo.h"
#include "controls/kox_Navigator.h"
#include "controls/mevButtonEdit.h"
#include "controls/mevWizard.h"
#include "data/kol_DBGrid.h"
#include "data/kol_DataSet.h"
#include "progress/kox_Tacho.h"
#include "settings/kox_Parameter.h"
#include "sys/kox_sys.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Default window size in pixels. The constructor widens the window beyond kBreite when the tab bar
// needs more room; the height stays kHoehe.
constexpr int kBreite = 680;
constexpr int kHoehe = 500;

// The object name is set only when one is given, so plain captions keep an empty object name.
QLabel *label(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A short explanation under a group of controls, wrapped to the page's width.
QLabel *hinweis(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Names the widget and gives it kSettingsTag, the tag the constructor passes to the parameter
// store as inclusive. The widget is returned, so creating, naming and tagging fit in one
// expression.
template <class W> W *tagged(W *widget, const QString &name)
{
    widget->setObjectName(name);
    kol::SetTag(widget, TKolGalerie::kSettingsTag);
    return widget;
}

// Each city's key is its index plus one, so Aachen is 1, München 23 and Stuttgart 27. The
// alphabetical order is what the type-ahead hints describe: B, B, B gives Berlin, Bielefeld,
// Bochum.
const QStringList kStaedte = {
    QStringLiteral("Aachen"),
    QStringLiteral("Augsburg"),
    QStringLiteral("Berlin"),
    QStringLiteral("Bielefeld"),
    QStringLiteral("Bochum"),
    QStringLiteral("Bonn"),
    QStringLiteral("Bremen"),
    QStringLiteral("Darmstadt"),
    QStringLiteral("Dortmund"),
    QStringLiteral("Dresden"),
    QStringLiteral("Duisburg"),
    QStringLiteral("Düsseldorf"),
    QStringLiteral("Erfurt"),
    QStringLiteral("Essen"),
    QStringLiteral("Frankfurt"),
    QStringLiteral("Freiburg"),
    QStringLiteral("Hamburg"),
    QStringLiteral("Hannover"),
    QStringLiteral("Kiel"),
    QStringLiteral("Köln"),
    QStringLiteral("Leipzig"),
    QStringLiteral("Mainz"),
    QStringLiteral("München"),
    QStringLiteral("Münster"),
    QStringLiteral("Nürnberg"),
    QStringLiteral("Potsdam"),
    QStringLiteral("Stuttgart"),
};

// Five groups, matched by index to the five values in ProtokollFuellen. The first group is given
// to articles added with "Neu...". Demo rows cycle through the groups by i % 5.
const QStringList kWarengruppen = {
    QStringLiteral("Schrauben"),
    QStringLiteral("Dübel"),
    QStringLiteral("Werkzeug"),
    QStringLiteral("Farben"),
    QStringLiteral("Leuchten"),
};

// Ten names, cycled by i % 10 to form the demo rows' designations.
const QStringList kArtikel = {
    QStringLiteral("Senkkopf"),
    QStringLiteral("Linsenkopf"),
    QStringLiteral("Flachkopf"),
    QStringLiteral("Rundkopf"),
    QStringLiteral("Zylinder"),
    QStringLiteral("Sechskant"),
    QStringLiteral("Torx"),
    QStringLiteral("Kreuz"),
    QStringLiteral("Schlitz"),
    QStringLiteral("Innensechs"),
};

} // namespace

// The data set and its source are created before the tabs, because BuildDaten hands dsrc_Artikel
// to the navigator and browser panel, and the grid colour callback reads ds_Artikel.
TKolGalerie::TKolGalerie(QWidget *parent)
    : kol::TMevForm(parent)
{
    setObjectName(QStringLiteral("KolGalerie"));
    setWindowTitle(QStringLiteral("Galerie der Steuerelemente"));
    // Closing the window deletes the form, so the destructor runs and the demo connection is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    tacho = new kol::TkolTacho(this);
    tacho->setObjectName(QStringLiteral("tacho"));
    ds_Artikel = new kol::TDataSet(this);
    ds_Artikel->setObjectName(QStringLiteral("ds_Artikel"));
    dsrc_Artikel = new kol::TDataSource(this);
    dsrc_Artikel->setObjectName(QStringLiteral("dsrc_Artikel"));
    // The navigator and browser panel reach ds_Artikel only through this source.
    dsrc_Artikel->SetDataSet(ds_Artikel);

    auto *layout = new QVBoxLayout(this);
    // These margins reappear as 2 * 6 in the width calculation below.
    layout->setContentsMargins(6, 6, 6, 6);
    pc_Galerie = new QTabWidget(this);
    pc_Galerie->setObjectName(QStringLiteral("pc_Galerie"));
    layout->addWidget(pc_Galerie);
    // The tab order fixes the page indices that SpeicherActivePageIndex stores. Reordering the
    // tabs makes a saved index open a different page.
    pc_Galerie->addTab(BuildAssistent(), QStringLiteral("Assistent"));
    pc_Galerie->addTab(BuildAuswahllisten(), QStringLiteral("Auswahllisten"));
    pc_Galerie->addTab(BuildDateien(), QStringLiteral("Dateien und Ordner"));
    pc_Galerie->addTab(BuildZeitraum(), QStringLiteral("Zeitraum"));
    pc_Galerie->addTab(BuildProtokoll(), QStringLiteral("Protokoll"));
    pc_Galerie->addTab(BuildFarbeUndGruppen(), QStringLiteral("Farbe und Gruppen"));
    pc_Galerie->addTab(BuildDaten(), QStringLiteral("Daten"));
    pc_Galerie->addTab(BuildFortschritt(), QStringLiteral("Fortschritt"));

    PAR = new kol::TkolParameter(this);
    PAR->setObjectName(QStringLiteral("PAR"));
    PAR->SetTagInclusive(kSettingsTag);
    PAR->SetTagExclusive(0);
    // Laden runs later, from the after-create hook. A saved position and size can therefore
    // replace the centred default set below.
    PAR->SetFormPosSizeSave(true);
    // Saving adds the tab, wizard step and data row to the tagged widgets' state. After loading,
    // the second callback restores them and seeds empty controls.
    PAR->SetOnSpeichern([this](QObject *) { PARSpeichern(); });
    PAR->SetOnAfterLaden([this](QObject *) { PARAfterLaden(); });

    // Wide enough that every tab shows its caption without scroll buttons.
    pc_Galerie->setUsesScrollButtons(false);
    // Worked example: a tab bar hint of 700 gives 700 + 12 + 4 = 716, wider than 680. A hint of
    // 500 gives 516, so the window keeps 680.
    const int breite = qMax(kBreite, pc_Galerie->tabBar()->sizeHint().width() + 2 * 6 + 4);
    resize(breite, kHoehe);
    // With no primary screen the window keeps its default position. With an available area of
    // 0,0,1920x1040, the centre is (959,519), and the 680x500 window moves to (619,269).
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(breite / 2, kHoehe / 2));
    }

    // Both hooks run outside the constructor. PARAfterLaden touches every page, so it needs all of
    // them built first.
    SetOnAfterCreate([this](kol::TMevForm *) { MevFormAfterCreate(); });
    SetOnDestroy([this](kol::TMevForm *) { MevFormDestroy(); });
}

TKolGalerie::~TKolGalerie()
{
    // DoDestroy runs before CloseDemoDaten, so anything saved on destroy, such as the data set's
    // current row, is read while the table is still open.
    DoDestroy();
    CloseDemoDaten();
}

// ---- Assistent -------------------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildAssistent()
{
    // The page has no parent until addTab reparents it into the tab widget.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    wz = new kol::TmevWizard(page);
    wz->setObjectName(QStringLiteral("wz"));
    layout->addWidget(wz);
    // The pages are created in order and get indices 0, 1 and 2. These are the indices that the
    // saved "wz_Seite" value refers to.
    wz_1 = new kol::TmevWizardPage(wz);
    wz_1->setObjectName(QStringLiteral("wz_1"));
    wz_2 = new kol::TmevWizardPage(wz);
    wz_2->setObjectName(QStringLiteral("wz_2"));
    wz_3 = new kol::TmevWizardPage(wz);
    wz_3->setObjectName(QStringLiteral("wz_3"));
    // The middle page belongs to the wizard but is skipped while the program runs.
    wz_2->SetRuntimeVisible(false);
    // On the last page the Next button reads "Fertig". The callback below writes the entered name
    // into la_Assistent.
    wz->BtnNext()->SetLast_Caption(QStringLiteral("Fertig"));
    wz->BtnNext()->SetLast_TAction(true);
    wz->SetOnLastAction([this](kol::TmevWizard *) {
        // ed_Name and la_Assistent are created further down in this method. The lambda runs only
        // on a click, when both exist.
        la_Assistent->setText(QStringLiteral("Fertig gedrückt, Name: ") + ed_Name->text());
    });

    auto *l1 = new QFormLayout(wz_1);
    l1->addRow(label(QStringLiteral("Seite 1: Angaben zur Person"), wz_1));
    ed_Name = tagged(new QLineEdit(wz_1), QStringLiteral("ed_Name"));
    ed_Name->setPlaceholderText(QStringLiteral("Vor- und Nachname"));
    l1->addRow(label(QStringLiteral("Name:"), wz_1), ed_Name);
    l1->addRow(hinweis(QStringLiteral("„Weiter >“ springt über die zweite Seite hinweg: sie ist zur Laufzeit "
                                      "ausgeblendet."),
        wz_1));

    auto *l2 = new QVBoxLayout(wz_2);
    l2->addWidget(label(QStringLiteral("Seite 2: zur Laufzeit ausgeblendet"), wz_2));
    l2->addStretch(1);

    auto *l3 = new QVBoxLayout(wz_3);
    l3->addWidget(label(QStringLiteral("Seite 3: Abschluss"), wz_3));
    auto *bestaetigt = tagged(
        new QCheckBox(QStringLiteral("Angaben sind vollständig"), wz_3), QStringLiteral("cx_Bestaetigt"));
    l3->addWidget(bestaetigt);
    // Unlike the checkbox, the result label is not tagged, so its text is not part of the saved
    // state.
    la_Assistent = label(QString(), wz_3, QStringLiteral("la_Assistent"));
    l3->addWidget(la_Assistent);
    l3->addStretch(1);
    return page;
}

// ---- Auswahllisten ---------------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildAuswahllisten()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    // The two boxes differ only in wraparound and in the unassigned first entry of
    // kcb_Schrittweise.
    kcb_Schrittweise = tagged(new kol::TkolKeyComboBox(page), QStringLiteral("kcb_Schrittweise"));
    kcb_Reihum = tagged(new kol::TkolKeyComboBox(page), QStringLiteral("kcb_Reihum"));
    kcb_Reihum->SetWraparound(true);
    kcb_Schrittweise->SetErsterEintrag(QStringLiteral("[nicht zugeordnet]"));
    for (kol::TkolKeyComboBox *box : { kcb_Schrittweise, kcb_Reihum }) {
        // Keys run from 1 to kStaedte.size(), so no city gets the key 0.
        for (int i = 0; i < kStaedte.size(); ++i)
            box->AddKeyInt(i + 1, kStaedte.at(i));
        // Both boxes share one handler, which rewrites the combined label whichever box changes.
        box->SetOnChange([this](QObject *) { UpdateSchluessel(); });
    }
    // Selects Aachen without firing the change handler. The handler would call UpdateSchluessel
    // before la_Schluessel is created below.
    kcb_Reihum->FirstKeyOhneOnChange();

    layout->addWidget(label(QStringLiteral("Suche mit wachsendem Anfang:"), page), 0, 0);
    layout->addWidget(kcb_Schrittweise, 0, 1);
    layout->addWidget(hinweis(QStringLiteral("Jeder getippte Buchstabe verlängert den Suchtext: „MÜ“ findet "
                                             "München, „MÜN“ bleibt dort, „MÜNS“ findet Münster."),
                          page),
        1, 1);
    layout->addWidget(label(QStringLiteral("Suche reihum nach Anfangsbuchstaben:"), page), 2, 0);
    layout->addWidget(kcb_Reihum, 2, 1);
    layout->addWidget(hinweis(QStringLiteral("Derselbe Buchstabe noch einmal springt zum nächsten Eintrag "
                                             "mit diesem Anfang: B, B, B ergibt Berlin, Bielefeld, Bochum."),
                          page),
        3, 1);
    la_Schluessel = label(QString(), page, QStringLiteral("la_Schluessel"));
    layout->addWidget(label(QStringLiteral("Gewählte Schlüssel:"), page), 4, 0);
    layout->addWidget(la_Schluessel, 4, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(5, 1);
    // The first fill happens once la_Schluessel exists. For example, an unassigned
    // kcb_Schrittweise and kcb_Reihum on Aachen read "keiner und 1".
    UpdateSchluessel();
    return page;
}

// Called from both boxes' change handlers, at build time and after loading. A box reporting IsNull
// shows "keiner" instead of a key.
void TKolGalerie::UpdateSchluessel()
{
    auto keyText = [](const kol::TkolKeyComboBox *box) {
        return box->IsNull() ? QStringLiteral("keiner") : box->Key();
    };
    la_Schluessel->setText(keyText(kcb_Schrittweise) + QStringLiteral(" und ") + keyText(kcb_Reihum));
}

// ---- Dateien und Ordner ----------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildDateien()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    ed_Verzeichnis = tagged(new kol::TkolDirectoryKeyComboBox(page), QStringLiteral("ed_Verzeichnis"));
    // With the list's keys saved, a later start finds the entries again. PARAfterLaden seeds the
    // list only when it is empty.
    ed_Verzeichnis->SetkolPAR_Save_Keys(true);
    layout->addRow(label(QStringLiteral("Verzeichnis (mit Liste):"), page), ed_Verzeichnis);

    ed_Datei = tagged(new kol::TkolFileKeyComboBox(page), QStringLiteral("ed_Datei"));
    ed_Datei->SetkolPAR_Save_Keys(true);
    ed_Datei->SetkolDlgCaption(QStringLiteral("Textdatei wählen"));
    // The dialog caption and joker pattern restrict the file dialog to .txt files.
    ed_Datei->SetkolDlgJoker(QStringLiteral("*.txt"));
    layout->addRow(label(QStringLiteral("Datei (mit Liste):"), page), ed_Datei);

    ed_DateiKnopf = tagged(new kol::TmevFileEdit(page), QStringLiteral("ed_DateiKnopf"));
    ed_DateiKnopf->SetUseEnvironmentStrings(true);
    ed_DateiKnopf->Dialog()->SetTitle(QStringLiteral("Einstellungsdatei wählen"));
    // The filter alternates descriptions and patterns, separated by "|": one pair for .ini files
    // and one for all files.
    ed_DateiKnopf->Dialog()->SetFilter(QStringLiteral("Einstellungen (*.ini)|*.ini|Alle Dateien (*.*)|*.*"));
    layout->addRow(label(QStringLiteral("Datei (Knopffeld):"), page), ed_DateiKnopf);

    ed_OrdnerKnopf = tagged(new kol::TmevDirectoryEdit(page), QStringLiteral("ed_OrdnerKnopf"));
    ed_OrdnerKnopf->SetUseEnvironmentStrings(true);
    ed_OrdnerKnopf->Dialog()->SetCaption(QStringLiteral("Ordner wählen"));
    layout->addRow(label(QStringLiteral("Ordner (Knopffeld):"), page), ed_OrdnerKnopf);

    layout->addRow(hinweis(QStringLiteral("Die beiden Knopffelder schreiben einen gewählten Pfad unter einem "
                                          "bekannten Ordner mit seiner Umgebungsvariablen, etwa "
                                          "%APPDATA%\\Programm\\x.ini, damit er auch für andere Benutzer "
                                          "gilt."),
        page));
    return page;
}

// ---- Zeitraum --------------------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildZeitraum()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    db_Zeitraum = tagged(new kol::TkolDatumButton(page), QStringLiteral("db_Zeitraum"));
    db_Zeitraum->SetEnabled_ZeitraumWechsel(true);
    db_Zeitraum->SetBBHeuteWidth(160);
    // The label must exist before the change callback is set and UpdateZeitraum is first called
    // just below.
    la_Zeitraum = label(QString(), page, QStringLiteral("la_Zeitraum"));
    db_Zeitraum->SetOnDatumChanged([this](kol::TDateTime &) { UpdateZeitraum(); });
    UpdateZeitraum();
    auto *menu = new QPushButton(QStringLiteral("Zeitraum wechseln..."), page);
    menu->setObjectName(QStringLiteral("bt_ZeitraumMenue"));
    connect(menu, &QPushButton::clicked, this, [this, menu] {
        // Like every button handler on these pages, the popup runs inside kol::Guarded.
        kol::Guarded([&] {
            // Opens the menu at the button's bottom-left corner in screen coordinates. A button at
            // global (400,300) that is 24 high gives (400,324).
            const QPoint p = menu->mapToGlobal(QPoint(0, menu->height()));
            db_Zeitraum->DoPopUp(p.x(), p.y());
        });
    });

    layout->addWidget(label(QStringLiteral("Berichtszeitraum:"), page), 0, 0);
    layout->addWidget(db_Zeitraum, 0, 1, Qt::AlignLeft);
    layout->addWidget(menu, 0, 2, Qt::AlignLeft);
    layout->addWidget(label(QStringLiteral("Von - bis:"), page), 1, 0);
    layout->addWidget(la_Zeitraum, 1, 1, 1, 2);
    layout->addWidget(hinweis(QStringLiteral("„<“ und „>“ verschieben den Zeitraum, der mittlere Knopf führt "
                                             "zurück zu heute. Ein Rechtsklick auf den Knopf oder „Zeitraum "
                                             "wechseln...“ öffnet das Menü der Zeiträume."),
                          page),
        2, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 1);
    return page;
}

// ---- Protokoll -------------------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildProtokoll()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    me_Protokoll = tagged(new kol::TkolMemo(page), QStringLiteral("me_Protokoll"));
    // The memo takes its parent's font; its table columns line up only in a fixed-pitch font.
    me_Protokoll->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(me_Protokoll, 1);
    auto *buttons = new QHBoxLayout;
    auto *neu = new QPushButton(QStringLiteral("Neu füllen"), page);
    neu->setObjectName(QStringLiteral("bt_ProtokollNeu"));
    connect(neu, &QPushButton::clicked, this, [this] {
        kol::Guarded([this] {
            // Clearing first makes the button replace the protocol rather than add a second one
            // below it.
            me_Protokoll->Clear();
            ProtokollFuellen();
        });
    });
    buttons->addWidget(neu);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

void TKolGalerie::ProtokollFuellen()
{
    // ProkollAnfang and ProkollEnde take the same name "Inventur" and frame the output between
    // them.
    me_Protokoll->ProkollAnfang(QStringLiteral("Inventur"));
    me_Protokoll->H1(QStringLiteral("Bestand nach Warengruppen"));
    // Three columns, 24, 12 and 16 wide, aligned left, right, right. Every PrintlnX row below
    // splits its text at ";" into these columns.
    me_Protokoll->SetPrintTabsX(QStringLiteral("24;12;16;"), QStringLiteral("L;R;R;"));
    me_Protokoll->PrintlnX(QStringLiteral("Warengruppe;Artikel;Wert in EUR;"));
    me_Protokoll->Strich();
    // Read by the same index as kWarengruppen, so this array needs at least as many entries as
    // there are groups.
    const double werte[] = { 1234.5, 845.0, 12999.99, 310.25, 4420.0 };
    for (int i = 0; i < kWarengruppen.size(); ++i)
        me_Protokoll->PrintlnX(
            kWarengruppen.at(i) + QLatin1Char(';') + QString::number(10 * (i + 1)), werte[i]);
    me_Protokoll->DStrich();
    me_Protokoll->Println(QStringLiteral(
        "Der Bestand wurde am Stichtag gezählt. Abweichungen gegenüber dem Vorjahr gehen vor allem auf die "
        "neuen Leuchten zurück, die erst im Herbst ins Sortiment kamen. Die Werte sind Einkaufspreise ohne "
        "Umsatzsteuer."));
    me_Protokoll->ProkollEnde(QStringLiteral("Inventur"));
}

// ---- Farbe und Gruppen -----------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildFarbeUndGruppen()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *farbe = new QHBoxLayout;
    // The colour is set before the change callback is attached, so no UpdateFarbe runs before
    // la_Farbe exists. UpdateFarbe is called once explicitly after the label is created.
    cb_Farbe = tagged(new kol::TkolColorButton(page), QStringLiteral("cb_Farbe"));
    cb_Farbe->setText(QStringLiteral("Farbe"));
    cb_Farbe->SetColor(QColor(0x33, 0x66, 0x99));
    cb_Farbe->SetOnColorChanged([this](QObject *) { UpdateFarbe(); });
    la_Farbe = label(QString(), page, QStringLiteral("la_Farbe"));
    farbe->addWidget(label(QStringLiteral("Hervorhebung:"), page));
    farbe->addWidget(cb_Farbe);
    farbe->addWidget(la_Farbe);
    farbe->addStretch(1);
    layout->addLayout(farbe);
    UpdateFarbe();

    gb_Optionen = tagged(new kol::Tkol_Groupbox(page), QStringLiteral("gb_Optionen"));
    gb_Optionen->SetCaption(QStringLiteral("Automatisch sichern"));
    auto *outer = new QVBoxLayout(gb_Optionen);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(label(QStringLiteral("Alle"), gb_Optionen));
    auto *minuten = tagged(new QSpinBox(gb_Optionen), QStringLiteral("se_Minuten"));
    // The interval is limited to 1..240 minutes and starts at 30. Being tagged, a saved value can
    // replace that start.
    minuten->setRange(1, 240);
    minuten->setValue(30);
    zeile->addWidget(minuten);
    zeile->addWidget(label(QStringLiteral("Minuten"), gb_Optionen));
    zeile->addStretch(1);
    outer->addLayout(zeile);

    // Parented to gb_Optionen, so it is the inner frame the hint refers to when the outer
    // caption's checkbox is cleared.
    gb_Erweitert = tagged(new kol::Tkol_Groupbox(gb_Optionen), QStringLiteral("gb_Erweitert"));
    gb_Erweitert->SetCaption(QStringLiteral("Ältere Sicherungen aufräumen"));
    auto *erweitert = new QHBoxLayout(gb_Erweitert);
    erweitert->addWidget(label(QStringLiteral("Aufbewahren:"), gb_Erweitert));
    auto *anzahl = tagged(new QSpinBox(gb_Erweitert), QStringLiteral("se_Aufbewahren"));
    anzahl->setRange(1, 99);
    anzahl->setValue(5);
    erweitert->addWidget(anzahl);
    erweitert->addWidget(label(QStringLiteral("Sicherungen"), gb_Erweitert));
    erweitert->addStretch(1);
    outer->addWidget(gb_Erweitert);

    // The plain group box is not tagged; its two radio buttons are.
    auto *ziel = new QGroupBox(QStringLiteral("Ziel"), gb_Optionen);
    ziel->setObjectName(QStringLiteral("gb_Ziel"));
    auto *zielLayout = new QVBoxLayout(ziel);
    zielLayout->addWidget(tagged(new QRadioButton(QStringLiteral("Auf die externe Festplatte"), ziel),
        QStringLiteral("rb_Festplatte")));
    zielLayout->addWidget(tagged(
        new QRadioButton(QStringLiteral("In den Netzwerkordner"), ziel), QStringLiteral("rb_Netzwerk")));
    // Found by the object name given in the tagged call just above. Renaming one without the other
    // makes findChild return null.
    ziel->findChild<QRadioButton *>(QStringLiteral("rb_Festplatte"))->setChecked(true);
    outer->addWidget(ziel);

    layout->addWidget(gb_Optionen);
    layout->addWidget(hinweis(QStringLiteral("Ohne Haken im Rahmentitel sind alle Felder im Rahmen gesperrt, "
                                             "auch die der inneren Rahmen."),
        page));
    layout->addStretch(1);
    return page;
}

void TKolGalerie::UpdateZeitraum()
{
    la_Zeitraum->setText(db_Zeitraum->VonBisAsString());
}

void TKolGalerie::UpdateFarbe()
{
    // The colour is shown as #RRGGBB in capitals; QColor(0x33, 0x66, 0x99) becomes "#336699".
    la_Farbe->setText(cb_Farbe->Color().name(QColor::HexRgb).toUpper());
}

// ---- Daten -----------------------------------------------------------------------------------------------

QString TKolGalerie::DemoDatenbankName()
{
    // Built by plain concatenation, so the result depends on TempDirectory ending in a path
    // separator.
    return kol::TempDirectory() + QStringLiteral("galerie.sqlite");
}

// Worked cases: 9 gives red, 10 and 79 give an invalid colour (the grid keeps its own), and 80
// gives green. Negative stock also counts as below 10.
QColor TKolGalerie::BestandFarbe(int bestand)
{
    if (bestand < 10)
        return QColor(0xF4, 0xB6, 0xB6); // knapp: hellrot
    if (bestand >= 80)
        return QColor(0xC4, 0xE8, 0xC4); // reichlich: hellgrün
    return QColor();
}

QWidget *TKolGalerie::BuildDaten()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Navigator für sich:"), page));
    // The navigator sizes and docks itself in its parent: a strip of its own, right of the caption.
    auto *strip = new QWidget(page);
    strip->setObjectName(QStringLiteral("pa_Navigator"));
    // The fixed height keeps the navigator strip one button row tall next to its caption.
    strip->setFixedHeight(24);
    nav_Artikel = new kol::TkolNavigator(strip);
    nav_Artikel->setObjectName(QStringLiteral("nav_Artikel"));
    nav_Artikel->SetButtonAlign(kol::TAlign::alLeft);
    nav_Artikel->SetDataSource(dsrc_Artikel);
    top->addWidget(strip, 1);
    layout->addLayout(top);

    bp_Artikel = tagged(new kol::TkolBrowserPanel(page), QStringLiteral("bp_Artikel"));
    bp_Artikel->SetAlign(kol::TAlign::alNone);
    bp_Artikel->SetCaption(QStringLiteral("Artikel"));
    bp_Artikel->SetDataSource(dsrc_Artikel);
    bp_Artikel->SetOnGetColor([this](QObject *) {
        // DrawingRow is the grid row being painted. The bestand column is looked up by name on
        // each call, and either index being -1 falls back to the grid's colour.
        const int row = bp_Artikel->Grid()->DrawingRow();
        const int column = ds_Artikel->FieldIndex(QStringLiteral("bestand"));
        if (row < 0 || column < 0)
            return QColor();
        const QVariant bestand = ds_Artikel->Model()->index(row, column).data();
        return bestand.isValid() ? BestandFarbe(bestand.toInt()) : QColor();
    });
    // "Neu..." appends an article, "Löschen" removes the current one; the panel refreshes afterwards.
    bp_Artikel->SetOnNewClick([this](QObject *) {
        // The new id is the largest value in column 0, which the table's definition makes the id
        // column, plus one. Ids 1..50 give 51, and an empty table gives 1.
        int id = 0;
        for (int row = 0; row < ds_Artikel->RecordCount(); ++row)
            id = qMax(id, ds_Artikel->Model()->index(row, 0).data().toInt());
        ds_Artikel->Append();
        ds_Artikel->SetFieldValue(QStringLiteral("id"), id + 1);
        ds_Artikel->SetFieldValue(QStringLiteral("bezeichnung"), QStringLiteral("Neuer Artikel"));
        ds_Artikel->SetFieldValue(QStringLiteral("warengruppe"), kWarengruppen.first());
        ds_Artikel->SetFieldValue(QStringLiteral("bestand"), 0);
        ds_Artikel->SetFieldValue(QStringLiteral("preis_cent"), 0);
        ds_Artikel->Post();
    });
    // Removes whichever row is current in ds_Artikel.
    bp_Artikel->SetOnDeleteClick([this](QObject *) { ds_Artikel->Delete(); });
    bp_Artikel->SetPanelButtonVisible(true);
    layout->addWidget(bp_Artikel, 1);
    layout->addWidget(hinweis(QStringLiteral("Zeilen mit weniger als 10 Stück sind rot, ab 80 Stück grün "
                                             "hinterlegt."),
        page));
    return page;
}

void TKolGalerie::OpenDemoDaten()
{
    const QString file = DemoDatenbankName();
    // Checked before opening, because opening a missing SQLite file creates it empty. After open
    // the two cases could no longer be told apart.
    const bool neu = !QFileInfo::exists(file);
    // The form's address in hex makes the connection name unique per window, so two galleries
    // never share one connection. CloseDemoDaten later removes it by this name.
    FConnection = QStringLiteral("kol-galerie-%1").arg(quintptr(this), 0, 16);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    db.setDatabaseName(file);
    // The name in FConnection stays set even when opening fails, so CloseDemoDaten still removes
    // the registered connection.
    if (!db.open())
        throw kol::Exception(QStringLiteral("Die Beispieldatenbank %1 kann nicht geöffnet werden: %2")
                                 .arg(file, db.lastError().text()));
    // The table is created and filled only for a new file. An existing file is used as it is.
    if (neu) {
        QSqlQuery q(db);
        // All kDemoZeilen inserts are committed together in one transaction.
        db.transaction();
        q.exec(QStringLiteral("CREATE TABLE artikel (id INTEGER PRIMARY KEY, bezeichnung TEXT, "
                              "warengruppe TEXT, bestand INTEGER, preis_cent INTEGER)"));
        q.prepare(QStringLiteral("INSERT INTO artikel (id, bezeichnung, warengruppe, bestand, preis_cent) "
                                 "VALUES (?, ?, ?, ?, ?)"));
        // Row i = 12 gets id 13, "Flachkopf 8", "Werkzeug", stock (444 + 5) % 100 = 49 and price
        // 25 * 13 + 100 * 0 = 325. Stock spans 0..99, so both highlight colours appear.
        for (int i = 0; i < kDemoZeilen; ++i) {
            q.addBindValue(i + 1);
            q.addBindValue(QString(kArtikel.at(i % kArtikel.size()) + QStringLiteral(" %1").arg(3 + i % 7)));
            q.addBindValue(kWarengruppen.at(i % kWarengruppen.size()));
            q.addBindValue((i * 37 + 5) % 100);
            // Prices range from 25 up to 325 + 200 = 525 cents.
            q.addBindValue(25 * (i % 13 + 1) + 100 * (i % 3));
            q.exec();
        }
        db.commit();
    }
    // The data set reads through the named connection registered above.
    ds_Artikel->SetConnectionName(FConnection);
    ds_Artikel->SetTableName(QStringLiteral("artikel"));
    ds_Artikel->Open();
    // Captions and widths that fit the values.
    const struct
    {
        const char *field;
        const char *title;
        int width;
    } spalten[] = {
        { "id", "Nr.", 40 },
        { "bezeichnung", "Bezeichnung", 200 },
        { "warengruppe", "Warengruppe", 140 },
        { "bestand", "Bestand", 80 },
        { "preis_cent", "Preis (Cent)", 100 },
    };
    for (const auto &spalte : spalten) {
        // Columns the panel does not report are skipped, so a missing field leaves the others
        // untouched.
        if (kol::TColumn *column = bp_Artikel->kolGetGridColumn(QString::fromLatin1(spalte.field))) {
            column->SetTitle(QString::fromUtf8(spalte.title));
            column->SetWidth(spalte.width);
        }
    }
}

void TKolGalerie::CloseDemoDaten()
{
    // An empty name means nothing is open, which makes repeated calls harmless.
    if (FConnection.isEmpty())
        return;
    ds_Artikel->Close();
    {
        // Passing false fetches the handle without reopening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
}

// ---- Fortschritt -----------------------------------------------------------------------------------------

QWidget *TKolGalerie::BuildFortschritt()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        hinweis(QStringLiteral("Der Knopf öffnet das Fortschrittsfenster und zählt 2.000 Schritte; "
                               "„Abbruch“ fragt nach und hält an."),
            page));
    auto *zeile = new QHBoxLayout;
    bt_Fortschritt = new QPushButton(QStringLiteral("Fortschritt zeigen"), page);
    bt_Fortschritt->setObjectName(QStringLiteral("bt_Fortschritt"));
    connect(bt_Fortschritt, &QPushButton::clicked, this,
        [this] { kol::Guarded([this] { FortschrittZeigen(); }); });
    zeile->addWidget(bt_Fortschritt);
    zeile->addStretch(1);
    layout->addLayout(zeile);
    la_Fortschritt = label(QStringLiteral("Noch nicht gelaufen."), page, QStringLiteral("la_Fortschritt"));
    layout->addWidget(la_Fortschritt);
    layout->addStretch(1);
    return page;
}

int TKolGalerie::FortschrittZeigen()
{
    int schritte = 0;
    // The progress window is started with kFortschrittSchritte as its total, then advanced by one
    // with each Skip.
    tacho->Start(QStringLiteral("Zählen"), kFortschrittSchritte, true);
    try {
        // The loop stops after 2000 steps or as soon as the progress window reports a cancel.
        while (schritte < kFortschrittSchritte && !tacho->Cancel()) {
            // Stands for a piece of work of the given duration.
            if (FSchrittDauer > 0)
                QThread::msleep(static_cast<unsigned long>(FSchrittDauer));
            tacho->Skip();
            ++schritte;
        }
    } catch (...) {
        tacho->Stop(false);
        throw;
    }
    // Read after the loop: a cancel set after the last step reports "Abgebrochen nach 2000 von
    // 2000 Schritten."
    const bool abgebrochen = tacho->Cancel();
    tacho->Stop(false);
    la_Fortschritt->setText(abgebrochen
            ? QStringLiteral("Abgebrochen nach %1 von %2 Schritten.").arg(schritte).arg(kFortschrittSchritte)
            : QStringLiteral("%1 von %2 Schritten gezählt.").arg(schritte).arg(kFortschrittSchritte));
    return schritte;
}

// ---- Settings --------------------------------------------------------------------------------------------

void TKolGalerie::MevFormAfterCreate()
{
    // The database opens before Laden so that PARAfterLaden finds ds_Artikel active and can
    // restore the saved row. If opening fails, Laden still runs and that restore is skipped.
    kol::Guarded([this] { OpenDemoDaten(); });
    PAR->Laden();
}

void TKolGalerie::MevFormDestroy()
{
    kol::Guarded([this] { PAR->Speichern(); });
}

void TKolGalerie::PARSpeichern()
{
    // Together with the tagged widgets, this stores the tab, the wizard page and the current data
    // row.
    PAR->SpeicherActivePageIndex(pc_Galerie);
    PAR->SpeicherVar(QStringLiteral("wz_Seite"), wz->ActivePageIndex());
    PAR->SpeicherVar(QStringLiteral("ds_Artikel_Zeile"), ds_Artikel->CurrentRow());
}

void TKolGalerie::PARAfterLaden()
{
    PAR->LadeActivePageIndex(pc_Galerie);
    const int seite = PAR->LadeVarInt(QStringLiteral("wz_Seite"), 0);
    // Page 0 is the default, and the hidden wz_2 is refused because it is not runtime visible. Of
    // the three pages, only a saved 2 changes the wizard.
    if (seite > 0 && seite < wz->PageCount() && wz->GetPage(seite)->RuntimeVisible())
        wz->SetActivePageIndex(seite);
    if (ds_Artikel->Active())
        ds_Artikel->MoveTo(PAR->LadeVarInt(QStringLiteral("ds_Artikel_Zeile"), 0));
    // A first start (or an emptied log) shows the sample protocol.
    if (me_Protokoll->isLeer())
        ProtokollFuellen();
    // The choosers' lists come from the settings file; a first start offers a few entries.
    if (ed_Verzeichnis->Count() == 0) {
        // A first start offers the documents and temporary folders and selects the first.
        ed_Verzeichnis->AddDirectory(kol::MyDocumentsDirectory());
        ed_Verzeichnis->AddDirectory(kol::TempDirectory());
        ed_Verzeichnis->FirstKey();
    }
    if (ed_Datei->Count() == 0) {
        // Seeds the settings file itself and the demo database as sample entries.
        ed_Datei->AddFile(PAR->GetIniDateiName());
        ed_Datei->AddFile(DemoDatenbankName());
        ed_Datei->FirstKey();
    }
    // The labels are refreshed directly from the loaded values instead of relying on change
    // callbacks during loading.
    UpdateSchluessel();
    UpdateZeitraum();
    UpdateFarbe();
}
