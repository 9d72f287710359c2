#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zelto {

// The date and time of the log's first line and of "Log file saved": the
// locale's short date, a blank, and the time on the 24-hour clock as
// hours, minutes and seconds with the locale's time separator. The hours
// get a leading zero only when the locale's own time format has one.
QString LogTimeStamp(const QDateTime& when, const QLocale& locale);

// LogTimeStamp of now in the user's locale.
QString CurrentLogTimeStamp();

}  // namespace zelto
