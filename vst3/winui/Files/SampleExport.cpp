/*
 * Opens and closes the waveform dialog for the current slot and saves that slot's sample, or the
 * part between its start and end, as a WAV file. The bytes are built when the save is asked for
 * and move by value into the file chooser's callback, which runs later; a weak_ptr to alive_ makes
 * a callback that arrives after this object is gone do nothing. Writes go through
 * writeFileAtomically, and a failure becomes an alert only when dialogs exist.
 */
#include "vst3/winui/Files/SampleExport.h"

#include <algorithm>

#include "ui/FileChooser.h"
#include "vst3/winui/Audio/WavExport.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Files/SlotAudio.h"
#include "vst3/winui/Files/WaveformDialogView.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

const ui::FileFilter kWavFilter{"WAV audio", {"*.wav"}};
constexpr const char* kSaveSlotTitle = "Save slot sample as WAV";
constexpr const char* kSaveSelectionTitle = "Save selection as WAV";

// Callers treat an empty result as a failed encoding.
std::vector<uint8_t> exportedWav(std::span<const int16_t> samples, int32_t rate, int32_t gainDb) {
    const WavExport prepared = prepareWavExport(samples, rate, gainDb);
    return encodeWav16Mono(prepared.samples, prepared.sampleRate);
}

} // namespace

SampleExport::SampleExport(EditorModel& model, SlotAudio& audio, WaveformDialogView* waveform,
                           ui::FileChooser* chooser, EditorDialogs* dialogs, SampleExportHost host)
    : model_(model), audio_(audio), waveform_(waveform), chooser_(chooser), dialogs_(dialogs), host_(std::move(host)),
      alive_(std::make_shared<int>(0)) {}

SampleExport::~SampleExport() = default;

// An unset frameExists function counts as no frame, so no chooser is opened.
bool SampleExport::canChoose() const { return chooser_ != nullptr && host_.frameExists && host_.frameExists(); }

std::string SampleExport::DefaultWavFileName() const {
    const EditorSlot& slot = model_.CurrentSlot();
    std::string name = slot.display_file_name;
    if (name.empty()) name = slot.source_file_name;
    if (name.empty()) name = fs::path(slot.sample_path).filename().string();
    // The fallback number is 1-based: slot index 2 gives "slot 3.wav".
    if (name.empty()) name = "slot " + std::to_string(model_.CurrentSlotIndexClamped() + 1);
    return name + ".wav";
}

void SampleExport::ToggleWaveformDialog() {
    // Without a dialog view the toggle does nothing; when the dialog is hidden and the slot has no
    // audio, nothing opens.
    if (waveform_ == nullptr) return;
    if (waveform_->IsShown()) {
        CloseWaveformDialog();
        return;
    }
    if (!model_.CurrentSlot().hasAudio()) return;
    waveform_->Show();
    model_.RefreshWaveformDialog();
    // The dialog always receives freshly decoded audio on opening.
    model_.waveformAudioKey.clear();
    model_.ReloadWaveformDialogAudio();
}

void SampleExport::CloseWaveformDialog() {
    // The audition stops first, so no playback goes on once the dialog is hidden.
    audio_.StopAudition();
    if (waveform_ != nullptr) waveform_->Hide();
}

// The bytes a slot sample is saved as: raised to at least 44100 Hz with the slot gain, or the
// stored bytes unchanged when they are no slot WAV (or cannot be stored again as one).
static std::vector<uint8_t> slotSampleFile(const EditorSlot& slot) {
    if (const auto wav = decodeWavPcm16(slot.sample_data.span())) {
        if (auto prepared = exportedWav(wav->samples, wav->sampleRate, slot.sample_gain_db); !prepared.empty()) {
            return prepared;
        }
    }
    // The slot gain is applied only on the re-encoded path; these stored bytes are written with no
    // gain.
    return slot.sample_data.bytes();
}

void SampleExport::SaveSlotSampleAsWav() {
    if (!canChoose() || !model_.CurrentSlot().hasAudio()) return;
    // The sample is taken now: the chooser answers later, when another slot may be current.
    chooseWavTarget(kSaveSlotTitle, slotSampleFile(model_.CurrentSlot()));
}

// No canChoose check here: the path is given, so the file is written without a chooser or a frame.
void SampleExport::SaveSlotSampleTo(const fs::path& file) {
    const EditorSlot& slot = model_.CurrentSlot();
    if (!slot.hasAudio()) return;
    writeWav(kSaveSlotTitle, file, slotSampleFile(slot));
}

void SampleExport::writeWav(const char* title, const fs::path& file, std::span<const uint8_t> bytes) {
    std::error_code error;
    // Success, or a failure without dialogs, returns silently.
    if (writeFileAtomically(file, bytes, error) || dialogs_ == nullptr) return;
    dialogs_->ShowAlert(title, writeFailureText("save \"" + file.filename().string() + "\"", error));
}

void SampleExport::SaveSelectionAsWav() {
    // The audition stops even when the checks below then save nothing.
    audio_.StopAudition();
    if (!canChoose()) return;
    const EditorSlot& slot = model_.CurrentSlot();
    const int32_t length = slot.sample_length_smpl;
    if (length < 1) return;
    // Start and end are forced into at least one sample: with length 1000, start 1200 and end 50,
    // s is 999 and e becomes 1000.
    const int32_t s = std::min(std::clamp(slot.sample_start_smpl, 0, length), length - 1);
    int32_t e = std::clamp(slot.sample_end_smpl, 0, length);
    if (e <= s) e = std::min(s + 1, length);

    const auto wav = decodeWavPcm16(slot.sample_data.span());
    if (!wav || wav->samples.empty()) return;
    const size_t n = wav->samples.size();
    // The decoded sample count can differ from sample_length_smpl, so the range is clamped again:
    // with n 500, s 999 and e 1000, first is 499 and last is 500, one sample.
    const size_t first = std::min(static_cast<size_t>(s), n - 1);
    const size_t last = static_cast<size_t>(e) < first + 1 ? std::min(first + 1, n) : std::min(static_cast<size_t>(e), n);
    std::vector<uint8_t> bytes = exportedWav(std::span<const int16_t>(wav->samples).subspan(first, last - first),
                                             wav->sampleRate, slot.sample_gain_db);
    if (bytes.empty()) return;
    chooseWavTarget(kSaveSelectionTitle, std::move(bytes));
}

void SampleExport::chooseWavTarget(const char* title, std::vector<uint8_t> bytes) {
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::saveFile;
    request.title = title;
    request.proposedName = DefaultWavFileName();
    request.filters.push_back(kWavFilter);
    std::weak_ptr<int> alive = alive_;
    // Callers check canChoose first, so chooser_ is set here; title points to one of the constant
    // strings above, which stay valid until the answer comes.
    chooser_->choose(request, [this, alive, title, bytes = std::move(bytes)](ui::FileChooserResult result) {
        if (alive.expired()) return;
        if (result.chosenOrTell([this](std::string title, std::string message) {
            if (dialogs_ != nullptr) dialogs_->ShowAlert(title, message);
        }))
            writeWav(title, result.paths.front(), bytes);
    });
}

} // namespace kep::vst3::winui
