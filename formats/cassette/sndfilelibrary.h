#pragma once

#include <sndfile.h>

#include <string>

namespace zelto::tape {

// The calls of libsndfile that the audio files use. The library is loaded
// the first time a recording is read or written, not when the program
// starts: with the codecs it brings along it would double the start-up
// time of every other conversion.
struct SndfileLibrary {
    decltype(&sf_open_virtual) open_virtual;
    decltype(&sf_close) close;
    decltype(&sf_strerror) strerror;
    decltype(&sf_error) error;
    decltype(&sf_error_number) error_number;
    decltype(&sf_command) command;
    decltype(&sf_readf_float) readf_float;
    decltype(&sf_write_float) write_float;
};

// The library, loaded once; nullptr, with why in failure, when the system
// has none that can be loaded.
const SndfileLibrary* LoadSndfileLibrary(std::string& failure);

}  // namespace zelto::tape
