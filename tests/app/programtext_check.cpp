// Writes a help line and a usage error line through ShowProgramText, as
// zelto writes its help and its usage errors. The Windows check builds it as
// a window program, as zelto is, and runs it with its standard output and
// error redirected to files: the lines must arrive there, not in a message
// box.

#include "programtext.h"

int main()
{
    using zelto::ProgramTextKind;
    const bool help = zelto::ShowProgramText("help line\n", ProgramTextKind::Information);
    const bool error = zelto::ShowProgramText("usage error line\n", ProgramTextKind::Error);
    return help && error ? 0 : 1;
}
