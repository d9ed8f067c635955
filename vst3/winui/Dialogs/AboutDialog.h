#pragma once
// The About box: the brand word, the maker's web site and the manual as links, the support
// address and a version line. It covers the content area, dims it and closes on a click outside.

#include <functional>
#include <string>

#include "vst3/winui/Dialogs/ButtonDialog.h"

namespace kep::vst3::winui {

class AboutDialog : public ButtonDialog {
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
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;

    std::function<void()> onWebsite;
    std::function<void()> onManual;
    std::string versionText;

private:
    // Parts: 1 close, 2 Website, 3 Manual.
    CRect pressedRect(const Layout& layout, int32_t part) const;
    CRect rectOfPart(int32_t part) const override { return pressedRect(ComputeLayout(), part); }
};

} // namespace kep::vst3::winui
