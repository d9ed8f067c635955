/*
 * Wrappers and slots for the editor view, the frame the host puts around it, and content scaling.
 * IPlugView lets code drive a foreign view through its table: attach it to a parent window, pass
 * on wheel, key and focus input, and settle its size. IPlugFrame works the other way and lets the
 * view ask for a resize; setFrame gives the view its frame. Each Slot specialisation exposes an
 * owner as one of these objects through a constant table of thunks that forward to methods of the
 * same name.
 */
#pragma once
// The plug-in's editor view, the host's frame around it, and content scaling.

#include "travesty/view.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

using ViewRect = v3_view_rect;

// Declared ahead because IPlugView::setFrame names IPlugFrame before IPlugFrame is defined.
struct IPlugFrame;

struct IPlugView : FUnknown {
    static constexpr FUID iid{v3_plugin_view_iid};
    using Table = v3_plugin_view_cpp;

    tresult isPlatformTypeSupported(const char* type) { return view().is_platform_type_supported(this, type); }
    // On Linux the parent is the X11 window id, passed as a pointer-sized integer.
    tresult attached(void* parent, const char* type) { return view().attached(this, parent, type); }
    tresult removed() { return view().removed(this); }
    tresult onWheel(float distance) { return view().on_wheel(this, distance); }
    tresult onKeyDown(char16_t key, int16 keyCode, int16 modifiers) {
        // The UTF-16 key unit is cast to int16 for the C call. Under the usual two's-complement
        // conversion, 0xFFFF comes out as -1, and the slot's cast back to char16_t restores
        // 0xFFFF.
        return view().on_key_down(this, static_cast<int16>(key), keyCode, modifiers);
    }
    tresult onKeyUp(char16_t key, int16 keyCode, int16 modifiers) {
        return view().on_key_up(this, static_cast<int16>(key), keyCode, modifiers);
    }
    // The rect is passed by pointer, so the callee can write the view's size into it.
    tresult getSize(ViewRect* size) { return view().get_size(this, size); }
    tresult onSize(ViewRect* newSize) { return view().on_size(this, newSize); }
    // The C side takes an integer flag: true becomes 1 and false becomes 0.
    tresult onFocus(bool state) { return view().on_focus(this, state ? 1 : 0); }
    // Only declared here; the body comes after IPlugFrame, because calling abi on a frame needs
    // its complete type.
    inline tresult setFrame(IPlugFrame* frame);
    tresult canResize() { return view().can_resize(this); }
    tresult checkSizeConstraint(ViewRect* rect) { return view().check_size_constraint(this, rect); }

private:
    // Every view call goes through this accessor to the view section of the table.
    const v3_plugin_view& view() const { return table<Table>().view; }
};

struct IPlugFrame : FUnknown {
    static constexpr FUID iid{v3_plugin_frame_iid};
    using Table = v3_plugin_frame_cpp;

    tresult resizeView(IPlugView* view, ViewRect* newSize) {
        // A null view is passed as null; newSize is handed on as given.
        return table<Table>().frame.resize_view(this, view ? view->abi<v3_plugin_view>() : nullptr, newSize);
    }
};

inline tresult IPlugView::setFrame(IPlugFrame* frame) {
    return view().set_frame(this, frame ? frame->abi<v3_plugin_frame>() : nullptr);
}

struct IPlugViewContentScaleSupport : FUnknown {
    static constexpr FUID iid{v3_plugin_view_content_scale_iid};
    using Table = v3_plugin_view_content_scale_cpp;
    using ScaleFactor = float;

    // The factor crosses as a float exactly as given, with no range check in the wrapper.
    tresult setContentScaleFactor(ScaleFactor factor) { return table<Table>().scale.set_content_scale_factor(this, factor); }
};

template <class Owner> class Slot<IPlugView, Owner> : public SlotBase<IPlugView, Owner> {
    using Base = SlotBase<IPlugView, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API isPlatformTypeSupported(void* self, const char* type) {
        return Base::of(self).isPlatformTypeSupported(type);
    }
    static v3_result V3_API attached(void* self, void* parent, const char* type) {
        return Base::of(self).attached(parent, type);
    }
    static v3_result V3_API removed(void* self) { return Base::of(self).removed(); }
    static v3_result V3_API onWheel(void* self, float distance) { return Base::of(self).onWheel(distance); }
    static v3_result V3_API onKeyDown(void* self, int16_t key, int16_t keyCode, int16_t modifiers) {
        // The int16_t key from C is cast back to char16_t, which undoes the cast in
        // IPlugView::onKeyDown.
        return Base::of(self).onKeyDown(static_cast<char16_t>(key), keyCode, modifiers);
    }
    static v3_result V3_API onKeyUp(void* self, int16_t key, int16_t keyCode, int16_t modifiers) {
        return Base::of(self).onKeyUp(static_cast<char16_t>(key), keyCode, modifiers);
    }
    static v3_result V3_API getSize(void* self, v3_view_rect* size) { return Base::of(self).getSize(size); }
    static v3_result V3_API onSize(void* self, v3_view_rect* size) { return Base::of(self).onSize(size); }
    // Any nonzero C flag counts as focused, not only 1.
    static v3_result V3_API onFocus(void* self, v3_bool state) { return Base::of(self).onFocus(state != 0); }
    static v3_result V3_API setFrame(void* self, v3_plugin_frame** frame) {
        // The C frame pointer is turned into an IPlugFrame wrapper before the owner receives it.
        return Base::of(self).setFrame(FUnknown::fromAbi<IPlugFrame>(frame));
    }
    static v3_result V3_API canResize(void* self) { return Base::of(self).canResize(); }
    static v3_result V3_API checkSizeConstraint(void* self, v3_view_rect* rect) {
        return Base::of(self).checkSizeConstraint(rect);
    }
    // The twelve thunks must follow the field order of v3_plugin_view after the funknown section.
    static constexpr IPlugView::Table kTable{
        Base::unknownTable,
        {&isPlatformTypeSupported, &attached, &removed, &onWheel, &onKeyDown, &onKeyUp, &getSize, &onSize, &onFocus,
         &setFrame, &canResize, &checkSizeConstraint}};
};

template <class Owner> class Slot<IPlugFrame, Owner> : public SlotBase<IPlugFrame, Owner> {
    using Base = SlotBase<IPlugFrame, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API resizeView(void* self, v3_plugin_view** view, v3_view_rect* rect) {
        // The C view pointer is turned into an IPlugView wrapper; the rect pointer goes through
        // unchanged.
        return Base::of(self).resizeView(FUnknown::fromAbi<IPlugView>(view), rect);
    }
    static constexpr IPlugFrame::Table kTable{Base::unknownTable, {&resizeView}};
};

template <class Owner>
class Slot<IPlugViewContentScaleSupport, Owner> : public SlotBase<IPlugViewContentScaleSupport, Owner> {
    using Base = SlotBase<IPlugViewContentScaleSupport, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API setContentScaleFactor(void* self, float factor) {
        return Base::of(self).setContentScaleFactor(factor);
    }
    // The table has a single scaling entry after the funknown section.
    static constexpr IPlugViewContentScaleSupport::Table kTable{Base::unknownTable, {&setContentScaleFactor}};
};

} // namespace kep::vst3
