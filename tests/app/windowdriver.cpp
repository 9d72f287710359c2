#include "windowdriver.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

namespace zelto::test {

QStringList LogLines(const Tfzelto& window)
{
    return Control<QPlainTextEdit>(window, "log")->toPlainText().split(QLatin1Char('\n'));
}

QAction* Command(const Tfzelto& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

bool RunCommand(const Tfzelto& window, const char* name, ModalScript& script)
{
    QAction* action = Command(window, name);
    if (!action)
        return false;
    // Straight from here, outside the application's event delivery: a
    // failure of the handler must be caught in the window, not in an
    // event loop around it, and would otherwise end the test.
    action->trigger();
    return QTest::qWaitFor([&] { return script.Finished(); }) && script.Unexpected().isEmpty();
}

bool ChooseFiles(const Tfzelto& window, const QString& input, const QString& output)
{
    ModalScript open({TypeFileName(input)});
    if (!RunCommand(window, "Open1", open))
        return false;
    std::vector<ModalScript::Step> steps{TypeFileName(output)};
    if (QFileInfo::exists(output))
        steps.push_back(PressButton(QMessageBox::Yes));
    ModalScript save(std::move(steps));
    return RunCommand(window, "Save1", save);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace zelto::test
