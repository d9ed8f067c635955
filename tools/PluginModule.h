#pragma once
// A loaded plug-in module: the bundle's shared object opened, entered, and its factory described.

#include <filesystem>
#include <string>
#include <vector>

#include "vst3/support/FUID.h"
#include "vst3/support/IPluginFactory.h"

namespace kep {

struct ClassDescription {
    vst3::FUID classId;
    int32_t cardinality = 0;
    std::string category;
    std::string name;
    uint32_t classFlags = 0;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
};

struct FactoryDescription {
    std::string vendor;
    std::string url;
    std::string email;
    int32_t flags = 0;
};

class PluginModule {
public:
    // A bundle folder (Name.vst3, with Contents/x86_64-linux/Name.so) or a shared object. Throws
    // HostError when it cannot be loaded or lacks an entry point.
    explicit PluginModule(const std::filesystem::path& bundle);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    static std::filesystem::path modulePath(const std::filesystem::path& bundle);

    const std::filesystem::path& path() const { return path_; }
    // Time dlopen took to map the module with its libraries and run their initialisers.
    double openSeconds() const { return openSeconds_; }
    vst3::IPluginFactory* factory() const { return factory_; }
    FactoryDescription factoryInfo() const;
    std::vector<ClassDescription> classes() const;

    // Releases the factory, calls ModuleExit and closes the library. Returns what went wrong (a
    // reference left on the factory, a failed exit, a library that stays loaded); empty when clean.
    std::vector<std::string> unload();

private:
    std::filesystem::path path_;
    double openSeconds_ = 0;
    void* library_ = nullptr;
    bool (*moduleExit_)() = nullptr;
    vst3::IPluginFactory* factory_ = nullptr;
};

} // namespace kep
