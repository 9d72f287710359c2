// The date and time of the log: short date of the locale, 24-hour time
// with the locale's separator and its choice of a leading zero.

#include "logtimestamp.h"

#include <QTest>

using namespace zelto;

// Checks LogTimeStamp against named locales with a fixed date and time, so the result does not
// depend on the machine's clock or locale.
class LogTimeStampTest : public QObject {
    Q_OBJECT

private slots:
    void formatsDateAndTime_data();
    void formatsDateAndTime();
};

void LogTimeStampTest::formatsDateAndTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");
    // The one-digit hour shows whether a locale pads with zero: 9:05:07 for en_US, 09:05:07 for
    // de_DE.
    const QTime morning(9, 5, 7);
    // Hour 21 shows that 12-hour locales still get 24-hour time.
    const QTime evening(21, 5, 7);
    QTest::newRow("en_US, 12-hour locale") << "en_US" << evening << "12/21/25 21:05:07";
    QTest::newRow("en_US, no zero") << "en_US" << morning << "12/21/25 9:05:07";
    QTest::newRow("de_DE, zero") << "de_DE" << morning << "21.12.25 09:05:07";
    QTest::newRow("fi_FI, dot") << "fi_FI" << morning << "21.12.2025 9.05.07";
    QTest::newRow("da_DK, dot and zero") << "da_DK" << morning << "21.12.2025 09.05.07";
    QTest::newRow("ko_KR, hours after AM/PM") << "ko_KR" << evening << "25. 12. 21. 21:05:07";
    // The date part is taken from QLocale itself, so this row pins down only the time.
    QTest::newRow("fr_CA, quoted word") << "fr_CA" << morning
                                        << QLocale("fr_CA").toString(QDate(2025, 12, 21), QLocale::ShortFormat) +
                                               " 09:05:07";
}

void LogTimeStampTest::formatsDateAndTime()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, stamp);
    // Day 21 cannot be mistaken for a month, so a swapped day and month would show.
    QCOMPARE(LogTimeStamp(QDateTime(QDate(2025, 12, 21), time), QLocale(locale)), stamp);
}

QTEST_GUILESS_MAIN(LogTimeStampTest)
#include "logtimestamp_test.moc"
