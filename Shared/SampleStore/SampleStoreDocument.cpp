// The host's copy of the instrument: loading and encoding documents, the snapshot the host's state
// thread reads, and the engine feedback that the editor polls.

#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>
#include <exception>

#include "platform/Utf8.h"
#include "platform/Base64.h"
#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SamplePresetParserError.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/UnreadSlotsNotice.h"

namespace kep {

namespace {

// Copies the characters of the view one by one into a new Bytes value.
SampleStore::Bytes asBytes(std::string_view text) { return {text.begin(), text.end()}; }

// Only modes 1 and 2 count as a live recording input; every other value, negative or unknown ones
// included, is treated as off.
bool isInputOn(int64_t mode) { return mode == 1 || mode == 2; }

// Six slots whatever a caller hands over, so every slot index 0..5 stays valid.
void keepSixSlots(SamplePreset& preset) {
    // Most presets already have exactly kSampleSlotCount slots and are left untouched.
    if (preset.slots.size() == static_cast<size_t>(kSampleSlotCount)) return;
    // Extra slots past the count are dropped from the end, so the first ones keep their positions.
    preset.slots.resize(std::min(preset.slots.size(), static_cast<size_t>(kSampleSlotCount)));
    // Missing slots are filled with defaults built from their position: a preset with 4 slots gets
    // makeDefaultSampleSlot(5, 64) and makeDefaultSampleSlot(6, 65).
    for (int i = static_cast<int>(preset.slots.size()); i < kSampleSlotCount; ++i) {
        preset.slots.push_back(makeDefaultSampleSlot(i + 1, 60 + i));
    }
}

} // namespace

// ---------------------------------------------------------------- loading

PresetLoadOutcome SampleStore::loadDocument(std::span<const uint8_t> data, bool keepsOpenDialogs,
                                            bool keepsInputSettings) {
    // The byte overload reads the bytes as text and forwards, so both overloads accept and refuse
    // exactly the same documents.
    return loadDocument(platform::asText(data), keepsOpenDialogs, keepsInputSettings);
}

// Accepts either a combined document, with "kep_sample" and "kep_steps" members, or a plain
// sampler preset, and returns the first failure found; the two flags are passed straight on to
// adoptLoadedPreset.
PresetLoadOutcome SampleStore::loadDocument(std::string_view data, bool keepsOpenDialogs, bool keepsInputSettings) {
    // Everything is read and checked before the first change, so a refusal leaves the store as it was.
    const std::optional<nlohmann::json> document = platform::json::parse(data);
    // Text that fails to parse is classified as other, which makes the check below refuse it as
    // corrupt.
    const PresetDocumentKind kind = document ? classifyParsedPresetDocument(*document) : PresetDocumentKind::other;
    const bool combined = kind == PresetDocumentKind::combined;

    // The sampler half is read where it stands in the parsed document: it carries the samples.
    const nlohmann::json* samplerHalf = nullptr;
    std::optional<std::string> stepsHalf;
    if (combined) {
        // The pointer points into the parsed document, which stays alive for the whole call, so
        // the sampler half is never copied out.
        if (const auto member = document->find("kep_sample"); member != document->end()) samplerHalf = &*member;
        // The steps half is taken as serialized text because the drums callbacks work on bytes,
        // not on parsed JSON.
        stepsHalf = extractParsedPresetMember("kep_steps", *document);
    }
    const bool wholeIsSampler = kind == PresetDocumentKind::plainSamplerPreset;
    // A combined document with neither member, or a document of any other kind, is corrupt; a
    // combined document holding only a steps half passes and leaves the sampler preset untouched.
    if (!samplerHalf && !wholeIsSampler && !stepsHalf) return PresetLoadOutcome::corruptData();

    if (combined) {
        // A combined document without a format version counts as the current one; a higher version
        // is refused with the text "format N".
        const int64_t version = readParsedFormatVersion(*document).value_or(kCombinedDocumentFormatVersion);
        if (version > kCombinedDocumentFormatVersion) {
            return PresetLoadOutcome::unsupportedVersion("format " + std::to_string(version));
        }
    }

    std::optional<SamplePreset> loaded;
    std::vector<int> unreadSlots;
    if (samplerHalf || wholeIsSampler) {
        const nlohmann::json& sampler = wholeIsSampler ? *document : *samplerHalf;
        // The unreadable slot positions are taken from the raw JSON before parsing and are only
        // reported once the preset has been adopted.
        unreadSlots = unreadableSlotPositions(sampler);
        try {
            // Parser errors that name a newer version become unsupportedVersion; every other
            // parser error or exception becomes corruptData.
            loaded = parseSamplePresetDocument(sampler);
        } catch (const SamplePresetParserError& error) {
            return error.isUnsupportedVersion() ? PresetLoadOutcome::unsupportedVersion(error.version())
                                                : PresetLoadOutcome::corruptData();
        } catch (const std::exception&) {
            return PresetLoadOutcome::corruptData();
        }
    }

    Bytes steps;
    if (stepsHalf) {
        steps = asBytes(*stepsHalf);
        // The steps half is checked only when the drums side installed a validator; a failed
        // outcome is returned unchanged.
        if (drumsValidateStepsHalf) {
            PresetLoadOutcome outcome = drumsValidateStepsHalf(steps);
            if (!outcome.isSuccess()) return outcome;
        }
    }

    // Nothing has changed up to here; the notice comes after adoption because adoptLoadedPreset
    // withdraws any notice first, which would remove one shown earlier.
    if (loaded) {
        adoptLoadedPreset(std::move(*loaded), keepsOpenDialogs, keepsInputSettings, true);
        adoptCurrentPreset();
        if (!unreadSlots.empty()) {
            presentNotice(
                DialogRequest::alert(unreadSlotsNoticeTitle(unreadSlots), unreadSlotsNoticeMessage(unreadSlots)));
        }
    }
    // The steps half is handed over after the sampler half, so the drums side sees the new preset
    // already in place.
    if (stepsHalf && drumsLoadStepsHalf) drumsLoadStepsHalf(steps);
    // Only combined documents set the sequencer switch, and a document without the flag turns it
    // on.
    if (combined && drumsSetSequencerEnabled)
        drumsSetSequencerEnabled(readParsedUseSequencerFlag(*document).value_or(true));
    // The snapshot is rebuilt right away instead of through the posted refresh, so the host's
    // state thread sees the loaded document at once.
    refreshHostStateSnapshot();
    return PresetLoadOutcome::success();
}

// Replaces the current preset with loaded, ending first everything that belongs to the old one:
// notice, copy source, previews, captures, mute paint, engine feedback and pitch bend.
void SampleStore::adoptLoadedPreset(SamplePreset loaded, bool keepsOpenDialogs, bool keepsInputSettings,
                                    bool resetsHistory) {
    withdrawNotice();
    copySourceSlotIndex.set(std::nullopt);

    endAllSlotPreviews();
    endAllSlotCaptures();
    endMutePaint();
    clearSlotMIDIActivity();
    clearSlotControlModulation();

    if (hostedResetPitchBend) hostedResetPitchBend();

    // Output bypass is switched off both in the store and through the host callback, and only when
    // it was on.
    if (bypassIndividualOutputs()) {
        bypassIndividualOutputs.set(false);
        if (hostedSetBypassIndividualOutputs) hostedSetBypassIndividualOutputs(false);
    }

    // Without keepsOpenDialogs every dialog, dropdown and audition is closed and the host is told
    // to end both kinds of audition.
    if (!keepsOpenDialogs) {
        isLoadDialogPresented.set(false);
        isPresetDialogPresented.set(false);
        isWaveformDialogPresented.set(false);
        waveformAuditionPlaying.set(false);
        waveformAuditionStartedAt.set(std::nullopt);
        if (hostedEndAudition) hostedEndAudition();
        if (hostedEndWaveformAudition) hostedEndWaveformAudition();
        dialog.set(std::nullopt);
        dropdown.set(std::nullopt);
        isAboutPresented.set(false);
    }

    // Slots are padded or trimmed before anything reads them by index.
    keepSixSlots(loaded);
    // With keepsInputSettings the recording input fields and the theme are taken from the current
    // preset, so the loaded ones are discarded.
    if (keepsInputSettings) {
        // The recording input and the theme belong to the moment, as with undo.
        const SamplePreset& current = preset();
        loaded.recInputMode = current.recInputMode;
        loaded.recInputGain = current.recInputGain;
        loaded.recMonitorLevel = current.recMonitorLevel;
        loaded.themeId = current.themeId;
    }
    // The theme is read before the move, because loaded is empty afterwards.
    const std::optional<std::string> requestedTheme = loaded.themeId;
    preset.set(std::move(loaded));
    // The host applies the document's theme only when that theme came from the document, not when
    // the current one was carried over.
    if (!keepsInputSettings && hostedApplyPresetTheme) hostedApplyPresetTheme(requestedTheme);

    // The stored preset always names the theme that is on screen.
    const std::optional<std::string> themeID = activeThemeLibraryID(preset().themeId);
    // The preset is written a second time only when the active theme differs from the one it
    // names, for example when the host reports no theme at all.
    if (themeID != preset().themeId) writePreset([&](SamplePreset& p) { p.themeId = themeID; });

    // With the input off the meter is set to silence here, since no further readings will reset
    // it.
    if (!isInputOn(preset().recInputMode)) recInputMeterDb.set(kSilentMeterDb);
    // The capture configuration is pushed after the new preset is stored, so the host gets the
    // adopted input settings.
    pushInputCaptureConfig();

    // The library name is cleared; callers such as loadImportedPreset set it again afterwards.
    currentPresetName.set("");
    currentPresetFolderName.set(std::nullopt);
    currentPresetFactoryPath.set(std::nullopt);

    // Undo and redo are emptied only when they hold something, so undo loads that keep history
    // pass false and skip this.
    if (resetsHistory) {
        if (!history_.undoStack().empty()) history_.setUndoStack({});
        if (!history_.redoStack().empty()) history_.setRedoStack({});
        history_.resetLastEditDate();
    }
    // A selection outside the slot range falls back to slot 0.
    if (!isSlotIndex(selectedSlotIndex())) selectedSlotIndex.set(0);
    if (resetsHistory && drumsDidReplaceDocument) drumsDidReplaceDocument();
    if (holdsPreservedState()) presentPreservedStateNotice();
}

// ---------------------------------------------------------------- encoding

std::optional<std::string> SampleStore::activeThemeLibraryID(const std::optional<std::string>& fallback) const {
    // Without a theme library to ask, the preset keeps the theme it names.
    return hostedActiveThemeLibraryID ? hostedActiveThemeLibraryID() : fallback;
}

// Works on a copy so the stored preset keeps its own theme while the document carries the theme on
// screen.
std::optional<SampleStore::Bytes> SampleStore::encodeDocument() const {
    SamplePreset copy = preset();
    copy.themeId = activeThemeLibraryID(copy.themeId);
    return encodeDocumentData(copy);
}

// Flattens the pieces of a snapshot into one byte buffer; an encode failure gives nullopt.
std::optional<SampleStore::Bytes> SampleStore::encodeDocumentData(const SamplePreset& preset) const {
    auto snapshot = encodeDocumentSnapshot(preset);
    if (!snapshot) return std::nullopt;
    return snapshot->bytes();
}

// Builds the document as a list of shared string pieces: the JSON without samples, with each
// sample's base64 text shared between the cache and every snapshot that uses it.
std::optional<DocumentSnapshot> SampleStore::encodeDocumentSnapshot(const SamplePreset& document) const {
    // The plain way, for the case where a token cannot be told apart from the document's own text.
    auto encodeWhole = [this](const SamplePreset& whole) -> std::optional<DocumentSnapshot> {
        std::string text;
        // Without a steps encoder the document is a plain sampler preset; with one it is combined,
        // and steps bytes that are absent or fail to parse go in as a null JSON value.
        if (!drumsEncodeStepsHalf) {
            text = encodeSamplePreset(whole);
        } else {
            const std::optional<Bytes> stepsBytes = drumsEncodeStepsHalf();
            std::optional<nlohmann::json> steps =
                stepsBytes ? platform::json::parse(platform::asText(*stepsBytes)) : std::nullopt;
            auto combined = makeCombinedPresetDocumentFromObjects(
                samplePresetToJson(whole), steps ? std::move(*steps) : nlohmann::json(), drumsSequencerEnabled());
            if (!combined) return std::nullopt;
            text = std::move(*combined);
        }
        return DocumentSnapshot({std::make_shared<const std::string>(std::move(text))});
    };
    try {
        // Whether the document is combined depends only on whether a steps encoder is installed.
        const bool combined = static_cast<bool>(drumsEncodeStepsHalf);
        // The preset JSON with each sample's text replaced by a token, spliced in afterwards: the
        // writer then only goes over the small part of the document.
        SamplePreset withoutSamples = document;
        for (SampleSlot& slot : withoutSamples.slots) slot.sampleData.reset();
        nlohmann::json sampler = samplePresetToJson(withoutSamples);
        // The slots array lines up with document.slots by index, so slots[i] below is the entry
        // for slot i.
        nlohmann::json& slots = sampler["slots"];

        // Encodings are keyed by the address of a sample's byte buffer, so slots sharing one
        // buffer share one encoding and an unchanged sample reuses the previous call's text.
        std::map<const void*, SampleText> used;
        std::vector<std::pair<std::string, DocumentSnapshot::Piece>> splices;
        for (size_t i = 0; i < document.slots.size(); ++i) {
            const auto& data = document.slots[i].sampleData;
            if (!data) continue;
            const void* key = &data->bytes();
            auto entry = used.find(key);
            if (entry == used.end()) {
                // A cache entry may be moved out because the cache is replaced by used below,
                // which also drops entries for samples no longer in the preset.
                auto cached = sampleTextCache_.find(key);
                SampleText text =
                    cached != sampleTextCache_.end()
                        ? std::move(cached->second)
                        : SampleText{*data, std::make_shared<const std::string>(platform::base64Encode(data->span())),
                                     nullptr};
                entry = used.emplace(key, std::move(text)).first;
            }
            SampleText& text = entry->second;
            // The pretty form writes "/" as "\/", the compact form as it is.
            if (!combined && !text.slashEscaped) {
                // About one character in 32 is reserved for backslashes: 3200 characters reserve
                // 3300.
                std::string escaped;
                escaped.reserve(text.plain->size() + text.plain->size() / 32);
                for (char c : *text.plain) {
                    if (c == '/') escaped += '\\';
                    escaped += c;
                }
                // The escaped form stays in the cache with the plain one, so the pass runs once
                // per sample.
                text.slashEscaped = std::make_shared<const std::string>(std::move(escaped));
            }
            // The token carries the slot index, so the key for slot 3 is the prefix followed by
            // "3", quotes included, matching only a whole JSON string value.
            const std::string token = sampleTokenPrefix_ + std::to_string(i);
            slots[i]["sample_data"] = token;
            splices.emplace_back("\"" + token + "\"", combined ? text.plain : text.slashEscaped);
        }
        // From now on the cache holds exactly the samples of this document.
        sampleTextCache_ = std::move(used);

        std::string text;
        if (!combined) {
            text = platform::json::write(sampler, platform::json::WriteStyle::foundationPretty());
        } else {
            // The steps half is requested the same way as in encodeWhole, so both paths give the
            // same combined document.
            const std::optional<Bytes> stepsBytes = drumsEncodeStepsHalf();
            std::optional<nlohmann::json> steps =
                stepsBytes ? platform::json::parse(platform::asText(*stepsBytes)) : std::nullopt;
            auto document = makeCombinedPresetDocumentFromObjects(
                std::move(sampler), steps ? std::move(*steps) : nlohmann::json(), drumsSequencerEnabled());
            if (!document) return std::nullopt;
            text = std::move(*document);
        }

        // Each token stands exactly once, as a whole string value; splice in the samples' text.
        std::vector<std::pair<size_t, size_t>> positions;  // (offset in text, splice index)
        // Each quoted token must be found exactly once; a missing or repeated token, as when the
        // preset's own text holds the same string, falls back to encodeWhole.
        for (size_t k = 0; k < splices.size(); ++k) {
            const std::string& quoted = splices[k].first;
            const size_t at = text.find(quoted);
            if (at == std::string::npos || text.find(quoted, at + 1) != std::string::npos) return encodeWhole(document);
            positions.emplace_back(at, k);
        }
        // Sorting by offset puts the pieces in text order, whatever order the slots were in.
        std::sort(positions.begin(), positions.end());
        std::vector<DocumentSnapshot::Piece> pieces;
        size_t from = 0;
        // Each text piece runs through the opening quote and the next one starts at the closing
        // quote: a token of 4 characters with quotes, found at 20, gives a piece ending at 21 and
        // resumes at 23.
        for (const auto& [at, k] : positions) {
            pieces.push_back(
                std::make_shared<const std::string>(text.substr(from, at + 1 - from)));  // through the quote
            pieces.push_back(splices[k].second);
            from = at + splices[k].first.size() - 1;  // from the closing quote on
        }
        // The rest of the text after the last token closes the document.
        pieces.push_back(std::make_shared<const std::string>(text.substr(from)));
        return DocumentSnapshot(std::move(pieces));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- host state snapshot

std::shared_ptr<const DocumentSnapshot> SampleStore::hostStateSnapshot() const {
    // The lock only covers copying the pointer; readers keep the snapshot alive after it is
    // replaced, and it is null until the first successful refresh.
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
}

// Marks the snapshot stale before scheduling, so the posted task knows a refresh is still due.
void SampleStore::documentDidChange() {
    snapshotStale_ = true;
    scheduleSnapshotRefresh();
}

void SampleStore::scheduleSnapshotRefresh() {
    // One refresh per turn of the loop however many writes the current work makes.
    if (snapshotRefreshPosted_ || !keepsHostSnapshots_) return;
    // The weak pointer to lifetime_ makes a task that runs after the store is gone do nothing.
    snapshotRefreshPosted_ = true;
    runLoop_.post([weak = std::weak_ptr<SampleStore*>(lifetime_)] {
        auto alive = weak.lock();
        if (!alive) return;
        SampleStore& store = **alive;
        // The flag is cleared before refreshing, so writes during the refresh can post the next
        // one.
        store.snapshotRefreshPosted_ = false;
        // A direct refresh made between posting and running has already cleared the stale flag,
        // and the task then does nothing.
        if (store.snapshotStale_) store.refreshHostStateSnapshot();
    });
}

void SampleStore::refreshHostStateSnapshot() {
    // The stale flag is cleared even when snapshots are off, so no posted task will try again.
    snapshotStale_ = false;
    if (!keepsHostSnapshots_) return;
    std::shared_ptr<const DocumentSnapshot> next;
    SamplePreset copy = preset();
    copy.themeId = activeThemeLibraryID(copy.themeId);
    // When encoding fails, next stays null and the published snapshot becomes null.
    if (auto encoded = encodeDocumentSnapshot(copy)) next = std::make_shared<const DocumentSnapshot>(std::move(*encoded));
    {
        std::lock_guard lock(snapshotMutex_);
        snapshot_.swap(next);
    }
    // The replaced snapshot is released here, outside the lock (a reader may still hold it).
}

// ---------------------------------------------------------------- engine feedback

void SampleStore::updateSlotMIDIActivity(int32_t mask) {
    // Bit i of the mask drives slot i: a mask of 5 marks slots 0 and 2; the unsigned cast keeps
    // the shift defined for negative masks, and higher bits are ignored.
    auto activity = slotMIDIActivity();
    for (int i = 0; i < kSampleSlotCount; ++i) activity[i] = ((static_cast<uint32_t>(mask) >> i) & 1u) != 0;
    slotMIDIActivity.set(activity);
}

void SampleStore::updateSlotControlModulation(std::span<const int> values) {
    // A list of the wrong length is ignored; values are ordered by slot, then target, so slot s
    // target t is at s * kModulationTargets + t, and each is kept within -100..100.
    if (values.size() != static_cast<size_t>(kSampleSlotCount * kModulationTargets)) return;
    ModulationRows rows = slotControlModulation();
    for (int s = 0; s < kSampleSlotCount; ++s) {
        for (int t = 0; t < kModulationTargets; ++t)
            rows[s][t] = std::clamp(values[s * kModulationTargets + t], -100, 100);
    }
    slotControlModulation.set(rows);
}

void SampleStore::updateRecInputMeter(float levelDb) {
    float stored = kSilentMeterDb;
    // NaN from a broken reading counts as silence.
    if (isInputOn(preset().recInputMode) && levelDb == levelDb) stored = std::clamp(levelDb, kSilentMeterDb, 12.0f);
    recInputMeterDb.set(stored);
}

void SampleStore::importFinishedCapture(int slot, Bytes sampleData, std::string sampleID, const std::string& fileName,
                                        int64_t frameCount, bool truncated) {
    // Captures for an index out of range or an empty slot are dropped; otherwise the slot stops
    // counting as capturing or recording.
    if (!isSlotIndex(slot) || !slotAt(slot)) return;
    activeSlotCaptureIndexes.erase(slot);
    auto activity = slotRecordActivity();
    activity[slot] = false;
    slotRecordActivity.set(activity);

    // A recording is always an undo step of its own.
    setLastEditDate(kDistantPast);
    recordUndoStep();
    // The recording replaces the sample and resets every trim, offset and gain, with the end at
    // the full length; a negative frame count becomes 0.
    writeSlot(slot, [&](SampleSlot& s) {
        s.sampleData = SampleBytes(std::move(sampleData));
        s.sampleID = std::move(sampleID);
        s.samplePath.clear();
        s.sampleLengthSmpl = std::max<int64_t>(frameCount, 0);
        s.sourceFolderID = "recordings";
        s.sourceFileName = fileName;
        s.displayFileName = sampleDisplayName(fileName);
        s.sampleStartSmpl = 0;
        s.sampleEndSmpl = s.sampleLengthSmpl;
        s.sampleStartPm = 0;
        s.sampleEndPm = 1000;
        s.sampleLoopPm = 0;
        s.sampleStartOffsetSmpl = 0;
        s.sampleEndOffsetSmpl = 0;
        s.sampleLoopOffsetSmpl = 0;
        s.sampleGainDb = 0;
    });
    // The engine already plays the recorded audio; the bridge sends only the configuration.
    if (truncated) showAlert("Recording stopped", "Slots are limited to 30 seconds each.");
}

void SampleStore::setRecInputMode(int mode) {
    // Modes other than 1 and 2 become 0, so asking for 0 while the stored mode is 7 counts as no
    // change.
    const int wanted = isInputOn(mode) ? mode : 0;
    const int current = isInputOn(preset().recInputMode) ? static_cast<int>(preset().recInputMode) : 0;
    if (wanted == current) return;
    writePreset([&](SamplePreset& p) { p.recInputMode = wanted; });
    // Turning the input off ends every running capture and silences the meter before the preset is
    // adopted and the configuration pushed.
    if (wanted == 0) {
        endAllSlotCaptures();
        recInputMeterDb.set(kSilentMeterDb);
    }
    adoptCurrentPreset();
    pushInputCaptureConfig();
}

void SampleStore::endAllSlotCaptures() {
    if (activeSlotCaptureIndexes.empty()) return;
    // The set is emptied before the host is called, so a call that comes back into the store sees
    // no captures left.
    const std::set<int> slots = std::exchange(activeSlotCaptureIndexes, {});
    for (int slot : slots) {
        // The record flag is cleared only for valid indexes that are flagged, which avoids
        // needless writes.
        if (isSlotIndex(slot) && slotRecordActivity()[slot]) {
            auto activity = slotRecordActivity();
            activity[slot] = false;
            slotRecordActivity.set(activity);
        }
        if (hostedEndSlotCapture) hostedEndSlotCapture(slot);
    }
}

void SampleStore::endAllSlotPreviews() {
    // As with captures, the previews are taken out first, then each note is ended through the
    // host.
    const std::map<int, int> previews = std::exchange(activeSlotPreviewNotes, {});
    for (const auto& [slot, note] : previews) {
        if (hostedEndSlotPreview) hostedEndSlotPreview(slot, note);
    }
}

// Setting a default value marks no slot as active.
void SampleStore::clearSlotMIDIActivity() { slotMIDIActivity.set({}); }

// Setting a default value removes every slot's modulation.
void SampleStore::clearSlotControlModulation() { slotControlModulation.set({}); }

// Both the learn flag and its selection are reset, so a later learn starts with nothing selected.
void SampleStore::endMIDILearn() {
    isMIDILearnActive.set(false);
    midiLearnSelection.set(std::nullopt);
}

} // namespace kep
