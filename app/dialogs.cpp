#include "dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <cstdlib>
#include <exception>

namespace zelto {

namespace {

// The failure's message ending in a full stop, a blank line, then what the
// buttons do.
QString UnexpectedFailureText(const QString& message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                                 "Press Abort to kill the program.");
}

// A box as narrow as a short text leaves its title bar too little room
// for the caption beside the frame's icon and buttons, and the window
// manager cuts it to "...". The box sizes itself from its layout, so the
// room is a spacer there.
void KeepCaptionWhole(QMessageBox& box)
{
    const QFontMetrics metrics(box.font());
    const int room = metrics.horizontalAdvance(box.windowTitle()) * 3 / 2 + 10 * metrics.height();
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle), text, QMessageBox::Ok,
                    parent);
    KeepCaptionWhole(box);
    box.exec();
}

void ShowUnexpectedFailure(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle),
                    UnexpectedFailureText(message), QMessageBox::Ok | QMessageBox::Abort,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    if (box.exec() == QMessageBox::Abort)
        EndProgramAtOnce();
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowUnexpectedFailure(QString::fromUtf8(failure.what()));
    }
}

void EndProgramAtOnce()
{
    // std::exit would run the destructors of Qt's globals while the
    // application object on main's stack still uses them.
    std::_Exit(0);
}

}  // namespace zelto
