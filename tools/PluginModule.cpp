/*
 * Loads a plug-in shared object, looks up its three entry points, runs ModuleEntry, keeps the
 * factory it returns, and reads the factory's own and per-class descriptions into plain strings.
 * The constructor either leaves a loaded library with a factory or undoes its own steps and
 * throws. So unload, which the destructor calls, meets either a complete module or one already
 * unloaded. unload reports leftovers instead of throwing, and afterwards asks the dynamic loader
 * whether the file is still mapped.
 */
#include "tools/PluginModule.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>

#include "tools/HostError.h"
#include "vst3/support/StringConvert.h"

namespace kep {

using namespace vst3;

namespace {
// Copies a fixed-size char field up to its first NUL, or all capacity bytes when the plug-in
// filled it without one, so an unterminated field never reads past its array.
std::string fixed(const char* text, size_t capacity) { return std::string(text, strnlen(text, capacity)); }
} // namespace

std::filesystem::path PluginModule::modulePath(const std::filesystem::path& bundle) {
    std::error_code ec;
    // A path that is not a directory, or cannot be checked, is taken to be the shared object
    // itself.
    if (!std::filesystem::is_directory(bundle, ec)) return bundle;
    // A trailing slash leaves an empty filename, so the name comes from the parent instead:
    // "Foo.vst3/" gives stem "Foo" and Foo.vst3/Contents/x86_64-linux/Foo.so.
    const std::string name = bundle.filename().string() == "" ? bundle.parent_path().stem().string()
                                                              : bundle.stem().string();
    return bundle / "Contents" / "x86_64-linux" / (name + ".so");
}

PluginModule::PluginModule(const std::filesystem::path& bundle) : path_(modulePath(bundle)) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) throw HostError("no plug-in module at " + path_.string());
    // Only dlopen is timed, so openSeconds leaves out the entry-point lookups and ModuleEntry.
    const auto start = std::chrono::steady_clock::now();
    // RTLD_NOW resolves every symbol now, so a missing dependency fails here rather than at a
    // later call; RTLD_LOCAL keeps the module's symbols out of the global namespace.
    library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    openSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (library_ == nullptr) {
        const char* why = dlerror();
        throw HostError("cannot load " + path_.string() + ": " + (why ? why : "unknown reason"));
    }
    // A throwing constructor runs no destructor, so each failure path closes the library itself
    // before throwing.
    auto lookup = [&](const char* name) {
        void* symbol = dlsym(library_, name);
        if (symbol == nullptr) {
            dlclose(library_);
            library_ = nullptr;
            throw HostError(path_.string() + " is not a VST 3 module: it has no " + name + " entry point");
        }
        return symbol;
    };
    auto* entry = reinterpret_cast<bool (*)(void*)>(lookup("ModuleEntry"));
    moduleExit_ = reinterpret_cast<bool (*)()>(lookup("ModuleExit"));
    auto* getFactory = reinterpret_cast<IPluginFactory* (*)()>(lookup("GetPluginFactory"));
    // ModuleEntry gets the library handle. ModuleExit is not called on this failure, only when the
    // factory is missing after a successful entry.
    if (!entry(library_)) {
        dlclose(library_);
        library_ = nullptr;
        throw HostError(path_.string() + ": ModuleEntry failed");
    }
    factory_ = getFactory();
    if (factory_ == nullptr) {
        moduleExit_();
        dlclose(library_);
        library_ = nullptr;
        throw HostError(path_.string() + ": GetPluginFactory returned no factory");
    }
}

PluginModule::~PluginModule() { unload(); }

FactoryDescription PluginModule::factoryInfo() const {
    PFactoryInfo info{};
    // The info is zero-filled and the call's result is ignored, so a factory that writes nothing
    // gives empty strings and flags 0.
    factory_->getFactoryInfo(info);
    return {fixed(info.vendor, sizeof info.vendor), fixed(info.url, sizeof info.url),
            fixed(info.email, sizeof info.email), info.flags};
}

std::vector<ClassDescription> PluginModule::classes() const {
    std::vector<ClassDescription> result;
    // The Unicode info of IPluginFactory3 is tried first, then IPluginFactory2, then the plain
    // info. A class that none of them describes is skipped, so a position in the result can differ
    // from the factory's class index.
    IPtr<IPluginFactory3> factory3 = queryAs<IPluginFactory3>(factory_);
    IPtr<IPluginFactory2> factory2 = queryAs<IPluginFactory2>(factory_);
    const int32 count = factory_->countClasses();
    for (int32 i = 0; i < count; ++i) {
        ClassDescription d;
        PClassInfoW w{};
        PClassInfo2 two{};
        PClassInfo one{};
        if (factory3 && factory3->getClassInfoUnicode(i, w) == kResultOk) {
            d.classId = FUID(w.class_id);
            d.cardinality = w.cardinality;
            d.category = fixed(w.category, sizeof w.category);
            d.name = toUtf8(w.name, 64);
            d.classFlags = w.class_flags;
            d.subCategories = fixed(w.sub_categories, sizeof w.sub_categories);
            d.vendor = toUtf8(w.vendor, 64);
            d.version = toUtf8(w.version, 64);
            d.sdkVersion = toUtf8(w.sdk_version, 64);
        } else if (factory2 && factory2->getClassInfo2(i, two) == kResultOk) {
            d.classId = FUID(two.class_id);
            d.cardinality = two.cardinality;
            d.category = fixed(two.category, sizeof two.category);
            d.name = fixed(two.name, sizeof two.name);
            d.classFlags = two.class_flags;
            d.subCategories = fixed(two.sub_categories, sizeof two.sub_categories);
            d.vendor = fixed(two.vendor, sizeof two.vendor);
            d.version = fixed(two.version, sizeof two.version);
            d.sdkVersion = fixed(two.sdk_version, sizeof two.sdk_version);
        } else if (factory_->getClassInfo(i, one) == kResultOk) {
            d.classId = FUID(one.class_id);
            d.cardinality = one.cardinality;
            d.category = fixed(one.category, sizeof one.category);
            d.name = fixed(one.name, sizeof one.name);
        } else {
            continue;
        }
        result.push_back(std::move(d));
    }
    return result;
}

std::vector<std::string> PluginModule::unload() {
    std::vector<std::string> problems;
    if (library_ == nullptr) return problems;
    if (factory_ != nullptr) {
        const uint32 left = factory_->release();
        if (left != 0) problems.push_back("the factory still has " + std::to_string(left) + " references after release");
        factory_ = nullptr;
    }
    if (moduleExit_ != nullptr && !moduleExit_()) problems.push_back("ModuleExit failed");
    dlclose(library_);
    library_ = nullptr;
    // A module that leaves threads or registrations behind stays mapped.
    if (void* still = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        problems.push_back("the module stayed loaded after it was closed");
    }
    return problems;
}

} // namespace kep
