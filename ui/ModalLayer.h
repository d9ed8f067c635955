#pragma once
// A layer over the whole root that shows one content view above a backdrop and keeps pointer
// and wheel input from reaching the views beneath it.

#include "ui/RootView.h"

namespace kep::ui {

class ModalLayer : public View {
public:
    explicit ModalLayer(ModalOptions options);

    View* setContent(std::unique_ptr<View> content);
    View* content() const { return content_; }
    const ModalOptions& options() const { return options_; }
    void setBackdrop(const Color& color);

    void layout() override;
    void draw(Canvas& canvas) override;
    bool onPointerDown(const PointerEvent& event) override;
    bool onWheel(const WheelEvent&) override { return true; }

private:
    ModalOptions options_;
    View* content_ = nullptr;
};

} // namespace kep::ui
