// The drawn editor's actions behind the settings dialog and the About box: the theme list, adding
// a theme file, deleting the current user theme after a confirmation, and the two web pages.

#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

using namespace winui;

namespace {
// The pages the About box names (its "Website" and "Manual" rows).
constexpr const char* kWebsiteUrl = "https://kep-music.example.com";
constexpr const char* kManualUrl = "https://kep-music.example.com/kep-sample/";
} // namespace

void KepSampleEditorViewWin::ShowThemeMenu(const CRect& anchor) { themes.ShowThemeMenu(anchor.rect()); }

void KepSampleEditorViewWin::AddThemeFromFile() { themes.AddThemeFromFile(); }

void KepSampleEditorViewWin::RequestDeleteTheme() { themes.RequestDeleteTheme(); }

void KepSampleEditorViewWin::OpenWebsite() { OpenUrl(kWebsiteUrl); }

void KepSampleEditorViewWin::OpenManual() { OpenUrl(kManualUrl); }

} // namespace kep::vst3
