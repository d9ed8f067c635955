/*
 * Parses a plain-text score, one entry per line, into notes, parameter changes, key presses,
 * controller changes and editor actions, and reports how long the score lasts. Each line's first
 * word chooses the kind. The remaining words are checked for count, number format, range and
 * wholeness, and any failure throws a HostError that names the line. Text from '#' on is ignored
 * and blank lines are skipped. Every list except the notes is then stably sorted by time, so
 * entries at the same time keep the order they were written in.
 */
#include "tools/Score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/HostError.h"
#include "vst3/support/KeyCodes.h"
#include "vst3/support/StringConvert.h"

namespace kep {

namespace {

// Upper bound for every time in the score: one hour in seconds.
constexpr double kMaxSeconds = 3600;
constexpr double kScoreMaxPixel = 32767;  // X11's window coordinates
// Largest wheel turn in notches, in either direction.
constexpr double kMaxWheelSteps = 1000;
// Timeout used by sync and wait when the line gives none.
constexpr double kDefaultWaitSeconds = 30;

// Splits on spaces, tabs and carriage returns, so files with CRLF line ends read the same, and
// runs of separators give no empty words: "note  1\t2\r" gives note, 1 and 2.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) result.push_back(line.substr(i, j - i));
        i = j;
    }
    return result;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // tolower gets an unsigned char because a negative char value is undefined for it.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads "a", "Escape", "Shift+Up", "Ctrl++" into the key; answers why it cannot, else empty.
std::string readKey(std::string_view text, ScoreKey& key) {
    // Modifier and key names match in any case. A one-character key keeps its case and goes to
    // key, while a named key goes to keyCode.
    static const std::map<std::string, vst3::int16, std::less<>> modifiers = {
        {"shift", vst3::kShiftKey}, {"ctrl", vst3::kControlKey}, {"control", vst3::kControlKey},
        {"alt", vst3::kAlternateKey}};
    static const std::map<std::string, vst3::int16, std::less<>> names = {
        {"escape", vst3::KEY_ESCAPE}, {"esc", vst3::KEY_ESCAPE},     {"return", vst3::KEY_RETURN},
        {"enter", vst3::KEY_ENTER},   {"tab", vst3::KEY_TAB},        {"backspace", vst3::KEY_BACK},
        {"delete", vst3::KEY_DELETE}, {"insert", vst3::KEY_INSERT},  {"space", vst3::KEY_SPACE},
        {"home", vst3::KEY_HOME},     {"end", vst3::KEY_END},        {"pageup", vst3::KEY_PAGEUP},
        {"pagedown", vst3::KEY_PAGEDOWN}, {"up", vst3::KEY_UP},      {"down", vst3::KEY_DOWN},
        {"left", vst3::KEY_LEFT},     {"right", vst3::KEY_RIGHT}};
    std::string_view rest = text;
    // A '+' joins a modifier to what follows; a lone '+' at the end is the key itself.
    for (size_t plus = rest.find('+', 1); plus != std::string_view::npos && plus + 1 < rest.size();
         plus = rest.find('+', 1)) {
        const auto modifier = modifiers.find(lowered(rest.substr(0, plus)));
        if (modifier == modifiers.end()) return "unknown modifier \"" + std::string(rest.substr(0, plus)) + "\"";
        // Modifiers are ORed in, so repeating one is harmless.
        key.modifiers = static_cast<vst3::int16>(key.modifiers | modifier->second);
        rest = rest.substr(plus + 1);
    }
    const std::u16string units = vst3::toUtf16(rest);
    // One UTF-16 unit is a character key; a character that needs two units falls through to the
    // name lookup and is refused there.
    if (units.size() == 1) {
        key.key = units[0];
        return {};
    }
    const auto name = names.find(lowered(rest));
    if (name == names.end()) return "unknown key \"" + std::string(rest) + "\"";
    key.keyCode = name->second;
    // Space is the only named key that also carries its character.
    if (key.keyCode == vst3::KEY_SPACE) key.key = u' ';
    return {};
}

} // namespace

Score Score::parse(std::string_view text) {
    Score score;
    int lineNumber = 0;
    size_t start = 0;
    // Using <= together with the break below still reads a last line that has no newline. Text
    // ending in a newline yields a final empty line, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Text from '#' on is dropped before splitting, so a line holding only a comment counts as
        // blank.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Errors carry the line number counted from 1 over every line, blank and comment lines
        // included.
        auto fail = [&](const std::string& why) -> HostError {
            return HostError("score line " + std::to_string(lineNumber) + ": " + why);
        };
        // The whole word must parse as a finite double inside the inclusive range. "1.5x", "inf",
        // "nan" and "+1" are all refused, since from_chars accepts no leading '+'.
        auto number = [&](size_t index, double low, double high, const char* what) {
            if (index >= w.size()) throw fail(std::string("missing ") + what);
            double value = 0;
            const auto r = std::from_chars(w[index].data(), w[index].data() + w[index].size(), value);
            if (r.ec != std::errc() || r.ptr != w[index].data() + w[index].size() || !std::isfinite(value)) {
                throw fail(std::string(what) + " is not a number: " + std::string(w[index]));
            }
            if (value < low || value > high) {
                throw fail(std::string(what) + " is out of range: " + std::string(w[index]));
            }
            return value;
        };
        auto expectCount = [&](size_t low, size_t high) {
            if (w.size() < low || w.size() > high) throw fail("wrong number of values for \"" + std::string(w[0]) + "\"");
        };
        // Window pixels: whole numbers from 0 to kScoreMaxPixel.
        auto pixel = [&](size_t index, const char* what) {
            const double value = number(index, 0, kScoreMaxPixel, what);
            if (value != std::floor(value)) throw fail(std::string(what) + " must be a whole number");
            return static_cast<int>(value);
        };
        const std::string_view kind = w[0];
        if (kind == "length") {
            expectCount(2, 2);
            score.length = number(1, 0, kMaxSeconds, "length");
        } else if (kind == "tempo") {
            expectCount(2, 2);
            score.tempo = number(1, 1, 999, "tempo");
        } else if (kind == "play") {
            expectCount(1, 1);
            score.playing = true;
        } else if (kind == "note") {
            // note start duration pitch [velocity [channel]]: pitch is a whole number 0..127,
            // velocity 0..1 and channel a whole number 0..15. Values left out keep the ScoreNote
            // defaults.
            expectCount(4, 6);
            ScoreNote note;
            note.start = number(1, 0, kMaxSeconds, "start");
            note.duration = number(2, 0, kMaxSeconds, "duration");
            const double pitch = number(3, 0, 127, "pitch");
            if (pitch != std::floor(pitch)) throw fail("pitch must be a whole number");
            note.pitch = static_cast<int>(pitch);
            if (w.size() > 4) note.velocity = static_cast<float>(number(4, 0, 1, "velocity"));
            if (w.size() > 5) {
                const double channel = number(5, 0, 15, "channel");
                if (channel != std::floor(channel)) throw fail("channel must be a whole number");
                note.channel = static_cast<int>(channel);
            }
            score.notes.push_back(note);
        } else if (kind == "param") {
            expectCount(4, 4);
            ScoreParam param;
            param.time = number(1, 0, kMaxSeconds, "time");
            // 4294967295 is the largest 32-bit unsigned value, so any whole id in range fits
            // ParamID.
            const double id = number(2, 0, 4294967295.0, "parameter id");
            if (id != std::floor(id)) throw fail("parameter id must be a whole number");
            param.id = static_cast<vst3::ParamID>(id);
            param.value = number(3, 0, 1, "value");
            param.line = lineNumber;
            score.params.push_back(param);
        } else if (kind == "key") {
            expectCount(3, 3);
            ScoreKey key;
            key.time = number(1, 0, kMaxSeconds, "time");
            if (const std::string why = readKey(w[2], key); !why.empty()) throw fail(why);
            key.line = lineNumber;
            score.keys.push_back(key);
        } else if (kind == "cc") {
            // cc time controller value [channel]: controller is a whole number 0..129 and value is
            // 0..1.
            expectCount(4, 5);
            ScoreController cc;
            cc.time = number(1, 0, kMaxSeconds, "time");
            const double controller = number(2, 0, 129, "controller");
            if (controller != std::floor(controller)) throw fail("controller must be a whole number");
            cc.controller = static_cast<int>(controller);
            cc.value = number(3, 0, 1, "value");
            if (w.size() > 4) {
                const double channel = number(4, 0, 15, "channel");
                if (channel != std::floor(channel)) throw fail("channel must be a whole number");
                cc.channel = static_cast<int>(channel);
            }
            cc.line = lineNumber;
            score.controllers.push_back(cc);
        } else if (kind == "click" || kind == "doubleclick" || kind == "drag") {
            const bool drag = kind == "drag";
            if (drag) expectCount(6, 7);
            else expectCount(4, 4);
            ScoreUi ui;
            ui.kind = drag ? ScoreUi::Kind::drag : kind == "click" ? ScoreUi::Kind::click : ScoreUi::Kind::doubleClick;
            ui.time = number(1, 0, kMaxSeconds, "time");
            ui.x1 = pixel(2, "x");
            ui.y1 = pixel(3, "y");
            // A click or double click ends where it starts, so x2 and y2 are set for every kind.
            ui.x2 = ui.x1;
            ui.y2 = ui.y1;
            if (drag) {
                ui.x2 = pixel(4, "x");
                ui.y2 = pixel(5, "y");
                // Only a drag takes an optional time in seconds, from 0 to 60; end() adds it to
                // the drag's start.
                if (w.size() > 6) ui.seconds = number(6, 0, 60, "seconds");
            }
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "resize") {
            expectCount(4, 4);
            auto side = [&](size_t index, const char* what) {
                const double value = number(index, 1, kScoreMaxPixel, what);
                if (value != std::floor(value)) throw fail(std::string(what) + " must be a whole number");
                return static_cast<int>(value);
            };
            ScoreUi ui;
            ui.kind = ScoreUi::Kind::resize;
            ui.time = number(1, 0, kMaxSeconds, "time");
            // A resize keeps the width in x1 and the height in y1, each at least 1.
            ui.x1 = side(2, "width");
            ui.y1 = side(3, "height");
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "wheel") {
            expectCount(5, 6);
            ScoreUi ui;
            ui.kind = ScoreUi::Kind::wheel;
            ui.time = number(1, 0, kMaxSeconds, "time");
            ui.x1 = pixel(2, "x");
            ui.y1 = pixel(3, "y");
            const double steps = number(4, -kMaxWheelSteps, kMaxWheelSteps, "steps");
            // Zero is refused, so every wheel entry turns at least one notch.
            if (steps != std::floor(steps) || steps == 0) throw fail("steps must be a whole number other than 0");
            ui.steps = static_cast<int>(steps);
            if (w.size() > 5) {
                // An optional sixth word must be "shift", in any case.
                if (lowered(w[5]) != "shift") throw fail("expected \"shift\" after the steps, not \"" + std::string(w[5]) + "\"");
                ui.shift = true;
            }
            ui.x2 = ui.x1;
            ui.y2 = ui.y1;
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "geometry" || kind == "reopen" || kind == "values") {
            expectCount(2, 2);
            ScoreUi ui;
            ui.kind = kind == "reopen"   ? ScoreUi::Kind::reopen
                      : kind == "values" ? ScoreUi::Kind::values
                                         : ScoreUi::Kind::geometry;
            ui.time = number(1, 0, kMaxSeconds, "time");
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "sync") {
            expectCount(2, 3);
            ScoreUi ui;
            ui.kind = ScoreUi::Kind::sync;
            ui.time = number(1, 0, kMaxSeconds, "time");
            // A sync waits 30 seconds unless a positive limit is given.
            ui.seconds = kDefaultWaitSeconds;
            if (w.size() > 2) {
                ui.seconds = number(2, 0, kMaxSeconds, "seconds");
                if (ui.seconds <= 0) throw fail("seconds must be more than 0");
            }
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "restore") {
            expectCount(3, 4);
            ScoreUi ui;
            ui.kind = ScoreUi::Kind::restore;
            ui.time = number(1, 0, kMaxSeconds, "time");
            ui.file = std::string(w[2]);
            if (w.size() > 3) ui.saveFile = std::string(w[3]);
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "wait") {
            // "not" before the colour waits for the pixel to leave it instead.
            const bool other = w.size() > 4 && w[4] == "not";
            // Every index after "not" moves by one. "wait 2 10 20 not 00FF00 5" sets at to 5 and
            // has seven words, so the colour is 0x00FF00 and the limit is 5 seconds.
            const size_t at = other ? 5 : 4;
            expectCount(at + 1, at + 2);
            ScoreUi ui;
            ui.kind = ScoreUi::Kind::wait;
            ui.time = number(1, 0, kMaxSeconds, "time");
            ui.x1 = pixel(2, "x");
            ui.y1 = pixel(3, "y");
            const std::string_view hex = w[at];
            uint32_t colour = 0;
            const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), colour, 16);
            // Exactly six hex digits are required. from_chars takes no "0x" prefix, and the size
            // check refuses shorter or longer words.
            if (hex.size() != 6 || r.ec != std::errc() || r.ptr != hex.data() + hex.size()) {
                throw fail("colour must be six hex digits RRGGBB, not \"" + std::string(hex) + "\"");
            }
            ui.colour = colour;
            ui.otherColour = other;
            ui.seconds = kDefaultWaitSeconds;
            if (w.size() > at + 1) {
                ui.seconds = number(at + 1, 0, kMaxSeconds, "seconds");
                if (ui.seconds <= 0) throw fail("seconds must be more than 0");
            }
            ui.x2 = ui.x1;
            ui.y2 = ui.y1;
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else if (kind == "screenshot" || kind == "save") {
            expectCount(3, 3);
            ScoreUi ui;
            ui.kind = kind == "save" ? ScoreUi::Kind::save : ScoreUi::Kind::screenshot;
            ui.time = number(1, 0, kMaxSeconds, "time");
            ui.file = std::string(w[2]);
            ui.line = lineNumber;
            score.ui.push_back(ui);
        } else {
            throw fail("unknown entry \"" + std::string(kind) + "\"");
        }
        if (end == text.size()) break;
    }
    // Notes are left in file order; the other lists are stable-sorted by time.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(score.params.begin(), score.params.end(), byTime);
    std::stable_sort(score.keys.begin(), score.keys.end(), byTime);
    std::stable_sort(score.controllers.begin(), score.controllers.end(), byTime);
    std::stable_sort(score.ui.begin(), score.ui.end(), byTime);
    return score;
}

Score Score::load(const std::filesystem::path& file) {
    // Binary mode reads the bytes as stored, so carriage returns reach parse, where words drops
    // them.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError("cannot read the score " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    // The whole file is read before the limit of 1 << 24 bytes (16 MiB) is checked.
    if (text.str().size() > (1u << 24)) throw HostError("the score " + file.string() + " is too large");
    return parse(text.str());
}

double Score::end() const {
    // The score lasts at least length, and longer if any entry ends later: length 5 with a note at
    // 4 lasting 3 gives 7.
    double result = length;
    for (const auto& note : notes) result = std::max(result, note.start + note.duration);
    for (const auto& param : params) result = std::max(result, param.time);
    for (const auto& key : keys) result = std::max(result, key.time);
    for (const auto& cc : controllers) result = std::max(result, cc.time);
    // A drag ends after its seconds; every other UI entry ends at its time.
    for (const auto& u : ui) result = std::max(result, u.time + (u.kind == ScoreUi::Kind::drag ? u.seconds : 0));
    return result;
}

} // namespace kep
