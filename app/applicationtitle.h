#pragma once

namespace zelto {

// The application's title: the caption of every message box and error dialog.
inline constexpr const char* ApplicationTitle = "Zelto";

}  // namespace zelto
