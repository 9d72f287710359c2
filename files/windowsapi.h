#pragma once

// Windows' own API for the file layer, without the parts that the layer
// has no use for and without the min and max macros that break std::min.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
