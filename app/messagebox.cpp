/*
 * Shows one modal box; exec runs its own event loop and returns once the box is closed.
 */
#include "messagebox.h"

#include "applicationtitle.h"

#include <QMessageBox>

namespace zelto {

void ShowMessageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(ApplicationTitle), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

}  // namespace zelto
