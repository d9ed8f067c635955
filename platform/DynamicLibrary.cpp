/*
 * Opens a library by soname at construction and resolves symbols from it, gathering every failure
 * into one error text.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace kep::platform {

DynamicLibrary::DynamicLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = "cannot open " + soname_ + ": " + (why ? why : "unknown reason");
    }
}

void* DynamicLibrary::symbol(const char* name) {
    if (handle_ == nullptr) return nullptr;
    void* found = dlsym(handle_, name);
    // Missing names collect as "<soname> lacks a, b".
    if (found == nullptr) error_ += (error_.empty() ? soname_ + " lacks " : ", ") + std::string(name);
    return found;
}

} // namespace kep::platform
