/*
 * Provides the module's plug-in factory. A single shared instance lives in a mutex-guarded global,
 * and its destructor clears that global. Classes are kept in registration order with their create
 * functions. The info queries copy the stored descriptions into host-owned structs, and
 * createInstance builds an object, then hands the host the interface it asked for.
 */
#include "vst3/support/CPluginFactory.h"

#include <cstring>
#include <mutex>

#include "vst3/support/StringConvert.h"

namespace kep::vst3 {

namespace {
// Guards moduleFactoryInstance between moduleFactory and the destructor.
std::mutex moduleFactoryMutex;
CPluginFactory* moduleFactoryInstance = nullptr;
} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : info_(info) {}

CPluginFactory::~CPluginFactory() {
    // The host released the last reference: a later GetPluginFactory builds a new factory.
    std::lock_guard lock(moduleFactoryMutex);
    // Only the shared instance clears the global, so destroying another factory leaves the shared
    // one in place.
    if (moduleFactoryInstance == this) moduleFactoryInstance = nullptr;
}

IPluginFactory* CPluginFactory::moduleFactory(CPluginFactory* (*make)()) {
    std::lock_guard lock(moduleFactoryMutex);
    // Each later call adds a reference, which the host must release.
    if (moduleFactoryInstance != nullptr) {
        moduleFactoryInstance->addRef();
        return moduleFactoryInstance->factory();
    }
    CPluginFactory* made = nullptr;
    // Any exception from make() becomes null, so nothing is thrown across the host's C entry
    // point.
    try {
        made = make();
    } catch (...) {
        return nullptr;
    }
    if (made == nullptr) return nullptr;
    // No addRef here: the reference that make() returned is the one the caller receives.
    moduleFactoryInstance = made;
    return made->factory();
}

FUnknown* CPluginFactory::findInterface(const FUID& iid) {
    if (iid == IPluginFactory::iid || iid == IPluginFactory2::iid || iid == IPluginFactory3::iid) return &slot_;
    return FObject::findInterface(iid);
}

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context) {
    for (const auto& existing : classes_) {
        // Each class id is compared byte for byte over all sizeof(TUID) bytes, so a repeated id is
        // refused rather than hidden behind the first one.
        if (std::memcmp(existing.info.class_id, info.class_id, sizeof(TUID)) == 0) return false;
    }
    classes_.push_back({info, create, context});
    return true;
}

const CPluginFactory::ClassEntry* CPluginFactory::entry(int32 index) const {
    // Turns an out-of-range index into null, which each getter reports as kInvalidArgument.
    if (index < 0 || index >= countClasses()) return nullptr;
    return &classes_[static_cast<size_t>(index)];
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) const {
    if (info == nullptr) return kInvalidArgument;
    *info = info_;
    return kResultOk;
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) const {
    if (info == nullptr) return kInvalidArgument;
    const ClassEntry* e = entry(index);
    if (e == nullptr) return kInvalidArgument;
    // Zeroing first leaves every field not copied below at zero.
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->class_id, e->info.class_id, sizeof(TUID));
    info->cardinality = e->info.cardinality;
    std::memcpy(info->category, e->info.category, sizeof info->category);
    std::memcpy(info->name, e->info.name, sizeof info->name);
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) const {
    if (info == nullptr) return kInvalidArgument;
    const ClassEntry* e = entry(index);
    if (e == nullptr) return kInvalidArgument;
    *info = e->info;
    return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) const {
    if (info == nullptr) return kInvalidArgument;
    const ClassEntry* e = entry(index);
    if (e == nullptr) return kInvalidArgument;
    const PClassInfo2& from = e->info;
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->class_id, from.class_id, sizeof(TUID));
    info->cardinality = from.cardinality;
    std::memcpy(info->category, from.category, sizeof info->category);
    // strnlen stops at the array size, because a full array need not end in a terminator. 64 is
    // the capacity of the UTF-16 field.
    copyToUtf16(std::string_view(from.name, strnlen(from.name, sizeof from.name)), info->name, 64);
    info->class_flags = from.class_flags;
    std::memcpy(info->sub_categories, from.sub_categories, sizeof info->sub_categories);
    const std::string_view vendor(from.vendor, strnlen(from.vendor, sizeof from.vendor));
    // A class with an empty vendor reports the factory's vendor instead. For example, a class
    // vendor of "" and a factory vendor of "X" give "X".
    copyToUtf16(vendor.empty() ? std::string_view(info_.vendor, strnlen(info_.vendor, sizeof info_.vendor)) : vendor,
                info->vendor, 64);
    copyToUtf16(std::string_view(from.version, strnlen(from.version, sizeof from.version)), info->version, 64);
    copyToUtf16(std::string_view(from.sdk_version, strnlen(from.sdk_version, sizeof from.sdk_version)),
                info->sdk_version, 64);
    return kResultOk;
}

tresult CPluginFactory::createInstance(const uint8* cid, const uint8* iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr) return kInvalidArgument;
    for (const auto& e : classes_) {
        if (std::memcmp(e.info.class_id, cid, sizeof(TUID)) != 0) continue;
        FUnknown* object = nullptr;
        // Nothing may be thrown back into the host's C call.
        try {
            object = e.create ? e.create(e.context) : nullptr;
        } catch (...) {
            return kOutOfMemory;
        }
        // A create function that returns null is reported the same way as one that threw.
        if (object == nullptr) return kOutOfMemory;
        const tresult result = object->queryInterface(iid, obj);
        // Drops the creation reference. If queryInterface succeeded, the host's reference keeps
        // the object alive.
        object->release();
        // Any failure from queryInterface is reported as kNoInterface.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    // No registered class has this id.
    return kInvalidArgument;
}

tresult CPluginFactory::setHostContext(FUnknown* context) {
    // Replaces any host context stored by an earlier call.
    hostContext_ = IPtr<FUnknown>(context);
    return kResultOk;
}

} // namespace kep::vst3
