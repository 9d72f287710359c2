#pragma once

namespace zelto {

// Opens the null device on each of standard input, output and error that
// the program was started without. Else the first files the program opens
// would take their places, and what it prints would land in them. Every
// program calls this first.
void EnsureStandardStreamsOpen();

}  // namespace zelto
