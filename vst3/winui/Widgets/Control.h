#pragma once
// A widget that holds a value and reports changes of it to a listener together with its tag; the
// editor's dispatcher tells controls apart by their tags. Values are whole numbers kept in a float.

#include <cstdint>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class Control;

class ControlListener {
public:
    virtual ~ControlListener() = default;
    virtual void valueChanged(Control* control) = 0;
};

class Control : public Widget {
public:
    Control(const CRect& size, ControlListener* listener, int32_t tag);

    int32_t getTag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    ControlListener* getListener() const { return listener_; }
    void setListener(ControlListener* listener) { listener_ = listener; }

    // Writes the value without reporting it; callers redraw.
    void setValue(float value) { value_ = value; }
    float getValue() const { return value_; }
    void setMin(float min) { min_ = min; }
    float getMin() const { return min_; }
    void setMax(float max) { max_ = max; }
    float getMax() const { return max_; }

    // Reports the current value to the listener.
    void valueChanged();

protected:
    // Value 1, a report, value 0 again without a second report: what a button sends on a click.
    void clickReport();

private:
    ControlListener* listener_;
    int32_t tag_;
    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
};

} // namespace kep::vst3::winui
