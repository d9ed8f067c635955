/*
 * Stores each value in a map under a copy of its key, with the type fixed by the setter used; each
 * getter answers only a key stored with its own type.
 */
#include "vst3/support/HostAttributeList.h"

#include <algorithm>

namespace kep::vst3 {

FUnknown* HostAttributeList::findInterface(const FUID& iid) {
    if (iid == IAttributeList::iid) return &slot_;
    return FObject::findInterface(iid);
}

template <class T> const T* HostAttributeList::find(const char* id) const {
    if (id == nullptr) return nullptr;
    auto it = values_.find(id);
    if (it == values_.end()) return nullptr;
    // Null when the key is missing or holds another type: after setInt("x", 1), getFloat("x", &d)
    // returns kResultFalse.
    return std::get_if<T>(&it->second);
}

tresult HostAttributeList::setInt(const char* id, int64 value) {
    if (id == nullptr) return kInvalidArgument;
    // Setting an existing key replaces both its value and its type.
    values_[id] = value;
    return kResultOk;
}

tresult HostAttributeList::getInt(const char* id, int64* value) const {
    if (value == nullptr) return kInvalidArgument;
    const int64* found = find<int64>(id);
    if (found == nullptr) return kResultFalse;
    *value = *found;
    return kResultOk;
}

tresult HostAttributeList::setFloat(const char* id, double value) {
    if (id == nullptr) return kInvalidArgument;
    values_[id] = value;
    return kResultOk;
}

tresult HostAttributeList::getFloat(const char* id, double* value) const {
    if (value == nullptr) return kInvalidArgument;
    const double* found = find<double>(id);
    if (found == nullptr) return kResultFalse;
    *value = *found;
    return kResultOk;
}

tresult HostAttributeList::setString(const char* id, const char16_t* text) {
    if (id == nullptr || text == nullptr) return kInvalidArgument;
    // Copies the units up to the first zero unit of text.
    values_[id] = std::u16string(text);
    return kResultOk;
}

tresult HostAttributeList::getString(const char* id, char16_t* text, uint32 sizeInBytes) const {
    if (text == nullptr || sizeInBytes < sizeof(char16_t)) return kInvalidArgument;
    const std::u16string* found = find<std::u16string>(id);
    if (found == nullptr) return kResultFalse;
    // Room is counted in whole units, minus one for the terminator: sizeInBytes 8 gives 4 units,
    // so at most 3 characters are copied and text[3] is set to 0; longer strings are cut without
    // an error.
    const size_t n = std::min<size_t>(found->size(), sizeInBytes / sizeof(char16_t) - 1);
    std::copy_n(found->data(), n, text);
    text[n] = 0;
    return kResultOk;
}

tresult HostAttributeList::setBinary(const char* id, const void* data, uint32 sizeInBytes) {
    // Null data is allowed only with size 0, which stores an empty value.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0)) return kInvalidArgument;
    const auto* bytes = static_cast<const uint8*>(data);
    values_[id] = std::vector<uint8>(bytes, bytes + sizeInBytes);
    return kResultOk;
}

tresult HostAttributeList::getBinary(const char* id, const void** data, uint32* sizeInBytes) const {
    if (data == nullptr || sizeInBytes == nullptr) return kInvalidArgument;
    const std::vector<uint8>* found = find<std::vector<uint8>>(id);
    if (found == nullptr) return kResultFalse;
    *data = found->data();
    *sizeInBytes = static_cast<uint32>(found->size());
    return kResultOk;
}

} // namespace kep::vst3
