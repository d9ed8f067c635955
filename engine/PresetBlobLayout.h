#pragma once
// Where a preset blob states the settings a host can see, and what it states of them, read in one
// pass over its text without parsing its samples: each slot's parameter values as the editors read
// them and the engine plays them, the sequencer half's current scene, and the places to write
// others. A save that folds what plays into the stored document edits only there, so every other
// byte stays as it came.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SlotSettings.h"

namespace kep {

struct SceneLaunchSet;

// Replace length bytes at `at` with text (an insertion when length is 0).
struct TextEdit {
    size_t at = 0;
    size_t length = 0;
    std::string text;
};

// Hands over the text with the edits made, in order, a piece at a time: the runs the edits leave
// where they stand in text (a blob runs to megabytes), the edits' own texts between them. Edits
// must not overlap.
void visitEditedText(std::string_view text, std::vector<TextEdit> edits,
                     const std::function<void(std::string_view)>& piece);
// The length of the text with the edits made.
size_t editedSize(std::string_view text, const std::vector<TextEdit>& edits);

using SlotParameterValues = std::array<std::array<int32_t, kSlotParameterKinds>, kSlotCount>;

class PresetBlobLayout {
public:
    // Nothing for a blob the editors do not read as a preset document: no JSON object, neither a
    // combined document nor a sampler preset, a newer format, a sampler half of another version
    // or not an object, a sequencer half of a newer version.
    static std::optional<PresetBlobLayout> read(std::string_view blob);

    PresetBlobLayout(PresetBlobLayout&&) noexcept;
    PresetBlobLayout& operator=(PresetBlobLayout&&) noexcept;
    ~PresetBlobLayout();

    // Whether the blob has a sampler preset whose slots can hold values.
    bool hasSlots() const { return sampler_.present; }
    // What the document gives for each slot parameter, as the engine plays it (clamped).
    const SlotParameterValues& slotValues() const { return sampler_.values; }
    // The scenes of the sequencer half; null without one that reads.
    const SceneLaunchSet* scenes() const { return scenes_.get(); }

    // The edits that make the blob hold these slot values (where they differ from what it holds)
    // and, with a scene of 0..7 other than its own, that current scene. None when it holds them.
    std::vector<TextEdit> edits(const SlotParameterValues& values, int32_t scene) const;

private:
    PresetBlobLayout();

    struct Span {
        size_t begin = 0;
        size_t end = 0;
    };
    // An object that takes new members right after its opening brace.
    struct ObjectPlace {
        size_t open = 0;  // just past '{'
        bool empty = true;
    };
    struct SlotPlace {
        enum class Kind : uint8_t { object, other, missing };
        Kind kind = Kind::missing;
        ObjectPlace object;
        Span element;  // the whole element, for one that is no object
        // Where each kind's key holds its value: every occurrence, the last one counting.
        std::array<std::vector<Span>, kSlotParameterKinds> values;
    };
    struct SamplerPlace {
        SamplerPlace();
        bool present = false;
        SlotParameterValues values;  // as read; the default slots' until slots are read
        ObjectPlace object;
        enum class Slots : uint8_t { absent, array, other } slots = Slots::absent;
        Span slotsValue;        // a "slots" value that is no array
        size_t arrayClose = 0;  // the slots array's ']'
        size_t elements = 0;
        std::array<SlotPlace, kSlotCount> slotPlaces;
        bool versionReadable = true;
    };
    struct StepsPlace {
        bool present = false;
        bool isObject = false;
        Span value;
        ObjectPlace object;
        std::vector<Span> sceneSnake;  // "current_scene_index"
        std::vector<Span> sceneCamel;  // "currentSceneIndex", read when the other is absent
    };

    class Reader;

    static std::string slotObjectText(int32_t slot, const std::vector<std::pair<int32_t, int32_t>>& changes);

    SamplerPlace sampler_;
    StepsPlace steps_;
    std::unique_ptr<SceneLaunchSet> scenes_;
};

} // namespace kep
