#pragma once
// A view tree drawn into an image in memory, without any display: tests render it to PNG files,
// read its pixels and send it synthetic pointer, wheel and key events.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/Events.h"
#include "ui/Image.h"
#include "ui/MemoryClipboard.h"
#include "ui/RootView.h"
#include "ui/ViewHost.h"

namespace kep::ui {

class HeadlessWindow final : public ViewHost {
public:
    // Size in points; scale is device pixels per point.
    HeadlessWindow(Size size, double scale, platform::RunLoop& loop);
    ~HeadlessWindow() override;
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    RootView& root() { return *root_; }
    void resize(Size size);
    void setScale(double scale);
    double scale() const { return scale_; }

    // Draws what needs drawing (or everything); returns the root rectangles drawn.
    std::vector<Rect> render();
    void renderAll();
    bool renderRequested() const { return renderRequested_; }
    bool writePng(const std::filesystem::path& file) const;
    // A device pixel with straight alpha; transparent outside the image.
    Color pixel(int x, int y) const;
    // The pixel under a point of the root.
    Color pixelAt(Point p) const;
    Image snapshot() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // Synthetic input in root points, stamped with the run loop's clock.
    bool pointerDown(Point at, PointerButton button = PointerButton::left, Modifiers modifiers = {});
    void pointerMove(Point at, Modifiers modifiers = {});
    void pointerUp(Point at, PointerButton button = PointerButton::left, Modifiers modifiers = {});
    void click(Point at, Modifiers modifiers = {});
    void drag(Point from, Point to, int steps = 4, Modifiers modifiers = {});
    bool wheel(Point at, double deltaX, double deltaY, bool precise = false, Modifiers modifiers = {});
    bool keyDown(uint32_t keysym, Modifiers modifiers = {}, std::string text = {});
    bool keyUp(uint32_t keysym, Modifiers modifiers = {});
    // Presses and releases one key; the text is derived from the keysym when not given.
    bool pressKey(uint32_t keysym, Modifiers modifiers = {});
    // Types each character as a key press.
    void type(std::string_view text);

    // The usable part of the screen in device pixels, as a screen has it; none until set. The
    // window tells it in its points, as a real window does.
    void setVisibleScreenPixels(std::optional<Size> pixels) { visibleScreenPixels_ = pixels; }
    std::optional<Size> visibleScreenSize() override {
        if (!visibleScreenPixels_) return std::nullopt;
        return Size{visibleScreenPixels_->width / scale_, visibleScreenPixels_->height / scale_};
    }

    void scheduleRender() override { renderRequested_ = true; }
    platform::RunLoop& runLoop() override { return loop_; }
    Clipboard& clipboard() override { return clipboard_; }
    MemoryClipboard& memoryClipboard() { return clipboard_; }

private:
    void recreateSurface();

    platform::RunLoop& loop_;
    double scale_;
    MemoryClipboard clipboard_;
    std::unique_ptr<RootView> root_;
    cairo_surface_t* surface_ = nullptr;
    bool renderRequested_ = false;
    std::optional<Size> visibleScreenPixels_;
};

} // namespace kep::ui
