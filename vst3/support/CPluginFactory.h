#pragma once
// The module's plug-in factory: factory information, class descriptions and create functions,
// answered through the factory interfaces 1, 2 and 3.

#include <string>
#include <vector>

#include "vst3/support/FObject.h"
#include "vst3/support/IPluginFactory.h"

namespace kep::vst3 {

class CPluginFactory final : public FObject {
public:
    // Returns a new object with one reference (the factory takes it over); null on failure.
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info);
    ~CPluginFactory() override;

    IPluginFactory3* factory() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    // Classes are listed in the order they are registered. False for a class id already taken.
    bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);

    // The module's one factory, as GetPluginFactory returns it: built by make on the first call (or
    // again after the host released the last one), then shared with a reference added per call.
    static IPluginFactory* moduleFactory(CPluginFactory* (*make)());

    // IPluginFactory, IPluginFactory2, IPluginFactory3
    tresult getFactoryInfo(PFactoryInfo* info) const;
    int32 countClasses() const { return static_cast<int32>(classes_.size()); }
    tresult getClassInfo(int32 index, PClassInfo* info) const;
    tresult createInstance(const uint8* cid, const uint8* iid, void** obj);
    tresult getClassInfo2(int32 index, PClassInfo2* info) const;
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) const;
    tresult setHostContext(FUnknown* context);

private:
    struct ClassEntry {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };
    const ClassEntry* entry(int32 index) const;

    PFactoryInfo info_;
    std::vector<ClassEntry> classes_;
    IPtr<FUnknown> hostContext_;
    Slot<IPluginFactory3, CPluginFactory> slot_{this};
};

} // namespace kep::vst3
