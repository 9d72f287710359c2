/*
 * Asks the font database for the family first, since QFont accepts a missing one without
 * complaint.
 */
#include "windowfont.h"

#include <QFontDatabase>

namespace zelto {

QFont WindowFont()
{
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font(QFontDatabase::hasFamily(tahoma) ? tahoma : QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

}  // namespace zelto
