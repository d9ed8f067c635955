#pragma once
// Interface pointers as the ABI passes them, and the plumbing that lets C++ objects implement them.
//
// An interface pointer is the address of a word that holds the address of the interface's function
// table. The structs below (FUnknown, IBStream, IComponent ...) are exactly that word, with inline
// calls through the table, so `IBStream*` is the ABI pointer itself, whoever implements it.
//
// A C++ class implements an interface by holding a `Slot<IBStream, Owner>` member: the slot is the
// word the ABI sees (its table holds thunks into Owner) followed by a pointer back to the owner.

#include <atomic>
#include <cstddef>
#include <utility>

#include "travesty/base.h"
#include "vst3/support/FUID.h"
#include "vst3/support/Types.h"

namespace kep::vst3 {

struct FUnknown {
    static constexpr FUID iid{v3_funknown_iid};

    tresult queryInterface(const TUID interfaceId, void** obj) {
        return table<v3_funknown>().query_interface(this, interfaceId, obj);
    }
    uint32 addRef() { return table<v3_funknown>().ref(this); }
    uint32 release() { return table<v3_funknown>().unref(this); }

    // The same pointer with the travesty type, for code that calls the C declarations directly.
    template <class AbiStruct> AbiStruct** abi() { return reinterpret_cast<AbiStruct**>(this); }
    template <class Interface, class AbiStruct> static Interface* fromAbi(AbiStruct** pointer) {
        return reinterpret_cast<Interface*>(pointer);
    }
    // The function table; objects of one implementation share it, which tells ours from others.
    const void* tableAddress() const { return vtable_; }

protected:
    FUnknown() = default;
    FUnknown(const FUnknown&) = delete;
    FUnknown& operator=(const FUnknown&) = delete;
    template <class Table> const Table& table() const { return *static_cast<const Table*>(vtable_); }

    const void* vtable_ = nullptr;
};

// Owns one reference to an interface or to a reference-counted object.
template <class T> class IPtr {
public:
    IPtr() = default;
    IPtr(std::nullptr_t) {}
    // Shares: adds a reference of its own.
    explicit IPtr(T* pointer) : p_(pointer) {
        if (p_) p_->addRef();
    }
    // Takes over a reference the caller already holds (a new object, a queryInterface result).
    static IPtr adopt(T* pointer) {
        IPtr result;
        result.p_ = pointer;
        return result;
    }
    IPtr(const IPtr& other) : IPtr(other.p_) {}
    IPtr(IPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    IPtr& operator=(const IPtr& other) {
        IPtr copy(other);
        std::swap(p_, copy.p_);
        return *this;
    }
    IPtr& operator=(IPtr&& other) noexcept {
        IPtr moved(std::move(other));
        std::swap(p_, moved.p_);
        return *this;
    }
    ~IPtr() { reset(); }

    void reset() {
        if (T* old = std::exchange(p_, nullptr)) old->release();
    }
    // Gives up the reference without releasing it.
    T* take() { return std::exchange(p_, nullptr); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const IPtr& other) const { return p_ == other.p_; }
    bool operator==(const T* other) const { return p_ == other; }

private:
    T* p_ = nullptr;
};

// Asks any object for another of its interfaces; empty when it has none.
template <class Interface> IPtr<Interface> queryAs(FUnknown* object) {
    if (object == nullptr) return {};
    void* result = nullptr;
    if (object->queryInterface(Interface::iid.data(), &result) != kResultOk || result == nullptr) return {};
    return IPtr<Interface>::adopt(static_cast<Interface*>(result));
}

// Implemented per interface in the interface headers.
template <class Interface, class Owner> class Slot;

// What every slot shares: the table pointer, the owner, and the three FUnknown thunks.
// Owner provides queryInterface(const TUID, void**), addRef() and release().
template <class Interface, class Owner> class SlotBase : public Interface {
public:
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;

    Owner* owner() const { return owner_; }

protected:
    SlotBase(Owner* owner, const void* table) : owner_(owner) { this->vtable_ = table; }

    static Owner& of(void* self) {
        return *static_cast<SlotBase*>(static_cast<Interface*>(self))->owner_;
    }
    static v3_result V3_API queryInterfaceThunk(void* self, const v3_tuid iid, void** obj) {
        return of(self).queryInterface(iid, obj);
    }
    static uint32_t V3_API addRefThunk(void* self) { return of(self).addRef(); }
    static uint32_t V3_API releaseThunk(void* self) { return of(self).release(); }
    static constexpr v3_funknown unknownTable{&queryInterfaceThunk, &addRefThunk, &releaseThunk};

private:
    Owner* owner_;
};

} // namespace kep::vst3
