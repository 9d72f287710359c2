/*
 * Binds libsndfile at run time and gives out a table of its functions. The first call of
 * LoadSndfileLibrary builds a static Loader, which tries the library names in turn and then looks
 * up each function. Later calls return the same table or the same failure text, without a new
 * attempt. The platforms differ in the name list, the handle and the Open and Find pair; the rest
 * is shared.
 */
#include "formats/cassette/sndfilelibrary.h"


#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zelto::tape {

namespace {

// The names the library goes by where it is installed.
#ifdef _WIN32
constexpr const wchar_t* LibraryNames[] = {L"sndfile.dll", L"libsndfile-1.dll"};
#elif defined(__APPLE__)
// Tried in this order, so the versioned name wins where both exist.
constexpr const char* LibraryNames[] = {"libsndfile.1.dylib", "libsndfile.dylib"};
#else
// The unversioned libsndfile.so usually comes with development packages only, so the runtime name
// is asked for.
constexpr const char* LibraryNames[] = {"libsndfile.so.1"};
#endif

// Does all its work in the constructor and is constant afterwards. There is no destructor that
// closes the handle, so the function pointers stay valid.
class Loader {
public:
    Loader()
    {
        for (const auto* name : LibraryNames) {
            if (Open(name))
                break;
        }
        // failure_ now tells of the last name tried.
        if (handle_ == nullptr)
            return;
        // The chain stops at the first missing function and leaves the later pointers null;
        // loaded_ then stays false, so a partial table is not handed out.
        const bool found = Find(calls_.open_virtual, "sf_open_virtual") && Find(calls_.close, "sf_close") &&
                           Find(calls_.strerror, "sf_strerror") && Find(calls_.error, "sf_error") &&
                           Find(calls_.error_number, "sf_error_number") && Find(calls_.command, "sf_command") &&
                           Find(calls_.readf_float, "sf_readf_float") && Find(calls_.write_float, "sf_write_float");
        if (!found)
            failure_ = "libsndfile lacks sf_open_virtual and its kin";
        loaded_ = found;
    }

    // failure is written only on a refusal. A text left by a name that failed before another one
    // opened is therefore not reported.
    const SndfileLibrary* Calls(std::string& failure) const
    {
        if (loaded_)
            return &calls_;
        failure = failure_;
        return nullptr;
    }

private:
#ifdef _WIN32
    bool Open(const wchar_t* name)
    {
        handle_ = LoadLibraryW(name);
        if (handle_ == nullptr)
            failure_ = "libsndfile (sndfile.dll) cannot be loaded";
        return handle_ != nullptr;
    }

    template <typename Function>
    bool Find(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle_, name)));
        return function != nullptr;
    }

    HMODULE handle_ = nullptr;
#else
    bool Open(const char* name)
    {
        // RTLD_NOW resolves the library's undefined symbols here, so a gap shows as a failed load
        // and not in the middle of a recording. RTLD_LOCAL keeps its symbols from serving
        // libraries loaded later.
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            // dlerror may return null, which must not be appended to a std::string; the name takes
            // its place.
            const char* reason = dlerror();
            failure_ = std::string("libsndfile cannot be loaded: ") + (reason != nullptr ? reason : name);
        }
        return handle_ != nullptr;
    }

    // Function is deduced from the table's member, so the pointer gets the signature declared in
    // sndfile.h.
    template <typename Function>
    bool Find(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        return function != nullptr;
    }

    void* handle_ = nullptr;
#endif
    SndfileLibrary calls_{};
    std::string failure_;
    bool loaded_ = false;
};

}  // namespace

const SndfileLibrary* LoadSndfileLibrary(std::string& failure)
{
    // Loaded once for the program's run, and never unloaded: a recording
    // may be read in one conversion after another.
    static const Loader loader;
    // Initialization of the static is thread-safe, so simultaneous first calls still load once.
    return loader.Calls(failure);
}

}  // namespace zelto::tape
