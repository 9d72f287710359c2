#pragma once

namespace zelto {

// What About shows and what zeltoconv --version prints.
inline constexpr const char* VersionText = "ZELTO, V1.3";

}  // namespace zelto
