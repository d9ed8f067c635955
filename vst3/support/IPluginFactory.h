/*
 * Wraps the module's plug-in factory. Its three versions share one function table, in which the
 * version 2 and version 3 functions follow those of version 1. IPluginFactory, IPluginFactory2 and
 * IPluginFactory3 each add their version's calls on top of their base, all reading that same
 * Table. Slot<IPluginFactory3, Owner> builds the full table from thunks that forward to the owner,
 * so one object can be queried as any version. The enums give the flag, cardinality and component
 * values a factory reports.
 */
#pragma once
// The module's plug-in factory in its three versions, and the class descriptions it hands out.

#include "travesty/factory.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

using PFactoryInfo = v3_factory_info;
using PClassInfo = v3_class_info;
using PClassInfo2 = v3_class_info_2;
using PClassInfoW = v3_class_info_3;

// The nonzero values are distinct single bits, so they combine with bitwise or; for example,
// kClassesDiscardable with kUnicode gives 17.
enum FactoryFlags : int32 { kNoFlagsFactory = 0, kClassesDiscardable = 1, kLicenseCheck = 2, kComponentNonDiscardable = 8,
                            kUnicode = 16 };
// 0x7FFFFFFF is the largest int32 value.
enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };
// Both values are taken from the C header's constants, so they pass to C unchanged.
enum ComponentFlags : uint32 { kDistributable = V3_DISTRIBUTABLE, kSimpleModeSupported = V3_SIMPLE_MODE };

struct IPluginFactory : FUnknown {
    static constexpr FUID iid{v3_plugin_factory_iid};
    using Table = v3_plugin_factory_cpp;

    tresult getFactoryInfo(PFactoryInfo& info) { return table<Table>().v1.get_factory_info(this, &info); }
    int32 countClasses() { return table<Table>().v1.num_classes(this); }
    tresult getClassInfo(int32 index, PClassInfo& info) { return table<Table>().v1.get_class_info(this, index, &info); }
    tresult createInstance(const TUID cid, const TUID interfaceId, void** obj) {
        return table<Table>().v1.create_instance(this, cid, interfaceId, obj);
    }
};

struct IPluginFactory2 : IPluginFactory {
    static constexpr FUID iid{v3_plugin_factory_2_iid};
    // Reads the v2 section of the shared table, so the object must actually carry that section; a
    // table with only the version 1 functions would not have it.
    tresult getClassInfo2(int32 index, PClassInfo2& info) { return table<Table>().v2.get_class_info_2(this, index, &info); }
};

struct IPluginFactory3 : IPluginFactory2 {
    static constexpr FUID iid{v3_plugin_factory_3_iid};
    tresult getClassInfoUnicode(int32 index, PClassInfoW& info) {
        // Reads the v3 section, which lies past both earlier sections in the same table.
        return table<Table>().v3.get_class_info_utf16(this, index, &info);
    }
    tresult setHostContext(FUnknown* context) {
        // A null context is passed as null rather than through abi.
        return table<Table>().v3.set_host_context(this, context ? context->abi<v3_funknown>() : nullptr);
    }
};

// One slot serves all three versions: each table extends the one before.
template <class Owner> class Slot<IPluginFactory3, Owner> : public SlotBase<IPluginFactory3, Owner> {
    using Base = SlotBase<IPluginFactory3, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API getFactoryInfo(void* self, v3_factory_info* info) { return Base::of(self).getFactoryInfo(info); }
    // The count passes through unchanged as a signed int32.
    static int32_t V3_API countClasses(void* self) { return Base::of(self).countClasses(); }
    static v3_result V3_API getClassInfo(void* self, int32_t index, v3_class_info* info) {
        return Base::of(self).getClassInfo(index, info);
    }
    static v3_result V3_API createInstance(void* self, const v3_tuid cid, const v3_tuid iid, void** obj) {
        return Base::of(self).createInstance(cid, iid, obj);
    }
    static v3_result V3_API getClassInfo2(void* self, int32_t index, v3_class_info_2* info) {
        return Base::of(self).getClassInfo2(index, info);
    }
    static v3_result V3_API getClassInfoUnicode(void* self, int32_t index, v3_class_info_3* info) {
        return Base::of(self).getClassInfoUnicode(index, info);
    }
    static v3_result V3_API setHostContext(void* self, v3_funknown** context) {
        // The C context pointer is turned back into an FUnknown wrapper for the owner.
        return Base::of(self).setHostContext(FUnknown::fromAbi<FUnknown>(context));
    }
    // Four sections in order: funknown, the four version 1 functions, the version 2 function, and
    // then the two version 3 functions.
    static constexpr IPluginFactory::Table kTable{Base::unknownTable,
                                                  {&getFactoryInfo, &countClasses, &getClassInfo, &createInstance},
                                                  {&getClassInfo2},
                                                  {&getClassInfoUnicode, &setHostContext}};
};

} // namespace kep::vst3
