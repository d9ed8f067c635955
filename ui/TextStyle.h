#pragma once
// How a run of text looks.

#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"

namespace kep::ui {

struct TextStyle {
    Font font;
    Color color = Color::black();
    double tracking = 0;         // extra points between characters
    bool tabularDigits = false;  // all digits one width, for numbers that change
    bool underline = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Text made of runs with their own styles, such as a name in one weight and a value in another.
struct TextRun {
    std::string text;
    TextStyle style;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

using RichText = std::vector<TextRun>;

} // namespace kep::ui
