/*
 * Joins the locale's short date to a time put together by hand, since the locale's own short time
 * may use a 12-hour clock and need not show seconds. The locale's time format is only scanned: the
 * run of hour letters decides the padding, and the text from there to the first 'm' becomes the
 * separator, used both before the minutes and before the seconds.
 */
#include "logtimestamp.h"

#include <algorithm>

namespace zelto {

namespace {

bool IsHourLetter(QChar c)
{
    return c == QLatin1Char('h') || c == QLatin1Char('H');
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString TimeOnTwentyFourHourClock(const QTime& time, const QLocale& locale)
{
    // The locale's short time format ("HH:mm", "h:mm AP", "H.mm") tells
    // whether hours are padded and what stands between hours and minutes.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    bool paddedHours = false;
    QString separator = QStringLiteral(":");
    qsizetype hourEnd = 0;
    while (hourEnd < format.size() && !IsHourLetter(format.at(hourEnd)))
        ++hourEnd;
    const qsizetype hourStart = hourEnd;
    while (hourEnd < format.size() && IsHourLetter(format.at(hourEnd)))
        ++hourEnd;
    if (hourEnd > hourStart) {
        // "h:mm AP" has a run of one, so 9:05:07; "HH.mm" has a run of two, so 09.05.07.
        paddedHours = hourEnd - hourStart >= 2;
        // Without an 'm' this is -1, and in "HHmm" it equals hourEnd; the test below turns both
        // down and the colon stays.
        const qsizetype minuteStart = format.indexOf(QLatin1Char('m'), hourEnd);
        const QString between = format.mid(hourEnd, minuteStart - hourEnd);
        // Quoted words such as "HH 'h' mm" are no separator.
        const bool plainSeparator =
            minuteStart > hourEnd && std::none_of(between.begin(), between.end(), [](QChar c) {
                return c.isLetter() || c == QLatin1Char('\'');
            });
        if (plainSeparator)
            separator = between;
    }
    const QString hours = paddedHours ? TwoDigits(time.hour()) : QString::number(time.hour());
    return hours + separator + TwoDigits(time.minute()) + separator + TwoDigits(time.second());
}

}  // namespace

QString LogTimeStamp(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           TimeOnTwentyFourHourClock(when.time(), locale);
}

QString CurrentLogTimeStamp()
{
    return LogTimeStamp(QDateTime::currentDateTime(), QLocale::system());
}

}  // namespace zelto
