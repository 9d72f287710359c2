/*
 * Works out the output name to propose from the input's type tag and path.
 */
#include "proposedoutput.h"

#include "formats/filekinds.h"

#include <QDir>
#include <QFileInfo>

namespace zelto {

QString OtherKindSuffix(const std::string& inputTag)
{
    return KindOfTag(inputTag).kind == FileKind::PaperTape ? QStringLiteral("bin") : QStringLiteral("pap");
}

QString ProposedOutputName(const QString& input, const QString& suffix)
{
    const QFileInfo file(input);
    // Just the last extension goes: game.v2.bin with suffix pap becomes game.v2.pap.
    return QDir::toNativeSeparators(file.dir().absoluteFilePath(file.completeBaseName() + QLatin1Char('.') + suffix));
}

}  // namespace zelto
