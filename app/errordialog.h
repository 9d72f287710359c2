#pragma once

#include <QString>

namespace zelto {

// The error dialog for a failure that no handler caught: caption "Zelto",
// an error icon, buttons OK (the default; also Escape and closing) and
// Abort. Returns when the user chose OK; Abort ends the program.
void ShowUnexpectedFailure(const QString& message);

}  // namespace zelto
