#pragma once

// Calendar functions: the effective today (movable by "/Systemdatum="), Monday-based weeks with ISO
// week numbers, period boundaries and the German texts that name periods. The time of day is ignored
// unless a function says otherwise.

#include "platform/DateTime.h"

#include <QString>

namespace kol {

// Start-up: fixes Heute from "/Systemdatum=" or the clock. Runs while the global short date format is
// still the user's own. May be called again (tests) to take the switch and the clock afresh.
void InitializeKoxDate();

// Today
TDateTime GetSystemdatum(); // the clock's date, or the date given by "/Systemdatum="
TDateTime Heute(); // the effective today fixed at start-up
TDateTime Jetzt(); // Heute plus the current time of day
TDateTime StrToDatumDef(const QString &text, TDateTime defaultValue);
bool DatumVor(TDateTime limit, TDateTime date); // date set (> 0) and before limit
bool DatumZwischen(TDateTime bis, TDateTime von, TDateTime date); // von <= date <= bis

// Parts of a date
int JahrOf(TDateTime date);
int MonatOf(TDateTime date);
int TagOf(TDateTime date);
int HalbjahrOf(TDateTime date);
int QuartalOf(TDateTime date);
// ISO 8601: weeks start on Monday, week 1 is the first week with at least 4 days in the year.
void JahrUndKalenderwocheOf(TDateTime date, int &jahr, int &woche);
int KalenderwocheOf(TDateTime date);

// Calendar arithmetic
bool IstSchaltjahr(int jahr);
int TageImJahr(int jahr);
int TageImMonat(int jahr, int monat);
int TagDesJahres(int jahr, int monat, int tag); // 1 January = 1
int WochentagDesTages(int jahr, int tagDesJahres); // 0 = Sunday ... 6 = Saturday
TDateTime DatumAusTagDesJahres(int jahr, int tagDesJahres);

// Period boundaries
TDateTime ErsterDesMonats(TDateTime date);
TDateTime LetzterDesMonats(TDateTime date);
TDateTime ErsterDesFolgemonats(TDateTime date);
TDateTime ErsterDesQuartals(TDateTime date);
TDateTime LetzterDesQuartals(TDateTime date);
TDateTime ErsterDesHalbjahres(TDateTime date);
TDateTime LetzterDesHalbjahres(TDateTime date);
TDateTime ErsterDesJahres(TDateTime date);
TDateTime LetzterDesJahres(TDateTime date);
TDateTime ErsterDesFolgejahres(TDateTime date);
TDateTime LetzterDesFolgejahres(TDateTime date);
TDateTime ErsterDerWoche(TDateTime date); // the Monday on or before the date
TDateTime LetzterDerWoche(TDateTime date); // that Monday's Sunday
TDateTime PeriodenAnfang(TDateTime date, TDateTime anchor);
TDateTime PeriodenEnde(TDateTime date, TDateTime anchor);
TDateTime ErsterDesKitaJahres(TDateTime date); // the year turns on 1 August
TDateTime LetzterDesKitaJahres(TDateTime date);
TDateTime ErsterDesFolgeKitaJahres(TDateTime date);
TDateTime LetzterDesFolgeKitaJahres(TDateTime date);
TDateTime ErsterDesSchulhalbjahres(TDateTime date); // half-years: January to July, August to December
TDateTime LetzterDesSchulhalbjahres(TDateTime date);
TDateTime SchulhalbjahrVerschieben(int n, TDateTime date);

// Period texts
QString MonatsName(int monat); // "Januar" ... "Dezember"; '' outside 1 to 12
QString MonatJahrText(TDateTime date);
QString MonatJahrTextLeer(TDateTime date);
QString JahrMonatText(const QString &separator, TDateTime date);
QString JahrMonatZiffern(TDateTime date);
QString MonatSlashJahr(TDateTime date);
QString JahrText(TDateTime date);
QString SchuljahrText(TDateTime date);
QString SchulhalbjahrText(TDateTime date);
QString QuartalText(const QString &separator, TDateTime date);
QString QuartalLangText(TDateTime date);
QString HalbjahrText(const QString &separator, TDateTime date);
QString HalbjahrLangText(TDateTime date);
QString KalenderwocheText(const QString &separator, TDateTime date);
QString KalenderwocheLangText(TDateTime date);
QString ZwoelfMonateText(TDateTime date);
QString ZwoelfMonateTextKurz(TDateTime date);
QString DreizehnMonateText(TDateTime date);
QString DreizehnMonateTextKurz(TDateTime date);
QString MonatsZeitraumText(TDateTime date);
QString MonatsZeitraumTextKurz(TDateTime date);
QString MonatsMitteZeitraumText(TDateTime date);
QString MonatsMitteZeitraumTextKurz(TDateTime date);
QString DateToSlashText(const QString &quote, TDateTime date);

// Time texts
QString UhrzeitText(TDateTime dateTime); // "hh:mm:ss"
QString MinutenAsHH_MM(int minuten); // 90 gives "01:30"

} // namespace kol
