#include "engine/PresetBlobLayout.h"

#include <algorithm>
#include <functional>

#include "engine/SequencerDocument.h"
#include "platform/Json.h"
#include "platform/JsonScanner.h"
#include "platform/Text.h"

namespace kep {

namespace {

using Token = platform::JsonScanner::Token;

// The sampler preset's key of each host-visible slot parameter kind (empty for the scene kinds).
constexpr std::array<std::string_view, kSlotParameterKinds> kSlotKeys = {
    "coarse",      "env_attack",  "env_release",   "filter_gain",   "filter_hpf",      "filter_lpf",
    "fine",        "lfo_delay",   "lfo_depth",     "lfo_rate",      "mute",            "octave",
    "output_level", "output_pan", "output_spread", "sample_end_pm", "sample_loop_pm",  "sample_start_pm",
    "",            "",            "",              "",              "",                "",
    "",            "",            "solo"};

int32_t kindOfKey(std::string_view key) {
    for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind)
        if (!kSlotKeys[static_cast<size_t>(kind)].empty() && kSlotKeys[static_cast<size_t>(kind)] == key) return kind;
    return -1;
}

bool isFlagKind(int32_t kind) { return kind == kKindMute || kind == kKindSolo; }

// The values of the default slots, which every slot a document does not state reads as.
SlotParameterValues defaultSlotValues() {
    SlotParameterValues values{};
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SlotSettings defaults = SlotSettings::defaults(slot);
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind)
            if (isSlotSettingKind(kind)) values[static_cast<size_t>(slot)][static_cast<size_t>(kind)] = defaults.valueForKind(kind);
    }
    return values;
}

// A number token as the editors read an integer setting: the parser's own value of its text, taken
// as they take it (an integer, or a floating-point number naming one); nothing for any other (the
// setting then keeps its default). So no form of a number reads otherwise here than there.
std::optional<int64_t> wholeNumber(std::string_view token) {
    const std::optional<nlohmann::json> value = platform::json::parse(token);
    return value ? platform::json::asWholeInteger(*value) : std::nullopt;
}

// A number token as the editors read a format: an integer only.
std::optional<int64_t> integerNumber(std::string_view token) {
    const std::optional<nlohmann::json> value = platform::json::parse(token);
    return value ? platform::json::asInteger(*value) : std::nullopt;
}

// An integer as the engine takes it from a configuration word: saturated, then clamped.
int32_t playedValue(int32_t kind, int64_t value) {
    const SlotParameterRange range = slotParameterRange(kind);
    return static_cast<int32_t>(std::clamp<int64_t>(value, range.min, range.max));
}

std::string valueText(int32_t kind, int32_t value) {
    if (isFlagKind(kind)) return value != 0 ? "true" : "false";
    return std::to_string(value);
}

// The members of an object inserted after its opening brace.
TextEdit insertMembers(size_t at, bool objectEmpty, const std::string& members) {
    return TextEdit{at, 0, objectEmpty ? members : members + ", "};
}

std::string member(std::string_view key, const std::string& value) {
    return "\"" + std::string(key) + "\": " + value;
}

} // namespace

void visitEditedText(std::string_view text, std::vector<TextEdit> edits,
                     const std::function<void(std::string_view)>& piece) {
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) { return a.at < b.at; });
    size_t from = 0;
    for (const TextEdit& edit : edits) {
        if (edit.at > from) piece(text.substr(from, edit.at - from));
        if (!edit.text.empty()) piece(edit.text);
        from = edit.at + edit.length;
    }
    if (from < text.size()) piece(text.substr(from));
}

size_t editedSize(std::string_view text, const std::vector<TextEdit>& edits) {
    size_t size = text.size();
    for (const TextEdit& edit : edits) size = size - edit.length + edit.text.size();
    return size;
}

// One pass of the scanner over the blob, filling in the layout.
class PresetBlobLayout::Reader {
public:
    Reader(std::string_view blob, PresetBlobLayout& layout) : blob_(blob), scanner_(blob), layout_(layout) {}

    std::optional<PresetBlobLayout> read();

private:
    // What the root object holds: a combined document's halves, or a plain sampler preset's slots.
    struct RootRead {
        bool sawSlots = false;
        bool sawKepSample = false;
        bool sawSteps = false;
        bool kepSampleNotObject = false;
        std::optional<int64_t> formatVersion;
    };

    // The members of the object whose brace was just read, one by one: `member` gets each name
    // (nothing for one too long to be ours) and its value's first token, and reads the value.
    template <class Member> bool readMembers(ObjectPlace& object, Member&& member);
    bool readRootMember(const std::optional<std::string>& name, Token first, RootRead& root);
    // A member of the sampler object (the root too, which may be a plain sampler preset).
    bool readSamplerMember(const std::optional<std::string>& name, Token first, SamplerPlace& sampler,
                           RootRead& root);
    bool readSlots(SamplerPlace& sampler);
    bool readSlot(SlotPlace& slot, size_t index, SlotParameterValues& values);
    bool readSteps(StepsPlace& steps);

    bool skip(Token first) { return scanner_.skipValue(first) != Token::error; }
    Span valueSpan(Token first) {
        const size_t begin = scanner_.tokenBegin();
        if (!skip(first)) return Span{begin, std::string_view::npos};
        return Span{begin, scanner_.tokenEnd()};
    }

    std::string_view blob_;
    platform::JsonScanner scanner_;
    PresetBlobLayout& layout_;
    SamplerPlace root_;
    SamplerPlace kepSample_;
};

std::optional<PresetBlobLayout> PresetBlobLayout::read(std::string_view blob) {
    PresetBlobLayout layout;
    Reader reader(blob, layout);
    return reader.read();
}

PresetBlobLayout::SamplerPlace::SamplerPlace() : values(defaultSlotValues()) {}

template <class Member> bool PresetBlobLayout::Reader::readMembers(ObjectPlace& object, Member&& member) {
    object = ObjectPlace{scanner_.tokenEnd(), true};
    for (;;) {
        const Token token = scanner_.next();
        if (token == Token::objectEnd) return true;
        if (token != Token::key) return false;
        object.empty = false;
        const std::optional<std::string> name = scanner_.decodedString();
        const Token first = scanner_.next();
        if (first == Token::error || !member(name, first)) return false;
    }
}

std::optional<PresetBlobLayout> PresetBlobLayout::Reader::read() {
    if (scanner_.next() != Token::objectBegin) return std::nullopt;
    RootRead root;
    root_.present = true;
    const bool read = readMembers(root_.object, [&](const std::optional<std::string>& name, Token first) {
        return readRootMember(name, first, root);
    });
    if (!read || scanner_.next() != Token::end) return std::nullopt;

    if (root.sawKepSample || root.sawSteps) {
        // A newer format is the newer editor's to read.
        if (root.formatVersion && *root.formatVersion > 1) return std::nullopt;
        if (root.kepSampleNotObject) return std::nullopt;
        if (root.sawKepSample) layout_.sampler_ = std::move(kepSample_);
    } else if (root.sawSlots) {
        layout_.sampler_ = std::move(root_);
    } else {
        return std::nullopt;
    }
    if (layout_.sampler_.present && !layout_.sampler_.versionReadable) return std::nullopt;

    if (layout_.steps_.present) {
        const Span value = layout_.steps_.value;
        SequencerDocument document;
        std::string unsupported;
        const int32_t outcome = readSequencerDocument(reinterpret_cast<const uint8_t*>(blob_.data() + value.begin),
                                                      value.end - value.begin, document, &unsupported);
        if (outcome == kDocumentUnsupportedVersion) return std::nullopt;
        // A sequencer half that does not read has no scene to keep: the slots still fold.
        if (outcome == kDocumentRead) layout_.scenes_ = std::make_unique<SceneLaunchSet>(buildSceneLaunchSet(document));
    }
    return std::move(layout_);
}

bool PresetBlobLayout::Reader::readRootMember(const std::optional<std::string>& name, Token first, RootRead& root) {
    if (name == "kep_sample") {
        root.sawKepSample = true;
        root.kepSampleNotObject = first != Token::objectBegin;
        if (root.kepSampleNotObject) return skip(first);
        kepSample_ = SamplerPlace{};
        kepSample_.present = true;
        RootRead inner;
        return readMembers(kepSample_.object, [&](const std::optional<std::string>& member, Token value) {
            return readSamplerMember(member, value, kepSample_, inner);
        });
    }
    if (name == "kep_steps") {
        root.sawSteps = true;
        StepsPlace& steps = layout_.steps_;
        steps = StepsPlace{};
        steps.present = true;
        steps.value.begin = scanner_.tokenBegin();
        if (first != Token::objectBegin) {
            steps.value.end = valueSpan(first).end;
            return steps.value.end != std::string_view::npos;
        }
        steps.isObject = true;
        if (!readSteps(steps)) return false;
        steps.value.end = scanner_.tokenEnd();
        return true;
    }
    if (name == "format_version") {
        // Only an integer names a format; anything else reads as the first.
        root.formatVersion.reset();
        if (first == Token::number) root.formatVersion = integerNumber(scanner_.tokenText());
        return skip(first);
    }
    return readSamplerMember(name, first, root_, root);
}

bool PresetBlobLayout::Reader::readSamplerMember(const std::optional<std::string>& name, Token first,
                                                 SamplerPlace& sampler, RootRead& root) {
    if (name == "version") {
        // A version text other than the first format's is a newer editor's; null or "" is the first.
        if (first == Token::string) {
            const std::optional<std::string> version = scanner_.decodedString();
            sampler.versionReadable = version && (version->empty() || platform::asciiLowercased(*version) == "v1");
        } else {
            sampler.versionReadable = scanner_.tokenText() == "null";
        }
        return skip(first);
    }
    if (name == "slots") {
        root.sawSlots = true;
        // The last "slots" counts: it starts again from the default slots.
        sampler.values = defaultSlotValues();
        sampler.slotPlaces = {};
        if (first != Token::arrayBegin) {
            sampler.slots = SamplerPlace::Slots::other;
            sampler.slotsValue = valueSpan(first);
            return sampler.slotsValue.end != std::string_view::npos;
        }
        sampler.slots = SamplerPlace::Slots::array;
        return readSlots(sampler);
    }
    return skip(first);
}

bool PresetBlobLayout::Reader::readSlots(SamplerPlace& sampler) {
    sampler.elements = 0;
    for (;;) {
        const Token first = scanner_.next();
        if (first == Token::arrayEnd) {
            sampler.arrayClose = scanner_.tokenBegin();
            return true;
        }
        if (first == Token::error || first == Token::end) return false;
        const size_t index = sampler.elements++;
        // The editors read the first six slots only.
        if (index >= static_cast<size_t>(kSlotCount)) {
            if (!skip(first)) return false;
            continue;
        }
        SlotPlace& slot = sampler.slotPlaces[index];
        if (first == Token::objectBegin) {
            slot.kind = SlotPlace::Kind::object;
            if (!readSlot(slot, index, sampler.values)) return false;
            continue;
        }
        // An element that is no object reads as the default slot of its place.
        slot.kind = SlotPlace::Kind::other;
        slot.element = valueSpan(first);
        if (slot.element.end == std::string_view::npos) return false;
    }
}

bool PresetBlobLayout::Reader::readSlot(SlotPlace& slot, size_t index, SlotParameterValues& values) {
    return readMembers(slot.object, [&](const std::optional<std::string>& name, Token first) {
        const int32_t kind = name ? kindOfKey(*name) : -1;
        if (kind < 0) return skip(first);
        const std::string_view text = scanner_.tokenText();
        const Span span = valueSpan(first);
        if (span.end == std::string_view::npos) return false;
        slot.values[static_cast<size_t>(kind)].push_back(span);
        // The last occurrence of a key is the one read; a value of another kind leaves the default.
        int32_t& value = values[index][static_cast<size_t>(kind)];
        value = SlotSettings::defaults(static_cast<int32_t>(index)).valueForKind(kind);
        if (isFlagKind(kind)) {
            if (first == Token::literal && text != "null") value = text == "true" ? 1 : 0;
        } else if (first == Token::number) {
            if (const std::optional<int64_t> number = wholeNumber(text)) value = playedValue(kind, *number);
        }
        return true;
    });
}

bool PresetBlobLayout::Reader::readSteps(StepsPlace& steps) {
    return readMembers(steps.object, [&](const std::optional<std::string>& name, Token first) {
        const Span span = valueSpan(first);
        if (span.end == std::string_view::npos) return false;
        if (name == "current_scene_index") steps.sceneSnake.push_back(span);
        if (name == "currentSceneIndex") steps.sceneCamel.push_back(span);
        return true;
    });
}

PresetBlobLayout::PresetBlobLayout() = default;
PresetBlobLayout::PresetBlobLayout(PresetBlobLayout&&) noexcept = default;
PresetBlobLayout& PresetBlobLayout::operator=(PresetBlobLayout&&) noexcept = default;
PresetBlobLayout::~PresetBlobLayout() = default;

std::string PresetBlobLayout::slotObjectText(int32_t slot, const std::vector<std::pair<int32_t, int32_t>>& changes) {
    // A slot the document does not state reads as the default slot of its place, whose channel
    // and key follow the place: a new object says so, or it would read as the first slot's.
    const SlotSettings defaults = SlotSettings::defaults(slot);
    std::string text = "{" + member("channel", std::to_string(defaults.channel)) + ", " +
                       member("key", std::to_string(defaults.key));
    for (const auto& [kind, value] : changes)
        text += ", " + member(kSlotKeys[static_cast<size_t>(kind)], valueText(kind, value));
    return text + "}";
}

std::vector<TextEdit> PresetBlobLayout::edits(const SlotParameterValues& values, int32_t scene) const {
    std::vector<TextEdit> edits;
    if (sampler_.present) {
        std::array<std::vector<std::pair<int32_t, int32_t>>, kSlotCount> changes;
        int32_t lastChanged = -1;
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind) {
                if (!isSlotSettingKind(kind)) continue;
                const int32_t value = values[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
                if (value == sampler_.values[static_cast<size_t>(slot)][static_cast<size_t>(kind)]) continue;
                changes[static_cast<size_t>(slot)].emplace_back(kind, value);
                lastChanged = slot;
            }
        }
        if (lastChanged >= 0 && sampler_.slots != SamplerPlace::Slots::array) {
            // No slots array to edit: one of the slots up to the last changed one takes its place.
            std::string array = "[";
            for (int32_t slot = 0; slot <= lastChanged; ++slot)
                array += (slot > 0 ? ", " : "") + slotObjectText(slot, changes[static_cast<size_t>(slot)]);
            array += "]";
            if (sampler_.slots == SamplerPlace::Slots::other) {
                edits.push_back({sampler_.slotsValue.begin, sampler_.slotsValue.end - sampler_.slotsValue.begin, array});
            } else {
                edits.push_back(insertMembers(sampler_.object.open, sampler_.object.empty, member("slots", array)));
            }
        } else if (lastChanged >= 0) {
            std::string appended;
            for (int32_t slot = 0; slot <= lastChanged; ++slot) {
                const auto& slotChanges = changes[static_cast<size_t>(slot)];
                if (static_cast<size_t>(slot) >= sampler_.elements) {
                    // Slots past the array's end are appended, with those before them.
                    appended += (slot > 0 ? ", " : "") + slotObjectText(slot, slotChanges);
                    continue;
                }
                if (slotChanges.empty()) continue;
                const SlotPlace& place = sampler_.slotPlaces[static_cast<size_t>(slot)];
                if (place.kind == SlotPlace::Kind::other) {
                    edits.push_back({place.element.begin, place.element.end - place.element.begin,
                                     slotObjectText(slot, slotChanges)});
                    continue;
                }
                std::string inserted;
                for (const auto& [kind, value] : slotChanges) {
                    const std::vector<Span>& spans = place.values[static_cast<size_t>(kind)];
                    // Every occurrence of the key says it, whichever a reader takes.
                    for (const Span& span : spans) edits.push_back({span.begin, span.end - span.begin, valueText(kind, value)});
                    if (spans.empty())
                        inserted += (inserted.empty() ? "" : ", ") +
                                    member(kSlotKeys[static_cast<size_t>(kind)], valueText(kind, value));
                }
                if (!inserted.empty()) edits.push_back(insertMembers(place.object.open, place.object.empty, inserted));
            }
            if (!appended.empty()) edits.push_back({sampler_.arrayClose, 0, appended});
        }
    }
    if (scene >= 0 && scene < 8 && scenes_ && steps_.isObject && scene != scenes_->currentScene) {
        const std::vector<Span>& spans = !steps_.sceneSnake.empty() ? steps_.sceneSnake : steps_.sceneCamel;
        for (const Span& span : spans) edits.push_back({span.begin, span.end - span.begin, std::to_string(scene)});
        if (spans.empty())
            edits.push_back(insertMembers(steps_.object.open, steps_.object.empty,
                                          member("current_scene_index", std::to_string(scene))));
    }
    return edits;
}

} // namespace kep
