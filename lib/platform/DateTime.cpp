/*
 * Converts between the day-count TDateTime and Qt's date and time types. QDate arithmetic from the
 * 1899-12-30 epoch carries the whole days, and the fraction carries the time of day. A replaceable
 * Clock feeds CurrentDateTime, Date, Time and Now. When no clock is set, Now reads the system
 * clock directly through systemNow instead of through Qt.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <ctime>

namespace kol {

namespace {
const QDate kEpoch(1899, 12, 30);

Clock &clockSlot()
{
    static Clock clock;
    return clock;
}
} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime &result)
{
    const QDate d(year, month, day);
    // The range check narrows what QDate accepts to years 1 to 9999; on failure result is left
    // untouched.
    if (!d.isValid() || year < 1 || year > 9999)
        return false;
    result = double(kEpoch.daysTo(d));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r = 0;
    // On an invalid date r stays untouched, so the result is 0, the epoch day itself.
    TryEncodeDate(year, month, day, r);
    return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / (kSecondsPerDay * 1000.0);
}

QDate ToQDate(TDateTime date)
{
    // Floor, not truncation, so a negative value such as -0.25 maps to day -1 (29 December 1899);
    // DecodeTime reads its fraction as 0.75, that is 18:00.
    return kEpoch.addDays(qint64(std::floor(date)));
}

TDateTime FromQDate(const QDate &date)
{
    return date.isValid() ? double(kEpoch.daysTo(date)) : 0.0;
}

void DecodeDate(TDateTime date, int &year, int &month, int &day)
{
    ToQDate(date).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime time, int &hour, int &minute, int &second, int &msec)
{
    double frac = std::fabs(time - std::floor(time));
    // Rounding can reach a full day, e.g. a fraction of 0.9999999999 gives 86400000 ms; the clamp
    // to 23:59:59.999 keeps the hour below 24.
    qint64 ms = qint64(std::llround(frac * kSecondsPerDay * 1000.0));
    if (ms >= qint64(kSecondsPerDay) * 1000)
        ms = qint64(kSecondsPerDay) * 1000 - 1;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

int DayOfWeek(TDateTime date)
{
    // Qt gives Monday 1 .. Sunday 7; %7 turns Sunday into 0 and +1 shifts to Sunday 1 .. Saturday
    // 7, so Monday 1 becomes 2.
    return ToQDate(date).dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
}

TDateTime DateOf(TDateTime dateTime)
{
    return std::floor(dateTime);
}

TDateTime TimeOf(TDateTime dateTime)
{
    return dateTime - std::floor(dateTime);
}

TDateTime IncMonth(TDateTime date, int months)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    // Counting months from year 0 lets the division carry into the year: 31 January 2024 plus 1
    // gives year 2024, month 2, day clipped to 29.
    int total = y * 12 + (m - 1) + months;
    int ny = total / 12;
    int nm = total % 12 + 1;
    int nd = qMin(d, QDate(ny, nm, 1).daysInMonth());
    return EncodeDate(ny, nm, nd) + TimeOf(date);
}

TDateTime FromQTime(const QTime &time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / (kSecondsPerDay * 1000.0) : 0.0;
}

QDateTime ToQDateTime(TDateTime dateTime)
{
    int h, n, s, ms;
    DecodeTime(dateTime, h, n, s, ms);
    return QDateTime(ToQDate(dateTime), QTime(h, n, s, ms));
}

TDateTime FromQDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    // Converting to local time first makes a UTC or offset QDateTime yield the same local value
    // that Now returns.
    const QDateTime local = dateTime.toLocalTime();
    return FromQDate(local.date()) + FromQTime(local.time());
}

Clock SetClock(Clock clock)
{
    Clock old = std::move(clockSlot());
    clockSlot() = std::move(clock);
    return old;
}

QDateTime CurrentDateTime()
{
    return clockSlot() ? clockSlot()() : QDateTime::currentDateTime();
}

namespace {

// The local time of the system clock, as FromQDateTime(QDateTime::currentDateTime()) gives it, but
// without Qt's time zone refresh, which reads the zone file on every call: the progress window asks for
// the time at every step of a run over many thousand files.
TDateTime systemNow()
{
    struct timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return FromQDateTime(QDateTime::currentDateTime());
    // The zone is looked up again once a second, and at once when TZ changes.
    thread_local time_t zoneCheckedAt = 0;
    thread_local QByteArray zoneCheckedFor;
    const char *tz = ::getenv("TZ");
    // Any change of TZ, including from unset to empty, differs from the remembered string and
    // forces tzset before localtime_r.
    const char *zone = tz ? tz : "\x01"; // unset, told apart from an empty TZ
    if (now.tv_sec != zoneCheckedAt || zoneCheckedFor != zone) {
        ::tzset();
        zoneCheckedAt = now.tv_sec;
        zoneCheckedFor = zone;
    }
    struct tm local;
    if (!::localtime_r(&now.tv_sec, &local))
        return FromQDateTime(QDateTime::currentDateTime());
    constexpr qint64 kMsPerDay = qint64(kSecondsPerDay) * 1000;
    // tm_gmtoff shifts UTC seconds to local seconds; adding the whole milliseconds gives local
    // milliseconds since 1970.
    const qint64 localMs = (qint64(now.tv_sec) + local.tm_gmtoff) * 1000 + now.tv_nsec / 1000000;
    // Floor division, so an instant before 1970 lands on the previous day and the remainder stays
    // within 0 .. kMsPerDay-1.
    const qint64 days = localMs >= 0 ? localMs / kMsPerDay : -((-localMs + kMsPerDay - 1) / kMsPerDay);
    constexpr qint64 kDaysTo1970 = 25569; // 1899-12-30 to 1970-01-01
    return double(kDaysTo1970 + days) + double(localMs - days * kMsPerDay) / double(kMsPerDay);
}

} // namespace

TDateTime Now()
{
    // A set clock takes precedence and goes through FromQDateTime like any other QDateTime.
    return clockSlot() ? FromQDateTime(clockSlot()()) : systemNow();
}

TDateTime Date()
{
    return FromQDate(CurrentDateTime().date());
}

TDateTime Time()
{
    return FromQTime(CurrentDateTime().time());
}

TDateTime DosDateTimeOf(const QDateTime &localTime)
{
    if (!localTime.isValid())
        return 0.0;
    const QDate d = localTime.date();
    if (d.year() < 1980 || d.year() > 2107)
        return 0.0;
    const QTime t = localTime.time();
    // Clearing the lowest bit floors the seconds to even, so 13:05:37.500 becomes 13:05:36;
    // milliseconds are dropped.
    return FromQDate(d) + EncodeTime(t.hour(), t.minute(), t.second() & ~1);
}

} // namespace kol
