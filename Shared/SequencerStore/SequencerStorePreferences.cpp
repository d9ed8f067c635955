// The editor settings kept in the user defaults, and the colour and controller numbers that every
// track shares with the sampler panel.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/Skin.h"
#include "platform/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kep {

namespace {

// Falls back to the platform's standard defaults when defaults_ is null, so every read and write
// below goes through the same store.
platform::UserDefaults& defaultsOrStandard(platform::UserDefaults* defaults)
{
    return defaults ? *defaults : platform::UserDefaults::standard();
}

} // namespace

void SequencerStore::loadUserPreferences()
{
    // Stays empty when nothing is stored under the key or when fromJson yields nothing; both cases
    // take the fallback branch below.
    std::optional<UserPreferences> record;
    if (const auto stored = defaultsOrStandard(defaults_).value(kUserPreferencesKey))
        record = UserPreferences::fromJson(*stored);

    // Both branches use only the default colour, clamped the same way the track getters clamp it.
    const int64_t color = clampedColorHex(UserPreferences::defaultSharedColorHex());
    if (!record) {
        // Unreadable data stays as it is; nothing is written.
        pinPerformanceDialog.set(false);
        drumsUIMaxContentWidth.set(UserPreferences::kMaxUIMaxWidth);
        // The fallback record is applied to the tracks but never saved, so the stored data is left
        // as it was.
        applyUserPreferences(UserPreferences{false, color, 74, 75, UserPreferences::kMaxUIMaxWidth});
        return;
    }
    pinPerformanceDialog.set(record->isPerformanceDialogPinned);
    // The width is normalized before use; the check below may still replace it.
    drumsUIMaxContentWidth.set(UserPreferences::normalizedUIMaxWidth(record->drumsUIMaxWidth));
    // The stored colour is not applied: every track shares the palette's first colour.
    applyUserPreferences(UserPreferences{record->isPerformanceDialogPinned, color,
                                         std::clamp<int64_t>(record->drumsSharedCCA, 0, 127),
                                         std::clamp<int64_t>(record->drumsSharedCCB, 0, 127),
                                         record->drumsUIMaxWidth});
    // Any width other than the maximum is replaced by the maximum and written back.
    // saveUserPreferences then reads the tracks, which applyUserPreferences has just updated.
    if (drumsUIMaxContentWidth() != UserPreferences::kMaxUIMaxWidth) {
        drumsUIMaxContentWidth.set(UserPreferences::kMaxUIMaxWidth);
        saveUserPreferences();
    }
}

void SequencerStore::applyUserPreferences(const UserPreferences& record)
{
    const auto& tracks = preset().tracks;
    // The preset is rewritten only when some track differs in colour or in either controller
    // number. With no tracks, or with every track matching, it is left untouched.
    const bool differs = std::any_of(tracks.begin(), tracks.end(), [&](const Track& track) {
        return track.accentColorHex != record.drumsSharedColorHex || track.ccA != record.drumsSharedCCA ||
               track.ccB != record.drumsSharedCCB;
    });
    if (differs)
        applySharedTrackSettings(record.drumsSharedColorHex, record.drumsSharedCCA, record.drumsSharedCCB);
}

UserPreferences SequencerStore::currentUserPreferences() const
{
    // Colour and controller numbers are read back from the first track, so the record holds what
    // the tracks actually carry.
    return UserPreferences{pinPerformanceDialog(), sharedAccentColorHex(), sharedCCANumber(), sharedCCBNumber(),
                           drumsUIMaxContentWidth()};
}

void SequencerStore::saveUserPreferences(std::optional<UserPreferences> record)
{
    // Without an explicit record, the current state is saved.
    const UserPreferences value = record ? *record : currentUserPreferences();
    defaultsOrStandard(defaults_).setValue(kUserPreferencesKey, value.toJson());
}

void SequencerStore::setPerformanceDialogPinned(bool pinned)
{
    // While the pin is forced, the dialog stays pinned whatever is requested, and nothing is
    // saved.
    if (forcePinnedPerformanceDialog) {
        pinPerformanceDialog.set(true);
        return;
    }
    const bool old = pinPerformanceDialog();
    pinPerformanceDialog.set(pinned);
    // Only a real change is written to the defaults.
    if (old != pinned)
        saveUserPreferences();
    // Unpinning while the performance modal is showing also dismisses it.
    if (!pinned && activeModal() == KepModal::performance)
        activeModal.set(std::nullopt); // its observer closes the performance dialog
}

void SequencerStore::applySharedTrackSettings(int64_t colorHex, int64_t ccA, int64_t ccB)
{
    // Every track gets the same values in one copy, and the preset is replaced once.
    Preset next = preset();
    for (Track& track : next.tracks) {
        track.accentColorHex = colorHex;
        track.ccA = ccA;
        track.ccB = ccB;
    }
    preset.set(std::move(next));
}

int64_t SequencerStore::sharedAccentColorHex() const
{
    const auto& tracks = preset().tracks;
    // With no tracks, the default colour is used. Both paths go through clampedColorHex.
    return clampedColorHex(tracks.empty() ? UserPreferences::defaultSharedColorHex() : tracks.front().accentColorHex);
}

int64_t SequencerStore::sharedCCANumber() const
{
    const auto& tracks = preset().tracks;
    // With no tracks, controller 1 is reported. The first track's value is returned as it is,
    // without clamping.
    return tracks.empty() ? 1 : tracks.front().ccA;
}

int64_t SequencerStore::sharedCCBNumber() const
{
    const auto& tracks = preset().tracks;
    // With no tracks, controller 2 is reported. As with CC A, there is no clamping here.
    return tracks.empty() ? 2 : tracks.front().ccB;
}

} // namespace kep
