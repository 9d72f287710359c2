// The window's place on a screen: kept where the window fits, moved no
// further than needed where it does not.

#include "windowplacement.h"

#include <QTest>

using namespace zelto;

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placeOnScreen_data();
    void placeOnScreen();
};

void WindowPlacementTest::placeOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect large(0, 0, 1920, 1080);
    const QRect laptop(0, 0, 1024, 600);
    QTest::newRow("fits") << QRect(660, 286, 574, 406) << large << QPoint(660, 286);
    QTest::newRow("touches both edges") << QRect(450, 194, 574, 406) << laptop << QPoint(450, 194);
    QTest::newRow("small laptop") << QRect(660, 286, 574, 406) << laptop << QPoint(450, 194);
    QTest::newRow("too low only") << QRect(100, 286, 574, 406) << laptop << QPoint(100, 194);
    QTest::newRow("left of and above") << QRect(-50, -20, 574, 406) << laptop << QPoint(0, 0);
    // A panel along the top and one along the left take part of the screen.
    QTest::newRow("below a panel") << QRect(660, 10, 574, 406) << QRect(48, 32, 976, 568) << QPoint(450, 32);
    QTest::newRow("second screen") << QRect(2600, 900, 574, 406) << QRect(1920, 0, 1024, 768)
                                   << QPoint(2370, 362);
    QTest::newRow("wider than the screen") << QRect(660, 100, 574, 406) << QRect(0, 0, 500, 600)
                                           << QPoint(0, 100);
    QTest::newRow("taller than the screen") << QRect(10, 286, 574, 406) << QRect(0, 24, 640, 400)
                                            << QPoint(10, 24);
}

void WindowPlacementTest::placeOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceOnScreen(frame, available), expected);
}

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "windowplacement_test.moc"
