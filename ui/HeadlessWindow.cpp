/*
 * Drives a RootView without a display. The root draws into an ARGB32 cairo image surface sized to
 * its points times the pixel scale, and synthetic input goes straight to the root's dispatch
 * methods, stamped with the run loop's clock. The surface is rebuilt and the whole root
 * invalidated whenever the size or scale changes. scheduleRender only sets a flag that render
 * clears, so tests decide when drawing happens. Helpers such as click, drag, pressKey and type are
 * built from the single-event methods.
 */
#include "ui/HeadlessWindow.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>

#include "platform/RunLoop.h"
#include "ui/Canvas.h"

namespace kep::ui {

// A non-positive scale falls back to 1. Size and scale reach the root before the surface is sized
// from them.
HeadlessWindow::HeadlessWindow(Size size, double scale, platform::RunLoop& loop)
    : loop_(loop), scale_(scale > 0 ? scale : 1), root_(std::make_unique<RootView>()) {
    root_->setSize(size);
    root_->setPixelScale(scale_);
    root_->setHost(this);
    recreateSurface();
}

// The host link is cut and the view tree destroyed before the surface they draw into.
HeadlessWindow::~HeadlessWindow() {
    root_->setHost(nullptr);
    root_.reset();
    if (surface_) cairo_surface_destroy(surface_);
}

void HeadlessWindow::recreateSurface() {
    if (surface_) cairo_surface_destroy(surface_);
    // Pixel sizes round up and never drop below 1: 100.5 points at scale 2 gives 201 pixels, and a
    // zero-sized root still gets a 1x1 surface.
    const int w = std::max(1, static_cast<int>(std::ceil(root_->size().width * scale_)));
    const int h = std::max(1, static_cast<int>(std::ceil(root_->size().height * scale_)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A new surface holds no drawing, so every view must draw again.
    root_->invalidateAll();
}

void HeadlessWindow::resize(Size size) {
    root_->setSize(size);
    recreateSurface();
}

void HeadlessWindow::setScale(double scale) {
    scale_ = scale > 0 ? scale : 1;
    root_->setPixelScale(scale_);
    recreateSurface();
}

// The flag is cleared before drawing. The context is scaled so views draw in points, and the flush
// completes cairo's writes before pixels are read.
std::vector<Rect> HeadlessWindow::render() {
    renderRequested_ = false;
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, scale_, scale_);
    Canvas canvas(cr);
    std::vector<Rect> drawn = root_->render(canvas);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    return drawn;
}

void HeadlessWindow::renderAll() {
    root_->invalidateAll();
    render();
}

bool HeadlessWindow::writePng(const std::filesystem::path& file) const {
    return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

int HeadlessWindow::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int HeadlessWindow::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

// Cairo stores premultiplied alpha in the top byte of a native 32-bit word, so each colour is
// divided by alpha. Alpha 0x80 with red 0x40 gives about 0.5 for both. Fully transparent pixels
// return clear, which avoids dividing by zero.
Color HeadlessWindow::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_) +
                                                             static_cast<size_t>(x) * 4);
    const double a = (argb >> 24 & 0xff) / 255.0;
    if (a <= 0) return Color::clear();
    return {(argb >> 16 & 0xff) / 255.0 / a, (argb >> 8 & 0xff) / 255.0 / a, (argb & 0xff) / 255.0 / a, a};
}

// Points map to pixels by scale, then floor: (10.3, 4) at scale 2 reads pixel (20, 8).
Color HeadlessWindow::pixelAt(Point p) const {
    return pixel(static_cast<int>(std::floor(p.x * scale_)), static_cast<int>(std::floor(p.y * scale_)));
}

Image HeadlessWindow::snapshot() const { return Image::fromSurface(surface_); }

bool HeadlessWindow::pointerDown(Point at, PointerButton button, Modifiers modifiers) {
    return root_->dispatchPointerDown(at, button, modifiers, loop_.now());
}

void HeadlessWindow::pointerMove(Point at, Modifiers modifiers) { root_->dispatchPointerMove(at, modifiers, loop_.now()); }

void HeadlessWindow::pointerUp(Point at, PointerButton button, Modifiers modifiers) {
    root_->dispatchPointerUp(at, button, modifiers, loop_.now());
}

void HeadlessWindow::click(Point at, Modifiers modifiers) {
    pointerDown(at, PointerButton::left, modifiers);
    pointerUp(at, PointerButton::left, modifiers);
}

// Moves in equal steps ending exactly at `to`: 4 steps from (0,0) to (8,0) visit x = 2, 4, 6 and
// 8. Fewer than one step counts as one.
void HeadlessWindow::drag(Point from, Point to, int steps, Modifiers modifiers) {
    pointerDown(from, PointerButton::left, modifiers);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        pointerMove(from + (to - from) * t, modifiers);
    }
    pointerUp(to, PointerButton::left, modifiers);
}

bool HeadlessWindow::wheel(Point at, double deltaX, double deltaY, bool precise, Modifiers modifiers) {
    WheelEvent e;
    e.position = at;
    e.rootPosition = at;
    e.deltaX = deltaX;
    e.deltaY = deltaY;
    e.precise = precise;
    e.modifiers = modifiers;
    e.timestamp = loop_.now();
    return root_->dispatchWheel(e);
}

bool HeadlessWindow::keyDown(uint32_t keysym, Modifiers modifiers, std::string text) {
    KeyEvent e;
    e.keysym = keysym;
    e.modifiers = modifiers;
    e.text = std::move(text);
    e.timestamp = loop_.now();
    return root_->dispatchKeyDown(e);
}

bool HeadlessWindow::keyUp(uint32_t keysym, Modifiers modifiers) {
    KeyEvent e;
    e.keysym = keysym;
    e.modifiers = modifiers;
    e.timestamp = loop_.now();
    return root_->dispatchKeyUp(e);
}

bool HeadlessWindow::pressKey(uint32_t keysym, Modifiers modifiers) {
    std::string text;
    // Keys typed with Control or Super held are shortcuts, not text.
    if (!modifiers.has(kControl) && !modifiers.has(kSuper)) {
        char buffer[8] = {};
        // The returned count includes the terminating zero and is 0 for keysyms with no character.
        // Control characters below 0x20 and DEL give no text.
        const int n = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
        if (n > 1 && static_cast<unsigned char>(buffer[0]) >= 0x20 && buffer[0] != 0x7f) text.assign(buffer, static_cast<size_t>(n - 1));
    }
    const bool handled = keyDown(keysym, modifiers, text);
    keyUp(keysym, modifiers);
    return handled;
}

// Each character's length comes from its UTF-8 lead byte. Bytes C3 A9 give len 2 and code point
// 0x03 << 6 | 0x29 = 0xE9. A sequence cut off at the end still sends a key. No modifiers are sent.
void HeadlessWindow::type(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        const std::string ch(text.substr(i, len));
        uint32_t cp = 0;
        if (len == 1) cp = lead;
        else {
            cp = lead & (0xff >> (len + 1));
            for (size_t k = 1; k < len && i + k < text.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        const uint32_t keysym = xkb_utf32_to_keysym(cp);
        keyDown(keysym, {}, ch);
        keyUp(keysym, {});
        i += len;
    }
}

} // namespace kep::ui
