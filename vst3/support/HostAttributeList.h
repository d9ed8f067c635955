/*
 * Holds message attributes as a map from text keys to one of four value types; the IAttributeList
 * slot forwards the ABI calls here, and values() exposes the whole map read-only.
 */
#pragma once
// The host's attribute list: typed values under text keys, carried by messages.

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "vst3/support/FObject.h"
#include "vst3/support/IMessage.h"

namespace kep::vst3 {

class HostAttributeList final : public FObject {
public:
    using Value = std::variant<int64, double, std::u16string, std::vector<uint8>>;

    IAttributeList* attributeList() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    const std::map<std::string, Value>& values() const { return values_; }

    // IAttributeList
    tresult setInt(const char* id, int64 value);
    tresult getInt(const char* id, int64* value) const;
    tresult setFloat(const char* id, double value);
    tresult getFloat(const char* id, double* value) const;
    tresult setString(const char* id, const char16_t* text);
    tresult getString(const char* id, char16_t* text, uint32 sizeInBytes) const;
    tresult setBinary(const char* id, const void* data, uint32 sizeInBytes);
    tresult getBinary(const char* id, const void** data, uint32* sizeInBytes) const;

private:
    // Shared lookup for the getters; returns the value only when the key exists with type T.
    template <class T> const T* find(const char* id) const;

    std::map<std::string, Value> values_;
    Slot<IAttributeList, HostAttributeList> slot_{this};
};

} // namespace kep::vst3
