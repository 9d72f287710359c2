// What zelto makes of its command line.

#include "windowarguments.h"

#include <QTest>

#include <string>
#include <vector>

using zelto::ParseWindowArguments;
using zelto::WindowArguments;
using Action = WindowArguments::Action;
using Words = std::vector<std::string>;

// Test data columns carry their values through Qt's meta-type system, so both types have to be
// declared before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(Action)

class WindowArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void wordsGiveTheirAction_data();
    void wordsGiveTheirAction();
};

// An empty input column stands for no file at all, not for a file with an empty name;
// wordsGiveTheirAction relies on that.
void WindowArgumentsTest::wordsGiveTheirAction_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("problem");
    QTest::newRow("nothing") << Words{} << Action::OpenWindow << "" << "";
    QTest::newRow("a file") << Words{"prog.pap"} << Action::OpenWindow << "prog.pap" << "";
    QTest::newRow("a lone dash is a file") << Words{"-"} << Action::OpenWindow << "-" << "";
    // The separator ends the options and is itself dropped, so a word that would otherwise print
    // help is taken as the file.
    QTest::newRow("a file after --") << Words{"--", "--help"} << Action::OpenWindow << "--help" << "";
    QTest::newRow("help") << Words{"--help"} << Action::PrintHelp << "" << "";
    QTest::newRow("-h") << Words{"-h"} << Action::PrintHelp << "" << "";
    // Help wins over whatever else stands there, Qt's options included.
    QTest::newRow("help after others") << Words{"-platform", "xcb", "prog.bin", "--help"} << Action::PrintHelp << ""
                                       << "";
    QTest::newRow("version") << Words{"--version"} << Action::PrintVersion << "" << "";
    // Only the option is named in the message: the word after it is neither quoted nor counted as
    // a file.
    QTest::newRow("unknown option") << Words{"--start", "0200"} << Action::UsageError << ""
                                    << "unknown option --start";
    QTest::newRow("two files") << Words{"a.bin", "b.pap"} << Action::UsageError << "" << "expected one FILE";
    // One empty word differs from no words: the first row opens the window, this one is an error.
    QTest::newRow("an empty file") << Words{""} << Action::UsageError << "" << "expected one FILE";
}

void WindowArgumentsTest::wordsGiveTheirAction()
{
    QFETCH(Words, words);
    QFETCH(Action, action);
    QFETCH(QString, input);
    QFETCH(QString, problem);
    const WindowArguments arguments = ParseWindowArguments(words);
    QCOMPARE(arguments.action, action);
    QCOMPARE(QString::fromStdString(arguments.input.value_or("")), input);
    // value_or turns a missing input into an empty text, so the comparison above cannot tell the
    // two apart. Presence is checked on its own here.
    QCOMPARE(arguments.input.has_value(), !input.isEmpty());
    QCOMPARE(QString::fromStdString(arguments.problem), problem);
}

// The parser takes plain strings, so no application object is created.
QTEST_APPLESS_MAIN(WindowArgumentsTest)
#include "windowarguments_test.moc"
