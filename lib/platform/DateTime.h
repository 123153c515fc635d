#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

namespace kol {

// Whole days since 30 December 1899 plus the fraction of the day; one second is 1/86400.
using TDateTime = double;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kOneSecond = 1.0 / kSecondsPerDay;

TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime &result);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
void DecodeDate(TDateTime date, int &year, int &month, int &day);
void DecodeTime(TDateTime time, int &hour, int &minute, int &second, int &msec);
// 1 = Sunday ... 7 = Saturday
int DayOfWeek(TDateTime date);
// Adds months; keeps the day and clips it to the target month's length; keeps the time of day.
TDateTime IncMonth(TDateTime date, int months = 1);
TDateTime DateOf(TDateTime dateTime); // time of day dropped
TDateTime TimeOf(TDateTime dateTime); // date dropped

QDate ToQDate(TDateTime date);
TDateTime FromQDate(const QDate &date);
QDateTime ToQDateTime(TDateTime dateTime); // local time
TDateTime FromQDateTime(const QDateTime &dateTime);
TDateTime FromQTime(const QTime &time);

// The clock: the current local date and time. Tests may set their own (an empty function restores it).
using Clock = std::function<QDateTime()>;
Clock SetClock(Clock clock);
QDateTime CurrentDateTime();
TDateTime Now();
TDateTime Date(); // today, from the clock
TDateTime Time(); // time of day, from the clock

// The DOS date-time form of a local time: seconds floored to the 2-second step, years 1980 to 2107;
// 0 for anything outside that range.
TDateTime DosDateTimeOf(const QDateTime &localTime);

} // namespace kol
