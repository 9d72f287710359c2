// File > Exit and Abort in the error dialog end the program at once with
// exit code 0.

#include <QProcess>
#include <QTest>

class EndProgramTest : public QObject {
    Q_OBJECT

private slots:
    void endsWithExitCodeZero_data();
    void endsWithExitCodeZero();
};

void EndProgramTest::endsWithExitCodeZero_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("File > Exit") << "exit";
    QTest::newRow("Abort in the error dialog") << "abort";
}

void EndProgramTest::endsWithExitCodeZero()
{
    QFETCH(QString, command);
    QProcess driver;
    driver.start(QStringLiteral(ENDPROGRAMDRIVER_PATH), {command});
    QVERIFY(driver.waitForFinished(30000));
    QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(driver.exitCode(), 0);
}

QTEST_GUILESS_MAIN(EndProgramTest)
#include "endprogram_test.moc"
