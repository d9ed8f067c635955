#pragma once
// A shared library opened with dlopen when a feature first needs it, for dependencies that serve
// rare work (decoding imported audio files): linked directly, they and everything they pull in
// would be mapped into every host process that loads the plug-in.
//
// A library once opened stays open for the life of the process: decoders may leave worker threads
// and registrations behind that must not outlive their code.

#include <string>
#include <type_traits>

namespace kep::platform {

class DynamicLibrary {
public:
    // A library name with its ABI version ("libsndfile.so.1").
    explicit DynamicLibrary(const char* soname);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Open, and every function bound so far was found.
    bool isUsable() const { return handle_ != nullptr && error_.empty(); }
    // What failed: the library could not be opened, or functions it lacks. Empty when usable.
    const std::string& error() const { return error_; }

    // Points `function` at the library's function of that name; a missing one leaves it null and
    // makes the library unusable.
    template <class Function>
    void bind(Function& function, const char* name) {
        static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>);
        function = reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

} // namespace kep::platform
