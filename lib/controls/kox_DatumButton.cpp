/*
 * Implements a date-period chooser: a frame holding a back button, a middle button that shows the
 * period and jumps to today, and a forward button, plus a context menu of period kinds. The kind
 * (FAnzeigeModus) and a reference date (FDatum) together fix the first and last day (FDatumVon,
 * FDatumBis) and the caption, all computed in SetDatum. SetAnzeigeModus, Move, the buttons, the
 * menu and the loaded settings all end in SetDatum. Flags decide which menu items are visible or
 * enabled. Changes reach FOnDatumChanged only after the first show, and the parameter row saves
 * the kind, the date and, for the free range, both ends.
 */
#include "controls/kox_DatumButton.h"

#include "controls/kox_EingabeVonBis.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"
#include "settings/Mev_ini.h"
#include "settings/kox_Parameter.h"
#include "text/kox_date.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include <cmath>

namespace kol {

namespace {

// One menu item: the kind it selects, its object name and caption, and whether choosing it widens
// the middle button to at least 100 pixels.
struct MenuEntry
{
    TkolDatumButtonModus modus;
    const char *objectName;
    const char16_t *caption;
    bool widthAtLeast100;
};

// The menu in its order of items.
constexpr MenuEntry kMenu[] = {
    { koldbm_Nop, "fpu_OhneZeitraum", u"ohne Zeitraum", false },
    { koldbm_Jahr, "fpu_EinJahr", u"Zeitraum ein Jahr", false },
    { koldbm_Halbjahr, "fpu_EinHalbesJahr", u"Zeitraum ein halbes Jahr", false },
    { koldbm_Quartal, "fpu_EinQuartal", u"Zeitraum ein Quartal", false },
    { koldbm_Monat, "fpu_EinMonat", u"Zeitraum ein Monat", false },
    { koldbm_02terbis01ter, "fpu_02terbis01ter", u"Zeitraum vom 02. bis 01.", true },
    { koldbm_15terbis14ter, "fpu_15terbis14ter", u"Zeitraum vom 15. bis 14.", true },
    { koldbm_Woche, "fpu_EineWoche", u"Zeitraum eine Woche", false },
    { koldbm_Tag, "fpu_EinTag", u"Zeitraum ein Tag", false },
    { koldbm_KitaHalbJahr, "fpu_EinKitaHalbJahr", u"Zeitraum ein Kindergartenhalbjahr", false },
    { koldbm_KitaJahr, "fpu_EinKitaJahr", u"Zeitraum ein Kindergartenjahr", false },
    { koldbm_12Monate, "fpu_12Monate", u"Zeitraum 12 Monate", true },
    { koldbm_13Monate, "fpu_13Monate", u"Zeitraum 13 Monate", true },
    { koldbm_Next7days, "fpu_Next7Days", u"7 Tage ab heute", false },
    { koldbm_Next1Month, "fpu_Next1Month", u"1 Monat ab heute", false },
    { koldbm_Next2Month, "fpu_Next2Month", u"2 Monate ab heute", false },
    { koldbm_Next3Month, "fpu_Next3Month", u"3 Monate ab heute", false },
    { koldbm_Next6Month, "fpu_Next6Month", u"6 Monate ab heute", false },
    { koldbm_Next12Month, "fpu_Next12Month", u"12 Monate ab heute", false },
    { koldbm_Next13Month, "fpu_Next13Month", u"13 Monate ab heute", false },
    { koldbm_FreierZeitraum, "fpu_FreierZeitraum", u"freier Zeitraum", false },
};

// True for the 'from today' kinds, which are taken as one contiguous range of the enumeration; the
// loops below rely on the same order.
bool IsNextAbHeute(int modus)
{
    return modus >= koldbm_Next7days && modus <= koldbm_Next13Month;
}

// The months added to today by the kinds 13 to 18.
int NextMonths(int modus)
{
    switch (modus) {
    case koldbm_Next1Month:
        return 1;
    case koldbm_Next2Month:
        return 2;
    case koldbm_Next3Month:
        return 3;
    case koldbm_Next6Month:
        return 6;
    case koldbm_Next12Month:
        return 12;
    case koldbm_Next13Month:
        return 13;
    default:
        // koldbm_Next7days and every other kind give 0; the seven days are handled separately in
        // SetDatum.
        return 0;
    }
}

// Day n of d's month when d's day is n or later, else day n of the month before.
TDateTime AnchoredStart(TDateTime d, int n)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(d, year, month, day);
    // Example with n = 15: a date on the 20th gives the 15th of its own month, and one on the 10th
    // gives the 15th of the month before.
    if (day >= n)
        return EncodeDate(year, month, n);
    return IncMonth(EncodeDate(year, month, n), -1);
}

QString VonBisKurz(TDateTime von, TDateTime bis)
{
    return DateToStr(von) + QLatin1Char('-') + DateToStr(bis);
}

} // namespace

TkolDatumButton::TkolDatumButton(QWidget *parent)
    : QFrame(parent)
{
    // bAufbau holds back change reports until the first show.
    bAufbau = true;
    FBBHeuteWidth = 120;
    // The menu must exist before fpuItems is used on the next lines and by the SetEnabled_* calls
    // below.
    CreateMenu();
    // Set directly rather than with SetAnzeigeModus, which touches the arrow buttons that do not
    // exist yet; the middle button reads 'Heute' until the first SetDatum.
    FAnzeigeModus = koldbm_Monat;
    fpuItems[koldbm_Monat]->setChecked(true);
    FDatum = Heute();
    setFrameShape(QFrame::NoFrame);

    auto makeButton = [this](const QString &name, const QString &caption, const QString &hint) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // The inner buttons never take focus.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(hint);
        return button;
    };
    fBPrior = makeButton(QStringLiteral("fBPrior"), QStringLiteral("<"), QStringLiteral("Zurück"));
    fBHeute = makeButton(QStringLiteral("fBHeute"), QStringLiteral("Heute"), QStringLiteral("Heute"));
    fBNext = makeButton(QStringLiteral("fBNext"), QStringLiteral(">"), QStringLiteral("Vor"));
    connect(fBPrior, &QPushButton::clicked, this, [this] { Guarded([this] { Prior(); }); });
    connect(fBHeute, &QPushButton::clicked, this, [this] { Guarded([this] { HeuteClick(); }); });
    connect(fBNext, &QPushButton::clicked, this, [this] { Guarded([this] { Next(); }); });

    // 120 + 50 gives 170 wide by 24 high; resizeEvent then lays out the buttons.
    ResizeTo(FBBHeuteWidth + 50, 24);

    // All three flags start false, so every item that these three setters govern stays hidden
    // until the owner turns it on.
    SetEnabled_OhneZeitraum(false);
    SetEnabled_ZeitraumWechsel(false);
    SetEnabled_NextAbHeute(false);
}

TkolDatumButton::~TkolDatumButton() = default;

void TkolDatumButton::CreateMenu()
{
    fpu = new QMenu(this);
    fpu->setObjectName(QStringLiteral("fpu"));
    for (const MenuEntry &entry : kMenu) {
        auto *item = new QAction(QString::fromUtf16(entry.caption), fpu);
        item->setObjectName(QString::fromLatin1(entry.objectName));
        item->setCheckable(true);
        fpu->addAction(item);
        // fpuItems is indexed by kind, so every kind below koldbm_Count needs an entry in kMenu:
        // SetAnzeigeModus and the visibility setters dereference each slot they loop over.
        fpuItems[entry.modus] = item;
        const TkolDatumButtonModus modus = entry.modus;
        const bool wide = entry.widthAtLeast100;
        // modus and wide are copied into the lambda. The free range goes to the range dialog, and
        // every other kind goes through MenuKind.
        connect(item, &QAction::triggered, this, [this, modus, wide] {
            Guarded([&] {
                if (modus == koldbm_FreierZeitraum)
                    FreierZeitraumClick();
                else
                    MenuKind(modus, wide);
            });
        });
    }
}

QAction *TkolDatumButton::MenuItem(TkolDatumButtonModus modus) const
{
    // Kinds out of range give nullptr instead of reading past the array.
    return modus >= 0 && modus < koldbm_Count ? fpuItems[modus] : nullptr;
}

QString TkolDatumButton::MenuCaption(TkolDatumButtonModus modus)
{
    for (const MenuEntry &entry : kMenu)
        if (entry.modus == modus)
            return QString::fromUtf16(entry.caption);
    // Empty for a kind that has no entry in kMenu.
    return QString();
}

void TkolDatumButton::MenuKind(TkolDatumButtonModus modus, bool widthAtLeast100)
{
    // Widening happens first, so the new caption set by SetAnzeigeModus gets the room; a wider
    // button is never narrowed here.
    if (widthAtLeast100 && FBBHeuteWidth < 100)
        SetBBHeuteWidth(100);
    SetAnzeigeModus(modus);
}

// ---- Size and arrangement ------------------------------------------------------------------------------

void TkolDatumButton::ResizeTo(int width, int height)
{
    // Kept for sizeHint, so layouts use the last requested size rather than the frame's default.
    FWantedSize = QSize(width, height);
    resize(FWantedSize);
    updateGeometry();
}

QSize TkolDatumButton::sizeHint() const
{
    return FWantedSize;
}

void TkolDatumButton::SetBBHeuteWidth(int value)
{
    FBBHeuteWidth = value;
    // The total adds two square arrow buttons of the current height; value 100 at height 24 gives
    // 148 wide.
    ResizeTo(value + 2 * height(), height());
}

void TkolDatumButton::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Only the first show resets the size, to FBBHeuteWidth + 50 by 24.
    if (bAufbau) {
        // The window exists now: from here on changes are reported.
        bAufbau = false;
        ResizeTo(FBBHeuteWidth + 50, 24);
    }
}

void TkolDatumButton::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Arrange();
}

void TkolDatumButton::Arrange()
{
    // Guards against a resize arriving while any button pointer is still null.
    if (!fBPrior || !fBNext || !fBHeute)
        return;
    const int h = height();
    fBPrior->setGeometry(0, 0, h, h);
    fBNext->setGeometry(width() - h, 0, h, h);
    // The arrows are squares of the full height at both ends, and the middle button fills the
    // space between with a 1-pixel gap on each side. At 148 by 24, Prior covers 0 to 23, Heute
    // starts at 25 with width 98, and Next starts at 124.
    fBHeute->setGeometry(fBPrior->x() + fBPrior->width() + 1, 0, width() - h - h - 2, h);
}

void TkolDatumButton::SetEnabled(bool value)
{
    // The children are set explicitly, so enabling turns both arrows on even for kinds where
    // SetAnzeigeModus had disabled them.
    setEnabled(value);
    fBPrior->setEnabled(value);
    fBNext->setEnabled(value);
    fBHeute->setEnabled(value);
}

// ---- Menu ----------------------------------------------------------------------------------------------

void TkolDatumButton::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens at the mouse, and the event is accepted so it is not passed on to the parent.
    fpu->popup(event->globalPos());
    event->accept();
}

void TkolDatumButton::DoPopUp()
{
    // Opens at the control's top-left corner in screen coordinates; the overload below takes
    // screen coordinates as given.
    fpu->popup(mapToGlobal(QPoint(0, 0)));
}

void TkolDatumButton::DoPopUp(int x, int y)
{
    fpu->popup(QPoint(x, y));
}

void TkolDatumButton::UpdateNextAbHeuteItems()
{
    // The 'from today' items show only while both kind changing and the 'from today' kinds are
    // allowed.
    for (int m = koldbm_Next7days; m <= koldbm_Next13Month; ++m)
        fpuItems[m]->setVisible(FEnabled_ZeitraumWechsel && FEnabled_NextAbHeute);
}

void TkolDatumButton::SetEnabled_ZeitraumWechsel(bool value)
{
    FEnabled_ZeitraumWechsel = value;
    // The 'no period' item needs both this flag and FEnabled_OhneZeitraum, the same pair
    // SetEnabled_OhneZeitraum checks.
    fpuItems[koldbm_Nop]->setVisible(value && FEnabled_OhneZeitraum);
    // Every kind with an ordinal from koldbm_Tag to koldbm_FreierZeitraum follows the flag.
    // UpdateNextAbHeuteItems then overrides this for any 'from today' kind inside that range.
    for (int m = koldbm_Tag; m <= koldbm_FreierZeitraum; ++m)
        fpuItems[m]->setVisible(value);
    fpuItems[koldbm_02terbis01ter]->setVisible(value);
    fpuItems[koldbm_15terbis14ter]->setVisible(value);
    UpdateNextAbHeuteItems();
}

void TkolDatumButton::SetEnabled_OhneZeitraum(bool value)
{
    FEnabled_OhneZeitraum = value;
    fpuItems[koldbm_Nop]->setVisible(value && FEnabled_ZeitraumWechsel);
}

void TkolDatumButton::SetEnabled_NextAbHeute(bool value)
{
    FEnabled_NextAbHeute = value;
    UpdateNextAbHeuteItems();
}

void TkolDatumButton::DisableModusKleiner(TkolDatumButtonModus aAnzeigeModus)
{
    // Kinds whose ordinal is at least aAnzeigeModus are enabled and smaller ones disabled. Monat
    // is skipped and keeps its state, and the 'from today' kinds also need FEnabled_NextAbHeute.
    for (int m = koldbm_Tag; m <= koldbm_Next13Month; ++m) {
        if (m == koldbm_Monat)
            continue;
        bool enabled = aAnzeigeModus <= m;
        if (IsNextAbHeute(m))
            enabled = enabled && FEnabled_NextAbHeute;
        fpuItems[m]->setEnabled(enabled);
    }
    // The 'no period' item ends disabled whatever the argument.
    fpuItems[koldbm_Nop]->setEnabled(false);
}

// ---- Kind and date -------------------------------------------------------------------------------------

void TkolDatumButton::SetAnzeigeModus(TkolDatumButtonModus value)
{
    FAnzeigeModus = value;
    // The arrows are enabled for the ordinals koldbm_Tag to koldbm_KitaHalbJahr and for the two
    // mid-month kinds, and disabled for every other kind.
    const bool moves = (value >= koldbm_Tag && value <= koldbm_KitaHalbJahr) || value == koldbm_02terbis01ter
        || value == koldbm_15terbis14ter;
    fBPrior->setEnabled(moves);
    fBNext->setEnabled(moves);
    for (int m = 0; m < koldbm_Count; ++m)
        fpuItems[m]->setChecked(m == value);
    // Every change of kind restarts at today; callers that want another date call SetDatum
    // afterwards, as the parameter row does.
    SetDatum(Heute());
}

void TkolDatumButton::SetDatum(TDateTime value)
{
    // 1. The reference date
    switch (FAnzeigeModus) {
    case koldbm_12Monate:
        // For 12 months FDatum becomes the first of the month 11 months back, so the period ends
        // with the month of value. A value in May gives June of the year before to the end of May.
        // For 13 months it goes back 12 months, from May to May.
        FDatum = IncMonth(ErsterDesMonats(value), -11);
        break;
    case koldbm_13Monate:
        FDatum = IncMonth(ErsterDesMonats(value), -12);
        break;
    default:
        // The 'from today' kinds ignore value and always start today.
        FDatum = IsNextAbHeute(FAnzeigeModus) ? Heute() : value;
        break;
    }
    // Every case below works from d, not from value.
    const TDateTime d = FDatum;

    // 2. First and last day, 3. the caption
    QString caption;
    switch (FAnzeigeModus) {
    case koldbm_Nop:
        // With no period both ends are 0 and the caption is 'Alles'; GetSQLFIBFilterDateBetween
        // then gives no filter.
        FDatumVon = 0;
        FDatumBis = 0;
        caption = QStringLiteral("Alles");
        break;
    case koldbm_Tag:
        FDatumVon = d;
        FDatumBis = d;
        caption = DateToStr(d);
        break;
    case koldbm_Woche:
        FDatumVon = ErsterDerWoche(d);
        FDatumBis = LetzterDerWoche(d);
        caption = KalenderwocheText(QStringLiteral(".KW "), d);
        break;
    case koldbm_Monat:
        FDatumVon = ErsterDesMonats(d);
        FDatumBis = LetzterDesMonats(d);
        caption = MonatSlashJahr(d);
        break;
    case koldbm_Quartal:
        FDatumVon = ErsterDesQuartals(d);
        FDatumBis = LetzterDesQuartals(d);
        caption = QuartalText(QStringLiteral("/"), d);
        break;
    case koldbm_Halbjahr:
        FDatumVon = ErsterDesHalbjahres(d);
        FDatumBis = LetzterDesHalbjahres(d);
        caption = HalbjahrText(QStringLiteral(".HJ "), d);
        break;
    case koldbm_Jahr:
        FDatumVon = ErsterDesJahres(d);
        FDatumBis = LetzterDesJahres(d);
        caption = JahrText(d);
        break;
    case koldbm_KitaJahr:
        FDatumVon = ErsterDesKitaJahres(d);
        FDatumBis = LetzterDesKitaJahres(d);
        caption = SchuljahrText(d);
        break;
    case koldbm_12Monate:
        FDatumVon = ErsterDesMonats(d);
        // Date arithmetic counts in days, so the day before the first of the month 12 months on is
        // the last day of the twelfth month.
        FDatumBis = IncMonth(ErsterDesMonats(d), 12) - 1;
        caption = ZwoelfMonateTextKurz(d);
        break;
    case koldbm_13Monate:
        FDatumVon = ErsterDesMonats(d);
        FDatumBis = IncMonth(ErsterDesMonats(d), 13) - 1;
        caption = DreizehnMonateTextKurz(d);
        break;
    case koldbm_KitaHalbJahr:
        FDatumVon = ErsterDesSchulhalbjahres(d);
        FDatumBis = LetzterDesSchulhalbjahres(d);
        caption = SchulhalbjahrText(d);
        break;
    case koldbm_FreierZeitraum:
        // The two dates come from the range dialog.
        caption = VonBisKurz(FDatumVon, FDatumBis);
        break;
    case koldbm_Next7days:
        FDatumVon = d;
        // Bis is seven days after today, so Von to Bis spans eight calendar days.
        FDatumBis = d + 7;
        caption = QStringLiteral("7 Tage ab heute ");
        break;
    case koldbm_Next1Month:
    case koldbm_Next2Month:
    case koldbm_Next3Month:
    case koldbm_Next6Month:
    case koldbm_Next12Month:
    case koldbm_Next13Month:
        FDatumVon = d;
        FDatumBis = IncMonth(d, NextMonths(FAnzeigeModus));
        caption = MenuCaption(FAnzeigeModus);
        break;
    case koldbm_02terbis01ter:
        // Runs from the 2nd to the 1st of the following month; a date on the 1st belongs to the
        // period starting on the 2nd of the month before.
        FDatumVon = AnchoredStart(d, 2);
        FDatumBis = ErsterDesFolgemonats(FDatumVon);
        caption = VonBisKurz(FDatumVon, FDatumBis);
        break;
    case koldbm_15terbis14ter:
        FDatumVon = AnchoredStart(d, 15);
        // The first of the next month plus 13 days is the 14th; a date on the 14th gives the 15th
        // of the month before to the 14th of its own month.
        FDatumBis = ErsterDesFolgemonats(FDatumVon) + 13;
        caption = VonBisKurz(FDatumVon, FDatumBis);
        break;
    }
    // After the caption is set, FDatum goes to FOnDatumChanged when a handler is set and the
    // control has been shown. For 12 and 13 months that is the first month, not the date passed
    // in.
    fBHeute->setText(caption);

    // 4. Report the change once the control is shown
    if (FOnDatumChanged && !bAufbau)
        FOnDatumChanged(FDatum);
}

void TkolDatumButton::Move(int direction)
{
    const TDateTime d = FDatum;
    // Steps from FDatum in days or months. The kinds not listed (no period, free range and the
    // 'from today' kinds) ignore the arrows.
    switch (FAnzeigeModus) {
    case koldbm_Tag:
        SetDatum(d + direction);
        break;
    case koldbm_Woche:
        SetDatum(d + 7 * direction);
        break;
    case koldbm_Monat:
    // The mid-month kinds step their reference date by a month, and SetDatum re-anchors it to the
    // 2nd or the 15th.
    case koldbm_02terbis01ter:
    case koldbm_15terbis14ter:
        SetDatum(IncMonth(d, direction));
        break;
    case koldbm_Quartal:
        SetDatum(IncMonth(d, 3 * direction));
        break;
    case koldbm_Halbjahr:
        SetDatum(IncMonth(d, 6 * direction));
        break;
    case koldbm_Jahr:
    case koldbm_KitaJahr:
        SetDatum(IncMonth(d, 12 * direction));
        break;
    // The 12 and 13 months end with the month of the date given to SetDatum while Datum holds their
    // first month: the step starts from the last month, so that both directions move by a whole period.
    case koldbm_12Monate:
        // For June to May, FDatumBis lies in May; plus 12 months gives the following May and so
        // the next June-to-May period, and minus 12 gives the previous one.
        SetDatum(IncMonth(FDatumBis, 12 * direction));
        break;
    case koldbm_13Monate:
        SetDatum(IncMonth(FDatumBis, 13 * direction));
        break;
    case koldbm_KitaHalbJahr:
        SetDatum(SchulhalbjahrVerschieben(direction, d));
        break;
    default:
        break;
    }
}

void TkolDatumButton::Next()
{
    Move(1);
}

void TkolDatumButton::Prior()
{
    Move(-1);
}

void TkolDatumButton::HeuteClick()
{
    // In the free range the middle button reopens the range dialog with the current ends instead
    // of jumping to today. When the dialog reports false, nothing changes.
    if (FAnzeigeModus == koldbm_FreierZeitraum) {
        if (TkoxEingabeVonBis::EingabeDatumButtonFreierZeitraum(FDatumVon, FDatumBis))
            SetDatum(FDatumVon);
        return;
    }
    SetDatum(Heute());
}

void TkolDatumButton::SetFreierZeitraum(TDateTime aVon, TDateTime aBis)
{
    // Von and Bis survive only in the free range kind, because SetDatum for any other kind
    // recomputes them from aVon.
    FDatumVon = aVon;
    FDatumBis = aBis;
    SetDatum(aVon);
}

TDateTime TkolDatumButton::DatumZumSpeichern() const
{
    // 12 and 13 months save their last day, because SetDatum builds the period that ends in the
    // month it is given. Loading FDatum, their first month, would shift the period back.
    if (FAnzeigeModus == koldbm_12Monate || FAnzeigeModus == koldbm_13Monate)
        return FDatumBis;
    return FDatum;
}

void TkolDatumButton::FreierZeitraumClick()
{
    // When the dialog reports false, the kind stays as it was.
    if (!TkoxEingabeVonBis::EingabeDatumButtonFreierZeitraum(FDatumVon, FDatumBis))
        return;
    // SetAnzeigeModus already calls SetDatum with today, which keeps the dates from the dialog;
    // the next call makes FDatumVon the reference date.
    SetAnzeigeModus(koldbm_FreierZeitraum);
    SetDatum(FDatumVon);
}

// ---- Texts ---------------------------------------------------------------------------------------------

QString TkolDatumButton::CaptionAsString() const
{
    // The short caption that SetDatum put on the middle button.
    return fBHeute->text();
}

QString TkolDatumButton::CaptionLangAsString() const
{
    const TDateTime d = FDatum;
    // Long caption of the period, derived from FDatum; no period and the free range give an empty
    // text.
    switch (FAnzeigeModus) {
    case koldbm_Tag:
        return DateToStr(d);
    case koldbm_Woche:
        return KalenderwocheLangText(d);
    case koldbm_Monat:
        return MonatJahrText(d);
    case koldbm_Quartal:
        return QuartalLangText(d);
    case koldbm_Halbjahr:
        return HalbjahrLangText(d);
    case koldbm_Jahr:
        return QStringLiteral("Jahr ") + JahrText(d);
    case koldbm_KitaJahr:
        return QStringLiteral("Kindergartenjahr ") + SchuljahrText(d);
    case koldbm_12Monate:
        return ZwoelfMonateText(d);
    case koldbm_13Monate:
        return DreizehnMonateText(d);
    case koldbm_KitaHalbJahr:
        return QStringLiteral("Kindergartenhalbjahr ") + SchulhalbjahrText(d);
    case koldbm_Next7days:
        return QStringLiteral("7 Tage ab heute");
    case koldbm_Next1Month:
    case koldbm_Next2Month:
    case koldbm_Next3Month:
    case koldbm_Next6Month:
    case koldbm_Next12Month:
    case koldbm_Next13Month:
        return MenuCaption(FAnzeigeModus);
    case koldbm_02terbis01ter:
        return MonatsZeitraumText(d);
    case koldbm_15terbis14ter:
        return MonatsMitteZeitraumText(d);
    case koldbm_Nop:
    case koldbm_FreierZeitraum:
        break;
    }
    return QString();
}

QString TkolDatumButton::CaptionImZeitraum() const
{
    const TDateTime d = FDatum;
    // Same kinds as CaptionLangAsString, phrased with a leading preposition; no period and the
    // free range again give an empty text.
    switch (FAnzeigeModus) {
    case koldbm_Tag:
        return QStringLiteral("am ") + DateToStr(d);
    case koldbm_Woche:
        return QStringLiteral("in der Woche ") + KalenderwocheLangText(d);
    case koldbm_Monat:
        return QStringLiteral("im Monat ") + MonatJahrText(d);
    case koldbm_Quartal:
        return QStringLiteral(" im ") + QuartalLangText(d);
    case koldbm_Halbjahr:
        return QStringLiteral(" im ") + HalbjahrLangText(d);
    case koldbm_Jahr:
        return QStringLiteral("im Jahr ") + JahrText(d);
    case koldbm_KitaJahr:
        return QStringLiteral("im Kindergartenjahr ") + SchuljahrText(d);
    case koldbm_12Monate:
        return QStringLiteral("im Zeitraum ") + ZwoelfMonateText(d);
    case koldbm_13Monate:
        return QStringLiteral("im Zeitraum ") + DreizehnMonateText(d);
    case koldbm_KitaHalbJahr:
        return QStringLiteral("im Kindergartenhalbjahr ") + SchulhalbjahrText(d);
    case koldbm_Next7days:
        return QStringLiteral("7 Tage ab heute ");
    case koldbm_Next1Month:
    case koldbm_Next2Month:
    case koldbm_Next3Month:
    case koldbm_Next6Month:
    case koldbm_Next12Month:
    case koldbm_Next13Month:
        return MenuCaption(FAnzeigeModus);
    case koldbm_02terbis01ter:
        return QStringLiteral("im Zeitraum ") + MonatsZeitraumTextKurz(d);
    case koldbm_15terbis14ter:
        return QStringLiteral("im Zeitraum ") + MonatsMitteZeitraumTextKurz(d);
    case koldbm_Nop:
    case koldbm_FreierZeitraum:
        break;
    }
    return QString();
}

QString TkolDatumButton::VonBisAsString() const
{
    // This and the VonAs texts below read the stored ends, so they also work for the free range.
    return DateToStr(FDatumVon) + QStringLiteral(" - ") + DateToStr(FDatumBis);
}

QString TkolDatumButton::VonAsJahr() const
{
    return JahrText(FDatumVon);
}

QString TkolDatumButton::VonAsJJJJMM() const
{
    return JahrMonatZiffern(FDatumVon);
}

QString TkolDatumButton::VonAsJJJJ_MM() const
{
    return JahrMonatText(QStringLiteral("_"), FDatumVon);
}

QString TkolDatumButton::VonAsMMJJJJ() const
{
    return MonatSlashJahr(FDatumVon);
}

QString TkolDatumButton::VonAsMonat_Jahr() const
{
    return MonatJahrTextLeer(FDatumVon);
}

QString TkolDatumButton::QuartalLang() const
{
    return QuartalLangText(FDatum);
}

TDateTime TkolDatumButton::ErsterDiesesJahr() const
{
    // The year helpers work from FDatum, which for the 12 and 13 months is their first month.
    return ErsterDesJahres(FDatum);
}

TDateTime TkolDatumButton::LetzterDiesesJahr() const
{
    return LetzterDesJahres(FDatum);
}

TDateTime TkolDatumButton::ErsterDiesesKitaJahr() const
{
    return ErsterDesKitaJahres(FDatum);
}

bool TkolDatumButton::isMitZeitraum() const
{
    return FAnzeigeModus != koldbm_Nop;
}

bool TkolDatumButton::DateBetween(TDateTime aDatum) const
{
    return DatumZwischen(FDatumBis, FDatumVon, aDatum);
}

// fabs makes the order of the ends irrelevant. A single day gives 0, and a difference of
// 6.9999999999 days becomes 7.
int TkolDatumButton::DaysBetween() const
{
    // Whole days, with a half millisecond of slack against rounding of the fractions.
    return static_cast<int>(std::trunc(std::fabs(FDatumBis - FDatumVon) + 0.5 / 86400000.0));
}

QString TkolDatumButton::GetSQLFIBFilterDateBetween(const QString &aFeldname) const
{
    // No period yields an empty filter, so callers can leave the condition out.
    if (FAnzeigeModus == koldbm_Nop)
        return QString();
    const QString q = QStringLiteral("\"");
    // Builds '(CAST(field AS DATE) BETWEEN from AND to)'. The field name is inserted as given, and
    // both ends are cut to whole days before DateToSlashText formats them with the double quote.
    return QStringLiteral("(CAST(") + aFeldname + QStringLiteral(" AS DATE)") + QStringLiteral(" BETWEEN ")
        + DateToSlashText(q, std::trunc(FDatumVon)) + QStringLiteral(" AND ")
        + DateToSlashText(q, std::trunc(FDatumBis)) + QStringLiteral(")");
}

// ---- Parameter store row -------------------------------------------------------------------------------

void RegisterDatumButtonRow()
{
    ParameterRow row;
    row.name = QStringLiteral("TkolDatumButton");
    row.matches = [](const QObject *o) { return qobject_cast<const TkolDatumButton *>(o) != nullptr; };
    row.save = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *button = qobject_cast<TkolDatumButton *>(c);
        const QString name = button->objectName();
        // DatumZumSpeichern rather than Datum, so 12 and 13 months load back as the same period.
        ini.WriteDate(section, name, button->DatumZumSpeichern());
        // The kind is stored as its ordinal.
        ini.WriteInteger(section, name + QStringLiteral("_AnzeigeModus"), button->AnzeigeModus());
        // The free range is not given by one date: its two dates are kept beside it.
        if (button->AnzeigeModus() == koldbm_FreierZeitraum) {
            ini.WriteDate(section, name + QStringLiteral("_DatumVon"), button->DatumVon());
            ini.WriteDate(section, name + QStringLiteral("_DatumBis"), button->DatumBis());
        }
    };
    row.load = [](TkolParameter &, TmevIniFile &ini, const QString &section, QObject *c) {
        auto *button = qobject_cast<TkolDatumButton *>(c);
        const QString name = button->objectName();
        // The kind is applied before the date, because SetAnzeigeModus resets the date to today;
        // the stored date, defaulting to the current one, then replaces it.
        const int modus
            = ini.ReadInteger(section, name + QStringLiteral("_AnzeigeModus"), button->AnzeigeModus());
        // An ordinal that names no kind keeps the current one.
        button->SetAnzeigeModus(modus >= 0 && modus < koldbm_Count ? static_cast<TkolDatumButtonModus>(modus)
                                                                   : button->AnzeigeModus());
        // In the free range this SetDatum only rebuilds the caption from the ends the control
        // already had.
        button->SetDatum(ini.ReadDate(section, name, button->Datum()));
        if (button->AnzeigeModus() == koldbm_FreierZeitraum) {
            const TDateTime von = ini.ReadDate(section, name + QStringLiteral("_DatumVon"), 0);
            const TDateTime bis = ini.ReadDate(section, name + QStringLiteral("_DatumBis"), 0);
            if (von > 0 && bis > 0) // a file without the range keeps the range of the date alone
                button->SetFreierZeitraum(von, bis);
        }
    };
    // The inner buttons and the menu count as parts of this control.
    row.containsParts = true;
    RegisterParameterRow(row);
}

} // namespace kol
