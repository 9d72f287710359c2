#pragma once

#include <string>
#include <vector>

namespace zelto {

// The program's arguments as UTF-8, whatever code page the system hands
// them over in, so that the engine opens the files that were named.
std::vector<std::string> CommandLineWords(int argc, char** argv);

}  // namespace zelto
