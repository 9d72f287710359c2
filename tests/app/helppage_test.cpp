// Where Help finds its page: the working folder, the installed program's
// share/zelto, the build beside the program.

#include "helptopics.h"
#include "windowdriver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zelto;
using namespace zelto::test;

// Builds a small folder tree for each row and checks which page HelpPagePath picks from it.
class HelpPageTest : public QObject {
    Q_OBJECT

private slots:
    void choosesTheFirstPageThatExists_data();
    void choosesTheFirstPageThatExists();
};

void HelpPageTest::choosesTheFirstPageThatExists_data()
{
    // pages are created as files and folders as directories; all paths, expected included, are
    // relative to the temporary root.
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");
    const QString working = "work/zeltohelp.html";
    const QString installed = "usr/share/zelto/zeltohelp.html";
    const QString build = "usr/bin/zeltohelp.html";
    // The first three rows remove one candidate at a time, from the front, so each proves the next
    // place in the order.
    QTest::newRow("working folder first") << QStringList{working, installed, build} << QStringList{} << working;
    QTest::newRow("installed page") << QStringList{installed, build} << QStringList{} << installed;
    QTest::newRow("build copy") << QStringList{build} << QStringList{} << build;
    // A directory with the page's name sits in the working folder, so a check for mere existence
    // would choose it wrongly.
    QTest::newRow("a folder is no page") << QStringList{installed} << QStringList{working} << installed;
    // The browser then says that the page is missing.
    QTest::newRow("no page anywhere") << QStringList{} << QStringList{} << working;
}

void HelpPageTest::choosesTheFirstPageThatExists()
{
    QFETCH(QStringList, pages);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir dir(root.path());
    // Both folders passed to HelpPagePath exist in every row, even when they hold no page.
    QVERIFY(dir.mkpath("work") && dir.mkpath("usr/bin"));
    for (const QString& folder : folders)
        QVERIFY(dir.mkpath(folder));
    for (const QString& page : pages) {
        // Creates usr/share/zelto where a row needs it; mkpath also succeeds for a folder that
        // exists.
        QVERIFY(dir.mkpath(QFileInfo(page).path()));
        WriteBytes(dir.filePath(page), "<html></html>");
    }
    QCOMPARE(HelpPagePath(dir.filePath("work"), dir.filePath("usr/bin")),
             QDir::toNativeSeparators(dir.filePath(expected)));
}

QTEST_GUILESS_MAIN(HelpPageTest)
#include "helppage_test.moc"
