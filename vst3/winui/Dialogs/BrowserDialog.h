#pragma once
// What the preset browser and the load-sample dialog do alike: they hold a folder column and a file
// column with their own scroll, open and close as one overlay, find the row or delete cross under
// the pointer and follow a press until it is released over the part it began on.

#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Dialogs/BrowserPanel.h"

namespace kep::vst3::winui {

class BrowserDialog : public Widget {
public:
    using Row = BrowserRow;

    // A part of the dialog: a kind of the dialog's own (0 for nothing) and a row, or −1.
    struct Part {
        int32_t kind = 0;
        int32_t index = -1;
        friend bool operator==(const Part&, const Part&) = default;
    };

    explicit BrowserDialog(const CRect& size);

    virtual Part HitTest(const CPoint& p) const = 0;

    std::function<void(int)> onSelectFolder;
    std::function<void(int)> onActivateEntry;
    std::function<void(int)> onDeleteEntry;
    std::function<void()> onUp;
    std::function<void()> onClose;
    std::vector<Row> folderRows;
    std::vector<Row> fileRows;
    std::string currentName;
    std::string pathText;
    int32_t selectedFolder = -1;
    bool canGoUp = false;
    bool open = false;
    Part pressedPart;
    bool pressedInside = true;
    double folderScroll = 0;
    double fileScroll = 0;

protected:
    // A row under the pointer, and whether the pointer is on its delete cross.
    struct RowHit {
        int row = -1;
        bool onCross = false;
    };

    void takeRows(std::vector<Row>&& folders, std::vector<Row>&& files, int32_t selected, const std::string& name);
    // Shows the overlay with both columns scrolled to the top, or hides it and forgets the press.
    void showOverlay();
    void hideOverlay();

    RowHit folderRowAt(const BrowserGeometry& g, const CPoint& p) const;
    RowHit fileRowAt(const CRect& fileList, const CPoint& p) const;
    // Scrolls the list under the point by `amount`; false when the point is over neither list.
    bool scrollListAt(const BrowserGeometry& g, const CRect& fileList, const CPoint& p, double amount);
    void showFileRow(const CRect& fileList, int row);

    // The close button, the frame, both column headers and the path text in `pathRect`.
    void drawColumnsFrame(DrawContext& context, const BrowserGeometry& g, const CRect& pathRect, bool closePressed) const;

    bool pressedIs(int32_t kind, int32_t index = -1) const {
        return pressedInside && pressedPart == Part{kind, index};
    }
    // Redraws when the pointer leaves or re-enters the pressed part.
    MouseResult followPress(const CPoint& where);
    // Ends the press; true when it is released over the part it began on, handed back in `taken`.
    bool releasePress(const CPoint& where, Part& taken);
    void forgetPress();

    static void call(const std::function<void()>& f) {
        if (auto copy = f) copy();
    }
    static void callRow(const std::function<void(int)>& f, int32_t row) {
        if (auto copy = f) copy(row);
    }
};

} // namespace kep::vst3::winui
