#pragma once
// The fonts this process draws with. Bundled font files are registered in a font configuration of
// our own, so the host's and the user's font settings are left untouched; the desktop's fonts stay
// available as fallbacks. Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace kep::ui {

class FontLibrary {
public:
    static FontLibrary& shared();

    // Registers one font file (TrueType, OpenType, WOFF, WOFF2). Registering a file twice is harmless.
    bool registerFile(const std::filesystem::path& file);
    // Registers every font file in the folder; returns how many were added.
    int registerFolder(const std::filesystem::path& folder);
    // Registers the fonts of the bundle's resources folder (its Fonts sub-folder) once per process.
    // Later calls return the first answer: whether any font was found.
    bool ensureBundleFontsRegistered(const std::filesystem::path& resourcesFolder);
    // The same for the bundle that holds the running plug-in.
    bool ensureBundleFontsRegistered();

    // The family a request resolves to after the aliases ("Segoe UI" -> "Inter" ...).
    static std::string resolvedFamily(std::string_view requested);
    // Whether a family of that name can be drawn with (after the aliases).
    bool hasFamily(std::string_view family);
    // The family a request ends up drawn with after fontconfig's matching.
    std::string matchedFamily(const Font& font);
    FontMetrics metrics(const Font& font);
    // Changes whenever fonts are added, so cached layouts can be dropped.
    uint64_t generation() const;

    // For TextLayout: contexts that lay text out in points, unhinted metrics, and a description
    // of the font (caller frees it with pango_font_description_free).
    PangoContext* context();
    PangoContext* outlineContext();
    PangoFontDescription* newDescription(const Font& font);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary();
    ~FontLibrary();
    void fontsChanged();

    struct State;
    State* state_;
};

} // namespace kep::ui
