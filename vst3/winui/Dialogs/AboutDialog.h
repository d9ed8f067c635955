#pragma once
// The About box: the brand word, the maker's web site and the manual as links, the support
// address and a version line. It covers the content area, dims it and closes on a click outside.

#include <functional>
#include <string>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class AboutDialog : public Widget {
public:
    struct Row {
        const char* label;
        const char* value;
        uint32_t colour;  // 0xRRGGBBAA
    };
    static constexpr Row kRows[3] = {
        {"Website", "kep-music.example.com", 0x0A84FFFF},
        {"Manual", "kep-music.example.com/kep-sample/", 0x0A84FFFF},
        {"Support", "support@kep-music.example.com", 0xD0D0D3FF},
    };

    struct Layout {
        CRect box, title, close, brand, labels[3], values[3], footer;
    };

    explicit AboutDialog(const CRect& size);

    void Show(const std::string& version);
    void Hide();
    Layout ComputeLayout() const;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    std::function<void()> onWebsite;
    std::function<void()> onManual;
    std::string versionText;
    bool shown = false;
    int32_t pressed = 0;  // 0 none, 1 close, 2 Website, 3 Manual
    bool pressInside = true;

private:
    CRect pressedRect(const Layout& layout, int32_t part) const;
};

} // namespace kep::vst3::winui
