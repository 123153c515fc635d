#pragma once

// The period button: "<", a middle button naming the current reporting period, and ">". The period has a
// kind and a reference date from which the first and last day follow; "<" and ">" move it, the middle
// button returns to today (or, for a free range, opens the range dialog), and a pop-up menu changes the
// kind. A parameter store saves it by its date and the ordinal of its kind.

#include "platform/DateTime.h"

#include <QFrame>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPushButton;

namespace kol {

// The ordinals are stored in settings files: never reorder.
enum TkolDatumButtonModus : int {
    koldbm_Nop = 0,
    koldbm_Tag = 1,
    koldbm_Woche = 2,
    koldbm_Monat = 3,
    koldbm_Quartal = 4,
    koldbm_Halbjahr = 5,
    koldbm_Jahr = 6,
    koldbm_KitaJahr = 7,
    koldbm_12Monate = 8,
    koldbm_13Monate = 9,
    koldbm_KitaHalbJahr = 10,
    koldbm_FreierZeitraum = 11,
    koldbm_Next7days = 12,
    koldbm_Next1Month = 13,
    koldbm_Next2Month = 14,
    koldbm_Next3Month = 15,
    koldbm_Next6Month = 16,
    koldbm_Next12Month = 17,
    koldbm_Next13Month = 18,
    koldbm_02terbis01ter = 19,
    koldbm_15terbis14ter = 20,
};
inline constexpr int koldbm_Count = 21;

// Raised after every change of the period with the reference date, which the handler may change.
using TkolOnDatumButtonChanged = std::function<void(TDateTime &aDatum)>;

class TkolDatumButton : public QFrame
{
    Q_OBJECT

public:
    explicit TkolDatumButton(QWidget *parent = nullptr);
    ~TkolDatumButton() override;

    // ---- Properties
    TkolDatumButtonModus AnzeigeModus() const { return FAnzeigeModus; }
    // Sets the kind, the "<"/">" states and the check marks, then SetDatum(Heute()).
    void SetAnzeigeModus(TkolDatumButtonModus value);
    TDateTime Datum() const { return FDatum; }
    // Recomputes the period and the caption for the date, then raises OnDatumChanged.
    void SetDatum(TDateTime value);
    // The free range: the two dates, then SetDatum(aVon), as a confirmed range dialog sets them. Used
    // when the range comes back from the settings; the kind stays as it is.
    void SetFreierZeitraum(TDateTime aVon, TDateTime aBis);
    // The date that gives the same period again through SetDatum (kinds 8 and 9 move the date they are
    // given back by 11 or 12 months, so for them it is the last day of the period).
    TDateTime DatumZumSpeichern() const;
    const TkolOnDatumButtonChanged &OnDatumChanged() const { return FOnDatumChanged; }
    void SetOnDatumChanged(TkolOnDatumButtonChanged handler) { FOnDatumChanged = std::move(handler); }
    int BBHeuteWidth() const { return FBBHeuteWidth; }
    // The control becomes value + 2 x its height wide.
    void SetBBHeuteWidth(int value);
    TDateTime DatumVon() const { return FDatumVon; }
    TDateTime DatumBis() const { return FDatumBis; }

    // ---- Menu rules
    bool Enabled_ZeitraumWechsel() const { return FEnabled_ZeitraumWechsel; }
    void SetEnabled_ZeitraumWechsel(bool value);
    bool Enabled_OhneZeitraum() const { return FEnabled_OhneZeitraum; }
    void SetEnabled_OhneZeitraum(bool value);
    bool Enabled_NextAbHeute() const { return FEnabled_NextAbHeute; }
    void SetEnabled_NextAbHeute(bool value);
    // Enables the items of the kinds 1, 2 and 4 to 18 exactly when m <= their ordinal (those counted from
    // today also only with Enabled_NextAbHeute), disables "ohne Zeitraum", and leaves the month and the
    // two monthly spans as they are.
    void DisableModusKleiner(TkolDatumButtonModus aAnzeigeModus);
    // Enables or disables the control together with its three buttons.
    void SetEnabled(bool value);

    // ---- Moving
    void Next();
    void Prior();

    // ---- Texts
    QString CaptionAsString() const;
    QString CaptionLangAsString() const;
    QString CaptionImZeitraum() const;
    QString VonBisAsString() const;
    QString VonAsJahr() const;
    QString VonAsJJJJMM() const;
    QString VonAsJJJJ_MM() const;
    QString VonAsMMJJJJ() const;
    QString VonAsMonat_Jahr() const;
    QString QuartalLang() const;
    TDateTime ErsterDiesesJahr() const;
    TDateTime LetzterDiesesJahr() const;
    TDateTime ErsterDiesesKitaJahr() const;

    bool isMitZeitraum() const;
    bool DateBetween(TDateTime aDatum) const;
    int DaysBetween() const;
    // "(CAST(<field> AS DATE) BETWEEN "yyyy/mm/dd" AND "yyyy/mm/dd")" for the period; empty for no period.
    // The field name is the calling program's own, never a user's input.
    QString GetSQLFIBFilterDateBetween(const QString &aFeldname) const;

    void DoPopUp();
    void DoPopUp(int x, int y);

    // The menu of kinds and its item for a kind (the parts a host or a test reaches).
    QMenu *PopupMenu() const { return fpu; }
    QAction *MenuItem(TkolDatumButtonModus modus) const;
    // The caption of a kind's menu item ("Zeitraum ein Monat", ...).
    static QString MenuCaption(TkolDatumButtonModus modus);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void CreateMenu();
    void Arrange();
    void HeuteClick();
    void FreierZeitraumClick();
    void MenuKind(TkolDatumButtonModus modus, bool widthAtLeast100);
    void Move(int direction);
    void UpdateNextAbHeuteItems();
    void ResizeTo(int width, int height);

    QPushButton *fBPrior = nullptr;
    QPushButton *fBNext = nullptr;
    QPushButton *fBHeute = nullptr;
    QMenu *fpu = nullptr;
    bool bAufbau = true;
    TkolDatumButtonModus FAnzeigeModus = koldbm_Monat;
    TDateTime FDatum = 0;
    TkolOnDatumButtonChanged FOnDatumChanged;
    TDateTime FDatumVon = 0;
    TDateTime FDatumBis = 0;
    int FBBHeuteWidth = 120;
    bool FEnabled_ZeitraumWechsel = false;
    bool FEnabled_OhneZeitraum = false;
    bool FEnabled_NextAbHeute = false;
    QAction *fpuItems[koldbm_Count] = {};
    QSize FWantedSize;
};

// Adds the period button's row to the parameter store's class table (library start-up).
void RegisterDatumButtonRow();

} // namespace kol
