/*
 * Keeps one process-wide fontconfig configuration, a pango cairo font map bound to it, and two
 * pango contexts made from that map, one slightly hinted and one unhinted. The constructor creates
 * all of them and the destructor releases them. Font files are added to the private configuration
 * one at a time or a folder at a time. Each successful addition bumps a generation counter and
 * tells the font map and both contexts that the fonts changed, so callers can drop cached layouts.
 * Requests given as a Font pass through an alias table and weight adjustments to become a pango
 * description, which matching, family lookup and metrics all use.
 */
#include "ui/FontLibrary.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>

#include "platform/BundleResources.h"

namespace kep::ui {

namespace {

// Lowers ASCII letters only and fails at once on unequal lengths. The unsigned char cast keeps
// bytes above 127 out of tolower's undefined negative range.
bool equalsAsciiCaseless(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The family that every interface alias in resolvedFamily maps to.
constexpr const char* kInterfaceFamily = "Inter";

// Both contexts get these settings; only the hint style differs. At 72 per inch a point equals one
// cairo unit, so layouts measure in points.
void configureContext(PangoContext* context, cairo_hint_style_t hinting) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep text widths the same at every zoom.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, hinting);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Pango keeps its own copy of the options, so they can be destroyed right away.
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    // Unrounded glyph positions keep fractional advances, so widths scale linearly with zoom.
    pango_context_set_round_glyph_positions(context, FALSE);
    // Fixed language and direction: the host's locale must not change how our texts look.
    pango_context_set_language(context, pango_language_from_string("en"));
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
}

// GObject, which never unloads, keeps the types pango registers. Were pango unloaded with a
// plug-in module, a second load would register them again and fail, so pango stays loaded.
void keepPangoLoaded() {
    const void* symbols[] = {reinterpret_cast<const void*>(&pango_context_new),
                             reinterpret_cast<const void*>(&pango_fc_font_map_set_config),
                             reinterpret_cast<const void*>(&pango_cairo_font_map_new_for_font_type)};
    for (const void* symbol : symbols) {
        Dl_info info{};
        if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) continue;
        // RTLD_NOLOAD only finds an already loaded library, and RTLD_NODELETE marks it as never to
        // be unloaded. The dlclose drops just the extra reference that this dlopen took.
        if (void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
}

} // namespace

// registered holds the canonical paths already added. bundleResult caches the first bundle answer.
// generation starts at 1 and only grows.
struct FontLibrary::State {
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    PangoContext* outline = nullptr;
    std::set<std::string> registered;
    std::optional<bool> bundleResult;
    uint64_t generation = 1;
};

FontLibrary& FontLibrary::shared() {
    // Ends with the module that holds it, so a plug-in unloaded by its host leaves nothing behind;
    // layouts that outlive it keep their context, font map and configuration by reference.
    static FontLibrary library;
    return library;
}

// keepPangoLoaded runs before any pango object exists. If fontconfig yields no configuration, the
// font map is not bound to one of ours, and registerFile refuses every file.
FontLibrary::FontLibrary() : state_(new State) {
    keepPangoLoaded();
    state_->config = FcInitLoadConfigAndFonts();
    state_->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (state_->config && state_->fontMap) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(state_->fontMap), state_->config);
    state_->context = pango_font_map_create_context(state_->fontMap);
    configureContext(state_->context, CAIRO_HINT_STYLE_SLIGHT);
    // The outline context uses the same map and has no hinting.
    state_->outline = pango_font_map_create_context(state_->fontMap);
    configureContext(state_->outline, CAIRO_HINT_STYLE_NONE);
}

// The contexts are released before the font map they came from, and the configuration is released
// last.
FontLibrary::~FontLibrary() {
    for (gpointer object : {gpointer(state_->outline), gpointer(state_->context), gpointer(state_->fontMap)}) {
        if (object) g_object_unref(object);
    }
    if (state_->config) FcConfigDestroy(state_->config);
    delete state_;
}

// Duplicates are keyed by weakly canonical path, so two spellings of one file count once. A repeat
// returns true without touching fontconfig or the generation. Only a successful add calls
// fontsChanged.
bool FontLibrary::registerFile(const std::filesystem::path& file) {
    if (!state_->config) return false;
    std::error_code ec;
    const std::string key = std::filesystem::weakly_canonical(file, ec).string();
    if (state_->registered.count(key)) return true;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    if (!FcConfigAppFontAddFile(state_->config, reinterpret_cast<const FcChar8*>(file.c_str()))) return false;
    state_->registered.insert(key);
    fontsChanged();
    return true;
}

// Keeps entries whose extension matches caselessly, so "a.TTF" passes. An iterator error stops the
// scan with what was gathered so far. Sorting fixes the registration order whatever order the
// directory gives. Files registered earlier still count, because registerFile returns true for
// them.
int FontLibrary::registerFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".ttf" || ext == ".otf" || ext == ".woff" || ext == ".woff2") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& f : files) added += registerFile(f) ? 1 : 0;
    return added;
}

// The first call fixes the answer, whatever folder it named; later calls return that answer even
// for another folder. The answer is true when at least one file in Fonts was registered now or
// before.
bool FontLibrary::ensureBundleFontsRegistered(const std::filesystem::path& resourcesFolder) {
    if (!state_->bundleResult) state_->bundleResult = registerFolder(resourcesFolder / "Fonts") > 0;
    return *state_->bundleResult;
}

// An empty resources path returns false without caching anything, so a later call asks the
// platform again.
bool FontLibrary::ensureBundleFontsRegistered() {
    if (state_->bundleResult) return *state_->bundleResult;
    const std::filesystem::path resources = platform::bundleResourcesFolder();
    if (resources.empty()) return false;
    return ensureBundleFontsRegistered(resources);
}

uint64_t FontLibrary::generation() const { return state_->generation; }

// Makes the font map reread its configuration and both contexts drop state that depends on the old
// font set.
void FontLibrary::fontsChanged() {
    ++state_->generation;
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(state_->fontMap));
    pango_context_changed(state_->context);
    pango_context_changed(state_->outline);
}

// Matching is ASCII caseless, so "SYSTEM" gives the interface family, and unknown names come back
// unchanged. Style-specific names map to their plain family name. The weight they imply is
// restored in newDescription.
std::string FontLibrary::resolvedFamily(std::string_view requested) {
    static const std::pair<const char*, const char*> aliases[] = {
        {"", kInterfaceFamily},
        {"system", kInterfaceFamily},
        {"system-ui", kInterfaceFamily},
        {".AppleSystemUIFont", kInterfaceFamily},
        {"Segoe UI", kInterfaceFamily},
        {"Segoe UI Semibold", kInterfaceFamily},
        {"Michroma-Regular", "Michroma"},
        {"DSEG7Classic-Regular", "DSEG7 Classic"},
        {"DSEG7Classic-Bold", "DSEG7 Classic"},
    };
    for (const auto& [from, to] : aliases) {
        if (equalsAsciiCaseless(requested, from)) return to;
    }
    return std::string(requested);
}

// Weights are clamped to 100..1000. Aliases naming a heavier face raise the weight to that face's
// minimum, so the Semibold alias at 400 becomes 600. Sizes are absolute, in points times
// PANGO_SCALE. A non-finite size becomes 13, and finite sizes are clamped to 0.1..4096. The caller
// owns the result.
PangoFontDescription* FontLibrary::newDescription(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    const std::string family = resolvedFamily(font.family);
    pango_font_description_set_family(d, family.c_str());
    int weight = static_cast<int>(font.weight);
    if (equalsAsciiCaseless(font.family, "Segoe UI Semibold") && weight < 600) weight = 600;
    if (equalsAsciiCaseless(font.family, "DSEG7Classic-Bold") && weight < 700) weight = 700;
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    const double size = std::isfinite(font.size) ? std::clamp(font.size, 0.1, 4096.0) : 13.0;
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    return d;
}

// Compares names only, after resolving aliases, so fontconfig fallbacks do not count. The array is
// freed with g_free; the family objects in it belong to the map.
bool FontLibrary::hasFamily(std::string_view family) {
    const std::string wanted = resolvedFamily(family);
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(state_->fontMap, &families, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = equalsAsciiCaseless(pango_font_family_get_name(families[i]), wanted);
    g_free(families);
    return found;
}

// Loads through the hinted context and reports the family of the font actually chosen, which may
// be a fallback. Returns empty when nothing loads or the font has no family.
std::string FontLibrary::matchedFamily(const Font& font) {
    PangoFontDescription* d = newDescription(font);
    PangoFont* loaded = pango_font_map_load_font(state_->fontMap, state_->context, d);
    pango_font_description_free(d);
    if (!loaded) return {};
    PangoFontDescription* described = pango_font_describe(loaded);
    std::string family = pango_font_description_get_family(described) ? pango_font_description_get_family(described) : "";
    pango_font_description_free(described);
    g_object_unref(loaded);
    return family;
}

// Values arrive in pango units and are divided by PANGO_SCALE into points. A font with no height
// gets ascent plus descent instead, so 10 and 3 give 13.
FontMetrics FontLibrary::metrics(const Font& font) {
    PangoFontDescription* d = newDescription(font);
    PangoFontMetrics* m = pango_context_get_metrics(state_->context, d, pango_language_from_string("en"));
    pango_font_description_free(d);
    FontMetrics result;
    result.ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    result.descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    result.lineHeight = pango_font_metrics_get_height(m) / double(PANGO_SCALE);
    if (result.lineHeight <= 0) result.lineHeight = result.ascent + result.descent;
    pango_font_metrics_unref(m);
    return result;
}

// The library keeps ownership of both contexts and unrefs them in its destructor.
PangoContext* FontLibrary::context() { return state_->context; }
PangoContext* FontLibrary::outlineContext() { return state_->outline; }

} // namespace kep::ui
