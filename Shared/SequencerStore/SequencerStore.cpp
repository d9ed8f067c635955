/*
 * Builds and tears down the store, wraps callbacks weakly, and loads the stored default preset. It
 * also clamps the active track and keeps the arm timeouts and the modal bookkeeping. The
 * constructor subscribes to the arm flags and the modal before anything is published. It then
 * adopts the start document and seeds the undo history with the normalised document before
 * publishing it, the scene and the pattern indices. Preferences and the MIDI-fed notes pool come
 * last.
 */
#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/PresetParser.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace kep {

SequencerStore::SequencerStore(platform::RunLoop& runLoop, Preset startDocument, platform::UserDefaults* defaults,
                               std::optional<SequencerPresetFiles> files)
    : runLoop_(runLoop),
      defaults_(defaults),
      files_(files ? std::move(*files) : SequencerPresetFiles()),
      lifetime_(std::make_shared<SequencerStore*>(this))
{
    // Whoever writes these, the timeouts and the modal bookkeeping follow.
    subscriptions_.push_back(patternCopyToActive.observe([this](bool) { restartPatternArmTimeout(); }));
    subscriptions_.push_back(patternSwapWithActive.observe([this](bool) { restartPatternArmTimeout(); }));
    subscriptions_.push_back(sceneCopyToActive.observe([this](bool) { restartSceneArmTimeout(); }));
    subscriptions_.push_back(sceneSwapWithActive.observe([this](bool) { restartSceneArmTimeout(); }));
    subscriptions_.push_back(activeModal.observe([this](const std::optional<KepModal>& modal) {
        // The observer receives only the new value, so the replaced one is kept in
        // lastActiveModal_ and handed on.
        const std::optional<KepModal> previous = std::exchange(lastActiveModal_, modal);
        activeModalDidSet(previous);
    }));

    // A readable stored default replaces the start document before normalisation, so it also
    // becomes the history's first snapshot.
    loadStoredDefaultPreset(startDocument);
    Adoption adoption = normalizedForAdoption(std::move(startDocument), true);
    history_ = UndoHistory::startingWith(adoption.document);
    preset.set(std::move(adoption.document));
    activeSceneIndex.set(adoption.sceneIndex);
    if (adoption.trackPatternIndices)
        applyTrackPatternIndices(adoption.trackPatternIndices);
    loadUserPreferences();
    syncNotesPoolFromMIDIInput();
}

SequencerStore::~SequencerStore()
{
    // Dropping the token first makes any timer callback that still fires find no store.
    lifetime_.reset();
    hostedPlayheadTimer_.cancel();
    patternArmTimeoutTimer_.cancel();
    sceneArmTimeoutTimer_.cancel();
}

std::function<void()> SequencerStore::weakly(std::function<void(SequencerStore&)> action) const
{
    // The closure holds only a weak pointer; once lifetime_ is reset, calling it does nothing.
    return [weak = std::weak_ptr<SequencerStore*>(lifetime_), action = std::move(action)] {
        if (auto alive = weak.lock())
            action(**alive);
    };
}

std::function<void(const std::string&)> SequencerStore::weaklyWithText(
    std::function<void(SequencerStore&, const std::string&)> action) const
{
    return [weak = std::weak_ptr<SequencerStore*>(lifetime_), action = std::move(action)](const std::string& text) {
        if (auto alive = weak.lock())
            action(**alive, text);
    };
}

void SequencerStore::loadStoredDefaultPreset(Preset& document) const
{
    // Any failure keeps the document passed in, silently.
    const auto bytes = files_.readStoredFile("Default", SequencerFileKind::presets);
    if (!bytes)
        return;
    // document is assigned only after parse returns, so a throw leaves the passed document
    // unchanged.
    try {
        document = PresetParser::parse(std::span<const uint8_t>(*bytes));
    } catch (const std::exception&) {
    }
}

int64_t SequencerStore::effectiveTrackCount() const
{
    // Tracks beyond kTrackLimit are ignored: nine tracks count as six.
    return std::min<int64_t>(static_cast<int64_t>(preset().tracks.size()), kTrackLimit);
}

void SequencerStore::clampActiveTrackIndex()
{
    const int64_t count = effectiveTrackCount();
    // With no tracks the index is pinned to 0, since the clamp below needs a range of at least one
    // track.
    if (count == 0) {
        activeTrackIndex.set(0);
        return;
    }
    // e.g. index 7 with six tracks becomes 5.
    activeTrackIndex.set(std::clamp<int64_t>(activeTrackIndex(), 0, count - 1));
}

void SequencerStore::restartPatternArmTimeout()
{
    patternArmTimeoutTimer_.cancel();
    // The running timeout is cancelled on every write; a new one starts only while either flag of
    // the pair is armed.
    if (!patternCopyToActive() && !patternSwapWithActive())
        return;
    patternArmTimeoutTimer_ = runLoop_.scheduleOnce(kArmTimeoutSeconds, weakly([](SequencerStore& store) {
        // These writes notify again and land in the early return above, so no timeout is left
        // behind.
        store.patternCopyToActive.set(false);
        store.patternSwapWithActive.set(false);
    }));
}

void SequencerStore::restartSceneArmTimeout()
{
    sceneArmTimeoutTimer_.cancel();
    if (!sceneCopyToActive() && !sceneSwapWithActive())
        return;
    sceneArmTimeoutTimer_ = runLoop_.scheduleOnce(kArmTimeoutSeconds, weakly([](SequencerStore& store) {
        store.sceneCopyToActive.set(false);
        store.sceneSwapWithActive.set(false);
    }));
}

void SequencerStore::activeModalDidSet(std::optional<KepModal> previous)
{
    // A stay in the 303 generator's dialog is one undo step, opened and closed with the modal.
    const bool was303 = previous == KepModal::patternGenerator303;
    const bool is303 = activeModal() == KepModal::patternGenerator303;
    // Leaving the 303 dialog stops any audition note, then commits the session; entering it opens
    // one; changes between other modals touch neither.
    if (was303 && !is303) {
        stop303Audition();
        commit303UndoSession();
    } else if (!was303 && is303) {
        open303UndoSession();
    }
    // Closing all modals also dismisses an open dropdown.
    if (!activeModal())
        dropdown.set(std::nullopt);
}

} // namespace kep
