#pragma once
// Store operations the bridge and the joint store call that the stores are still gaining. Each
// wrapper calls the store's operation when the store type offers it and otherwise does nothing
// (or answers the neutral value), so the bridge builds against the stores as they stand and
// follows them as the operations arrive. Once every store offers them, these become plain calls.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kep::storeops {

// ---------------------------------------------------------------- sampler store

template <class Store>
void reloadThemeIfFileChanged(Store& store) {
    if constexpr (requires { store.reloadThemeIfFileChanged(); }) store.reloadThemeIfFileChanged();
}

template <class Store>
void learnMIDICC(Store& store, int number) {
    if constexpr (requires { store.learnMIDICC(number); }) store.learnMIDICC(number);
}

template <class Store>
bool moveLoadDialogSelection(Store& store, int delta) {
    if constexpr (requires { store.stepLoadDialogSelection(delta); }) {
        return store.stepLoadDialogSelection(delta);
    } else {
        return false;
    }
}

template <class Store>
bool movePresetDialogSelection(Store& store, int delta) {
    if constexpr (requires { store.stepPresetDialogSelection(delta); }) {
        return store.stepPresetDialogSelection(delta);
    } else {
        return false;
    }
}

// The persisted MIDI mappings, when the mapping type can read them.
template <class Mappings, class Defaults>
std::optional<Mappings> loadMIDIMappings(Defaults& defaults) {
    if constexpr (requires { Mappings::load(defaults); }) {
        return Mappings::load(defaults);
    } else {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- sequencer store

template <class Store>
void syncTrackMIDIChannels(Store& store, const std::vector<int64_t>& channels) {
    if constexpr (requires { store.syncTrackMIDIChannels(channels); }) store.syncTrackMIDIChannels(channels);
}

template <class Store>
void copyTrackPatterns(Store& store, int64_t source, int64_t target) {
    if constexpr (requires { store.copyTrackPatterns(source, target); }) store.copyTrackPatterns(source, target);
}

template <class Store>
void clearTrackPatterns(Store& store, int64_t track) {
    if constexpr (requires { store.clearTrackPatterns(track); }) store.clearTrackPatterns(track);
}

template <class Store>
std::optional<std::vector<uint8_t>> trackClipboardPayload(Store& store, int64_t track) {
    if constexpr (requires { store.trackClipboardPayload(track); }) {
        return store.trackClipboardPayload(track);
    } else {
        return std::nullopt;
    }
}

template <class Store>
void pasteTrackClipboardPayload(Store& store, std::span<const uint8_t> text, int64_t track) {
    if constexpr (requires { store.pasteTrackClipboardPayload(text, track); }) {
        store.pasteTrackClipboardPayload(text, track);
    }
}

template <class Store>
void handleIncomingMIDINote(Store& store, int64_t note, bool on) {
    if constexpr (requires { store.handleIncomingMIDINote(note, on); }) store.handleIncomingMIDINote(note, on);
}

template <class Store>
void closeSceneEditor(Store& store) {
    if constexpr (requires { store.closeSceneEditor(); }) {
        store.closeSceneEditor();
    } else {
        store.drumsSceneEditorIndex.set(std::nullopt);
    }
}

} // namespace kep::storeops
