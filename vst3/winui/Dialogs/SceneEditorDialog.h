#pragma once
// Edits one scene: its name (in a text field the owner lays over the name box) and the pattern the
// scene sets for the current track, one of eight buttons. It reports a pattern press, OK, and
// closing without OK; the owner applies the changes.

#include <functional>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class SceneEditorDialog : public Widget {
public:
    enum Part : int { kNone = 0, kClose = 1, kCancel = 2, kOk = 3, kPattern = 4 };

    struct Layout {
        CRect box, title, close, nameBox, label, patterns[8], hint, ok, cancel;
    };
    struct Hit {
        int part = kNone;
        int index = -1;
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    explicit SceneEditorDialog(const CRect& size);

    Layout ComputeLayout() const;
    Hit HitTest(const CPoint& point) const;
    // Hides the dialog (when shown) and reports that it closed without OK.
    void Cancel();

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    std::function<void()> onClose;
    std::function<void()> onAccept;
    std::function<void(int)> onPickPattern;
    int sceneIndex = 0;
    int chosenPattern = 0;
    ui::Color accentColor = ui::Color::fromRGBA32(0xCBCACBFF);
    int pressedPart = kNone;
    int pressedIndex = -1;
    bool pressInside = true;
    bool shown = false;

private:
    void drawButton(DrawContext& context, const CRect& rect, const char* label, int kind, bool isDefault) const;
};

} // namespace kep::vst3::winui
