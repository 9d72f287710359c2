/*
 * Builds the filter lists of the Open and Save dialogs in one shared routine, so that the two
 * differ just in whether the binary or the tape leads.
 */
#include "kindfilters.h"

#include "filechooser.h"

#include "formats/filekinds.h"

namespace zelto {

namespace {

QString BinaryFilter()
{
    return NameFilter(QStringLiteral("Binary file (.BIN)"), QStringLiteral("*.bin"));
}

QString PaperTapeFilter()
{
    return NameFilter(QStringLiteral("Papertape file (.PAP)"), QStringLiteral("*.pap"));
}

// first and second, then the other kinds and all files.
QStringList Filters(const QString& first, const QString& second)
{
    QStringList filters{first, second};
    for (const KindOfFile& kind : FileKinds()) {
        // Both already stand at the head of the list; without this skip the table would add them a
        // second time.
        if (kind.kind == FileKind::Binary || kind.kind == FileKind::PaperTape)
            continue;
        // One entry takes all tags of a kind: HEX and IHX would give "*.hex *.ihx".
        QStringList patterns;
        for (const std::string& tag : kind.tags)
            patterns << QStringLiteral("*.") + QString::fromStdString(tag).toLower();
        filters << NameFilter(QString::fromUtf8(kind.description), patterns.join(QLatin1Char(' ')));
    }
    filters << AllFilesFilter();
    return filters;
}

}  // namespace

QStringList OpenFilters()
{
    return Filters(BinaryFilter(), PaperTapeFilter());
}

QStringList SaveFilters()
{
    return Filters(PaperTapeFilter(), BinaryFilter());
}

}  // namespace zelto
