#pragma once
// The settings panel: the current theme in a box that opens the theme list, "Add..." to import a
// theme file, "Delete" for the current user theme, two hint lines and the outcome of the last theme
// action. It covers the content area, dims it and closes on a click outside the panel.

#include <functional>
#include <string>

#include "vst3/winui/Dialogs/ButtonDialog.h"

namespace kep::vst3::winui {

class SettingsDialog : public ButtonDialog {
public:
    enum Part : int32_t { kNone = 0, kClose = 1, kThemeBox = 2, kAdd = 3, kDelete = 4 };

    struct Layout {
        CRect panel, title, close, note, divider, sectionLabel, themeBox, add, remove, hint1, hint2, status;
    };

    static constexpr const char* kHintLine1 = "Create your own theme with the theme editor at kep-music.example.com,";
    static constexpr const char* kHintLine2 = "save it as a file on your computer and add it here.";

    SettingsDialog(const CRect& size, double scale);

    // Stores the three values and redraws, unless all three are unchanged.
    void SetThemeInfo(const std::string& name, bool deletable, const std::string& status);
    // Shows the panel; nothing when it is already shown.
    void Open();
    void Close();
    Layout ComputeLayout() const;

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;

    // Kept for the editor's wiring; the panel shows no control that runs them.
    std::function<void(const CRect&)> onColourChoice;
    std::function<void(const CRect&)> onThemeList;
    std::function<void()> onAddTheme;
    std::function<void()> onDeleteTheme;
    std::function<void(int)> onUiMaxWidth;
    double scale = 1;
    std::string themeName = "Default";
    bool canDelete = false;
    std::string statusText;

private:
    CRect partRect(const Layout& layout, int32_t part) const;
    CRect rectOfPart(int32_t part) const override { return partRect(ComputeLayout(), part); }
    void drawButton(DrawContext& context, const CRect& rect, const char* label, int32_t part, bool enabled) const;
};

} // namespace kep::vst3::winui
