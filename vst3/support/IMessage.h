/*
 * Wrappers and slots for attribute lists, messages and connection points. Each wrapper struct
 * calls a foreign object through its function table and passes the object itself first. Each Slot
 * specialisation builds a constant table of thunks that forward C calls to the owner's methods of
 * the same name. A message carries an id string and an attribute list reached through
 * getAttributes; a connection point hands such messages on with notify, and connect and disconnect
 * take the peer point. Text crosses as UTF-16, cast between char16_t and int16_t, and a null
 * wrapper is passed to C as null.
 */
#pragma once
// Messages between the processor and the controller, their attribute lists, and connection points.

#include "travesty/message.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

struct IAttributeList : FUnknown {
    static constexpr FUID iid{v3_attribute_list_iid};
    using AttrID = const char*;
    using Table = v3_attribute_list_cpp;

    tresult setInt(AttrID id, int64 value) { return table<Table>().attrlist.set_int(this, id, value); }
    tresult getInt(AttrID id, int64& value) { return table<Table>().attrlist.get_int(this, id, &value); }
    tresult setFloat(AttrID id, double value) { return table<Table>().attrlist.set_float(this, id, value); }
    tresult getFloat(AttrID id, double& value) { return table<Table>().attrlist.get_float(this, id, &value); }
    // Strings are UTF-16 with a terminating zero; sizeInBytes counts the destination's bytes.
    tresult setString(AttrID id, const char16_t* text) {
        // The cast reinterprets the UTF-16 units as int16_t without converting them; the slot's
        // thunk casts them back.
        return table<Table>().attrlist.set_string(this, id, reinterpret_cast<const int16_t*>(text));
    }
    tresult getString(AttrID id, char16_t* text, uint32 sizeInBytes) {
        // For example, a destination of 64 char16_t units is passed with sizeInBytes 128, not 64.
        return table<Table>().attrlist.get_string(this, id, reinterpret_cast<int16_t*>(text), sizeInBytes);
    }
    tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
        return table<Table>().attrlist.set_binary(this, id, data, sizeInBytes);
    }
    tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
        // Both arguments are outputs: data receives a pointer chosen by the callee rather than
        // being filled, so the caller supplies no buffer of its own.
        return table<Table>().attrlist.get_binary(this, id, &data, &sizeInBytes);
    }
};

struct IMessage : FUnknown {
    static constexpr FUID iid{v3_message_iid};
    using Table = v3_message_cpp;

    const char* getMessageID() { return table<Table>().msg.get_message_id(this); }
    // Returns nothing, so the wrapper cannot report whether the id was taken.
    void setMessageID(const char* id) { table<Table>().msg.set_message_id(this, id); }
    // Not reference-counted: the list lives as long as the message.
    IAttributeList* getAttributes() {
        // The C pointer from the table is turned back into a wrapper before it is returned.
        return fromAbi<IAttributeList>(table<Table>().msg.get_attributes(this));
    }
};

struct IConnectionPoint : FUnknown {
    static constexpr FUID iid{v3_connection_point_iid};
    using Table = v3_connection_point_cpp;

    tresult connect(IConnectionPoint* other) {
        // A null peer is passed as null, and disconnect below does the same.
        return table<Table>().point.connect(this, other ? other->abi<v3_connection_point>() : nullptr);
    }
    tresult disconnect(IConnectionPoint* other) {
        return table<Table>().point.disconnect(this, other ? other->abi<v3_connection_point>() : nullptr);
    }
    tresult notify(IMessage* message) {
        // A null message is passed on as null, without calling abi on it.
        return table<Table>().point.notify(this, message ? message->abi<v3_message>() : nullptr);
    }
};

template <class Owner> class Slot<IAttributeList, Owner> : public SlotBase<IAttributeList, Owner> {
    using Base = SlotBase<IAttributeList, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    // The value pointers from C go to the owner as they are, here and in the getters below.
    static v3_result V3_API setInt(void* self, const char* id, int64_t value) { return Base::of(self).setInt(id, value); }
    static v3_result V3_API getInt(void* self, const char* id, int64_t* value) { return Base::of(self).getInt(id, value); }
    static v3_result V3_API setFloat(void* self, const char* id, double value) {
        return Base::of(self).setFloat(id, value);
    }
    static v3_result V3_API getFloat(void* self, const char* id, double* value) {
        return Base::of(self).getFloat(id, value);
    }
    static v3_result V3_API setString(void* self, const char* id, const int16_t* text) {
        // Mirrors IAttributeList::setString: the int16_t units from C are viewed again as char16_t
        // text.
        return Base::of(self).setString(id, reinterpret_cast<const char16_t*>(text));
    }
    static v3_result V3_API getString(void* self, const char* id, int16_t* text, uint32_t size) {
        return Base::of(self).getString(id, reinterpret_cast<char16_t*>(text), size);
    }
    static v3_result V3_API setBinary(void* self, const char* id, const void* data, uint32_t size) {
        return Base::of(self).setBinary(id, data, size);
    }
    static v3_result V3_API getBinary(void* self, const char* id, const void** data, uint32_t* size) {
        return Base::of(self).getBinary(id, data, size);
    }
    static constexpr IAttributeList::Table kTable{
        Base::unknownTable, {&setInt, &getInt, &setFloat, &getFloat, &setString, &getString, &setBinary, &getBinary}};
};

template <class Owner> class Slot<IMessage, Owner> : public SlotBase<IMessage, Owner> {
    using Base = SlotBase<IMessage, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static const char* V3_API getMessageID(void* self) { return Base::of(self).getMessageID(); }
    static void V3_API setMessageID(void* self, const char* id) { Base::of(self).setMessageID(id); }
    static v3_attribute_list** V3_API getAttributes(void* self) {
        IAttributeList* list = Base::of(self).getAttributes();
        // A null list from the owner becomes a null C pointer instead of a call to abi on null.
        return list ? list->template abi<v3_attribute_list>() : nullptr;
    }
    // The entries follow v3_message's field order: get id, set id, then attributes.
    static constexpr IMessage::Table kTable{Base::unknownTable, {&getMessageID, &setMessageID, &getAttributes}};
};

template <class Owner> class Slot<IConnectionPoint, Owner> : public SlotBase<IConnectionPoint, Owner> {
    using Base = SlotBase<IConnectionPoint, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API connect(void* self, v3_connection_point** other) {
        // The C peer pointer is turned into a wrapper so the owner works with IConnectionPoint.
        return Base::of(self).connect(FUnknown::fromAbi<IConnectionPoint>(other));
    }
    static v3_result V3_API disconnect(void* self, v3_connection_point** other) {
        return Base::of(self).disconnect(FUnknown::fromAbi<IConnectionPoint>(other));
    }
    static v3_result V3_API notify(void* self, v3_message** message) {
        return Base::of(self).notify(FUnknown::fromAbi<IMessage>(message));
    }
    // Entry order must match v3_connection_point: connect, disconnect, notify.
    static constexpr IConnectionPoint::Table kTable{Base::unknownTable, {&connect, &disconnect, &notify}};
};

} // namespace kep::vst3
