#include "errordialog.h"

#include "applicationtitle.h"
#include "endprogram.h"

#include <QApplication>
#include <QMessageBox>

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

}  // namespace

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

}  // namespace zelto
