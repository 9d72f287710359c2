/*
 * Saves the log as it is laid out on screen, not as its logical paragraphs. VisualLinesText
 * collects the whole text first, and only then does SaveLog open and truncate the file, so the
 * write is a single call whose count can be compared.
 */
#include "savelog.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <stdexcept>

namespace zelto {

namespace {

QByteArray VisualLinesText(const QPlainTextEdit& log)
{
    const QTextDocument& document = *log.document();
    QByteArray text;
    // Even an empty document has one block, which would otherwise put a lone CR LF into the file.
    if (document.isEmpty())
        return text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The plain text layout wraps a block only once it is needed.
        document.documentLayout()->blockBoundingRect(block);
        const QTextLayout& layout = *block.layout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            text += block.text().mid(line.textStart(), line.textLength()).toUtf8();
            text += "\r\n";
        }
    }
    return text;
}

}  // namespace

void SaveLog(const QPlainTextEdit& log, const QString& fileName)
{
    const QByteArray text = VisualLinesText(log);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Unable to create file \"" + fileName.toStdString() + "\"");
    // write may only fill QFile's buffer, so an error such as a full disk can first appear in
    // flush.
    if (file.write(text) != text.size() || !file.flush())
        throw std::runtime_error("Error writing to file " + fileName.toStdString());
}

}  // namespace zelto
