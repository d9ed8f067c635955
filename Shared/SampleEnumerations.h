#pragma once
// The sampler document's string enumerations. Each case has the raw text its JSON form uses; a
// case is built from a raw text only by an exact, case-sensitive match. Toward the engine a case
// travels as its index in declaration order.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kep {

enum class SlotLoopMode { off, forward, alternate };
enum class LfoPhaseMode { trig, free };
enum class LfoTarget { pitch, lpf, loop };
enum class SlotOutput { master, out1, out2, out3, out4, out5 };
enum class SynthVoiceMode { poly, mono };
enum class PresetVoiceMode { multi, single };

// Raw texts of every case, in case order. The functions below read them, so an enumeration without
// its cases does not compile.
template <class E>
struct StringEnumCases;

template <>
struct StringEnumCases<SlotLoopMode> {
    static constexpr std::array<std::string_view, 3> raw{"off", "forward", "alternate"};
};
template <>
struct StringEnumCases<LfoPhaseMode> {
    static constexpr std::array<std::string_view, 2> raw{"trig", "free"};
};
template <>
struct StringEnumCases<LfoTarget> {
    static constexpr std::array<std::string_view, 3> raw{"pitch", "lpf", "loop"};
};
template <>
struct StringEnumCases<SlotOutput> {
    static constexpr std::array<std::string_view, 6> raw{"master", "out_1", "out_2", "out_3", "out_4", "out_5"};
};
template <>
struct StringEnumCases<SynthVoiceMode> {
    static constexpr std::array<std::string_view, 2> raw{"poly", "mono"};
};
template <>
struct StringEnumCases<PresetVoiceMode> {
    static constexpr std::array<std::string_view, 2> raw{"multi", "single"};
};

template <class E>
constexpr size_t caseCount() {
    return StringEnumCases<E>::raw.size();
}

// Every case in order.
template <class E>
constexpr std::array<E, caseCount<E>()> allCases() {
    std::array<E, caseCount<E>()> cases{};
    for (size_t i = 0; i < cases.size(); ++i) cases[i] = static_cast<E>(i);
    return cases;
}

template <class E>
constexpr int caseIndex(E value) {
    return static_cast<int>(value);
}

template <class E>
constexpr std::string_view rawValue(E value) {
    const auto index = static_cast<size_t>(value);
    return index < caseCount<E>() ? StringEnumCases<E>::raw[index] : std::string_view{};
}

template <class E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (size_t i = 0; i < caseCount<E>(); ++i) {
        if (StringEnumCases<E>::raw[i] == raw) return static_cast<E>(i);
    }
    return std::nullopt;
}

} // namespace kep
