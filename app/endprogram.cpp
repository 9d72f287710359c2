#include "endprogram.h"

#include <cstdlib>

namespace zelto {

void EndProgramAtOnce()
{
    // std::exit would run the destructors of Qt's globals while the
    // application object on main's stack still uses them.
    std::_Exit(0);
}

}  // namespace zelto
