#pragma once

#include <QString>

class QPlainTextEdit;

namespace zelto {

// Writes the lines that the log control shows to fileName, creating or
// replacing it: UTF-8 without a byte order mark, CR LF after every line.
// An entry that the control wraps is written as the lines it is wrapped
// into; an empty log gives an empty file. Throws std::runtime_error when
// the file cannot be created or written.
void SaveLog(const QPlainTextEdit& log, const QString& fileName);

}  // namespace zelto
