/*
 * Maps names typed for sequencer presets and chord progressions to JSON files under a storage root
 * and back. A name is percent-encoded code point by code point into one file-name component, cut
 * at whole characters to fit, and decoded again when the folder is listed. storedName applies the
 * same trimming, cutting and encode-decode round trip as the file path, so the name save reports
 * is the one later listed. save holds a folder lock while it gathers the name's other case
 * spellings, checks the file limit, writes atomically and then removes those spellings. Without a
 * root, paths are nullopt and nothing on disk is touched.
 */
#include "Shared/Sequencer/SequencerPresetFiles.h"

#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/StorageFolders.h"
#include "platform/Text.h"
#include "platform/Utf8.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace kep {

namespace fs = std::filesystem;

namespace {

// 255 bytes minus the five of ".json" leaves 250 for the encoded name.
constexpr size_t kMaxComponentBytes =
    SequencerPresetFiles::kMaxFileNameBytes - SequencerPresetFiles::kExtension.size();

// Length of the well-formed UTF-8 sequence at the start of `text` and its code point; 0 when the
// first byte does not start one.
size_t decodeCodePoint(std::string_view text, char32_t& codePoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads text[0] unchecked, so the text must not be empty; encodeName only passes a suffix
    // starting inside the name.
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, so its bytes are encoded one by one.
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

// Letters, marks and numbers in any script stay as they are; punctuation such as "/", "." and "%"
// is encoded, so an encoded name holds no separator, cannot start with a dot, and every "%" in it
// begins an escape.
bool keepsUnencoded(char32_t c)
{
    if (c == U' ' || c == U'-' || c == U'_')
        return true;
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

void appendPercentByte(std::string& out, unsigned char byte)
{
    // Upper-case hex: "/" (0x2F) becomes "%2F".
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// Encodes the whole of `name`, or only as many code points as fit in `limit` bytes.
std::string encodeName(std::string_view name, size_t limit = std::string::npos)
{
    // Each code point, or each invalid byte, becomes one unit that is appended whole, so a limit
    // never splits a "%XX" escape or a multi-byte character; the first unit that would pass the
    // limit ends the output. Example: with limit 250, "★" units of 9 bytes stop after 27, at 243
    // bytes.
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        std::string unit;
        char32_t codePoint = 0;
        const size_t length = decodeCodePoint(name.substr(i), codePoint);
        if (length == 0) {
            appendPercentByte(unit, static_cast<unsigned char>(name[i]));
            i += 1;
        } else {
            if (keepsUnencoded(codePoint)) {
                unit.assign(name.substr(i, length));
            } else {
                for (size_t k = 0; k < length; ++k)
                    appendPercentByte(unit, static_cast<unsigned char>(name[i + k]));
            }
            i += length;
        }
        if (out.size() + unit.size() > limit)
            break;
        out += unit;
    }
    return out;
}

std::string trimmedAndCut(std::string_view typedName)
{
    return platform::prefixGraphemes(platform::trimmed(typedName), SequencerPresetFiles::kMaxNameCharacters);
}

std::string_view folderName(SequencerFileKind kind)
{
    return kind == SequencerFileKind::presets ? "Presets" : "ChordProgressions";
}

bool isHidden(const fs::path& path)
{
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

} // namespace

std::string presetFileNameComponent(std::string_view name)
{
    std::string encoded = encodeName(name);
    if (encoded.size() <= kMaxComponentBytes)
        return encoded;
    // Too long for one file name: keep as many whole user-perceived characters as fit.
    for (size_t count = platform::graphemeCount(name); count-- > 1;) {
        // The loop tries prefixes of graphemeCount - 1 graphemes down to 1, re-encoding each, so
        // the first that fits keeps the most whole characters; a one-character name that is too
        // long skips the loop entirely.
        encoded = encodeName(platform::prefixGraphemes(name, count));
        if (encoded.size() <= kMaxComponentBytes)
            return encoded;
    }
    // A single character that is itself too long: whole code points then.
    return encodeName(name, kMaxComponentBytes);
}

std::string decodedPresetFileName(std::string_view component)
{
    std::string decoded;
    decoded.reserve(component.size());
    for (size_t i = 0; i < component.size(); ++i) {
        if (component[i] != '%') {
            decoded += component[i];
            continue;
        }
        // An escape needs two characters after "%"; a short or non-hex escape, or bytes that are
        // not valid UTF-8, returns the component unchanged so such a name is listed as it stands.
        // Example: "A%2FB" lists as "A/B".
        if (i + 2 >= component.size())
            return std::string(component);
        const int high = platform::hexDigitValue(component[i + 1]);
        const int low = platform::hexDigitValue(component[i + 2]);
        if (high < 0 || low < 0)
            return std::string(component);
        decoded += static_cast<char>(high * 16 + low);
        // Together with the loop's ++i this moves past "%" and both digits.
        i += 2;
    }
    if (!platform::isValidUtf8(decoded))
        return std::string(component);
    return decoded;
}

std::vector<fs::path> jsonFileURLs(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return {};
    for (const fs::directory_entry& entry : it) {
        const fs::path& path = entry.path();
        if (isHidden(path))
            continue;
        // The extension is lower-cased first, so ".JSON" counts too; the cast to unsigned char
        // keeps bytes above 0x7F in range for std::tolower.
        std::string extension = path.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != SequencerPresetFiles::kExtension)
            continue;
        std::error_code typeError;
        // An entry whose type cannot be read is skipped rather than failing the listing.
        if (!entry.is_regular_file(typeError))
            continue;
        files.push_back(path);
    }
    return files;
}

std::optional<fs::path> kepSequencerStorageRoot()
{
    const auto library = platform::storageRoot();
    if (!library)
        return std::nullopt;
    return *library / "Audio" / "Presets" / "Kep-Music" / "Kep Steps";
}

SequencerPresetFiles::SequencerPresetFiles()
    : root_(kepSequencerStorageRoot())
{
}

SequencerPresetFiles::SequencerPresetFiles(std::optional<fs::path> root)
    : root_(std::move(root))
{
}

std::optional<fs::path> SequencerPresetFiles::folder(SequencerFileKind kind, bool create) const
{
    if (!root_)
        return std::nullopt;
    fs::path path = *root_ / folderName(kind);
    std::error_code error;
    // An error from the existence check counts as a missing folder.
    if (fs::exists(path, error))
        return path;
    if (!create)
        return std::nullopt;
    // A failure shows when the folder is used.
    fs::create_directories(path, error);
    return path;
}

std::optional<fs::path> SequencerPresetFiles::presetsFolderURL(bool create) const
{
    return folder(SequencerFileKind::presets, create);
}

std::optional<fs::path> SequencerPresetFiles::chordProgressionsFolderURL(bool create) const
{
    return folder(SequencerFileKind::chordProgressions, create);
}

std::optional<fs::path> SequencerPresetFiles::storageFileURL(std::string_view name, bool create,
                                                             SequencerFileKind kind) const
{
    auto path = folder(kind, create);
    if (!path)
        return std::nullopt;
    // The name is encoded here, so callers pass the listed, decoded name; an already encoded one
    // would be encoded again, "%" becoming "%25".
    return *path / (presetFileNameComponent(name) + std::string(kExtension));
}

std::optional<fs::path> SequencerPresetFiles::presetFileURL(std::string_view name, bool create) const
{
    return storageFileURL(name, create, SequencerFileKind::presets);
}

std::vector<std::string> SequencerPresetFiles::storedFileNames(SequencerFileKind kind) const
{
    const auto path = folder(kind, false);
    if (!path)
        return {};
    std::vector<std::string> names;
    // Names come from the stem, so the ".json" suffix in whatever case is never part of the listed
    // name.
    for (const fs::path& file : jsonFileURLs(*path))
        names.push_back(decodedPresetFileName(file.stem().string()));
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<uint8_t>> SequencerPresetFiles::readStoredFile(std::string_view name,
                                                                          SequencerFileKind kind) const
{
    // Reading passes create false, so it never creates the folder.
    const auto path = storageFileURL(name, false, kind);
    if (!path)
        return std::nullopt;
    std::error_code error;
    return platform::readFileLimited(*path, kMaxFileBytes, error);
}

bool SequencerPresetFiles::deleteStoredFile(std::string_view name, SequencerFileKind kind) const
{
    const auto path = storageFileURL(name, false, kind);
    if (!path)
        return false;
    std::error_code error;
    // A missing file and a failed removal both give false.
    return fs::remove(*path, error);
}

bool SequencerPresetFiles::writeStoredFile(std::string_view name, SequencerFileKind kind, std::string_view data,
                                           std::error_code& error) const
{
    const auto path = storageFileURL(name, true, kind);
    if (!path) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    return platform::writeFileAtomically(*path, data, error);
}

std::string SequencerPresetFiles::storedName(SequencerFileKind kind, std::string_view typedName)
{
    // Example: "  default " trims to "default" and becomes "Default"; thirty "★" encode to 270
    // bytes, so the listed name keeps 27 of them.
    std::string name = trimmedAndCut(typedName);
    if (name.empty())
        return name;
    if (kind == SequencerFileKind::presets && platform::equalsIgnoringCase(name, "Default"))
        name = "Default";
    // The listed name of the file this name is written to.
    return decodedPresetFileName(presetFileNameComponent(name));
}

SequencerFileSaveResult SequencerPresetFiles::save(SequencerFileKind kind, std::string_view typedName,
                                                   std::string_view data) const
{
    SequencerFileSaveResult result;
    result.name = storedName(kind, typedName);
    if (result.name.empty()) {
        result.status = SequencerFileSaveResult::Status::emptyName;
        return result;
    }

    // Another instance saving this name in another spelling at the same moment waits here, so that
    // each sees the other's file and the folder ends with one spelling.
    std::optional<platform::FileLock> lock;
    // Asking with create true makes the folder exist before it is locked; the lock lives until the
    // function returns. Without a root there is no lock, and storageFileURL below gives noStorage.
    if (const auto path = folder(kind, true))
        lock.emplace(*path, platform::FileLock::Target::folder);

    std::vector<std::string> otherSpellings;
    // The match includes the typed spelling itself, so re-saving an existing name is a replacement
    // and skips the limit. Example: with "Bass" stored, saving "BASS" writes BASS.json and then
    // removes Bass.json.
    for (const std::string& stored : storedFileNames(kind)) {
        if (platform::equalsIgnoringCase(stored, result.name))
            otherSpellings.push_back(stored);
    }
    if (otherSpellings.empty()) {
        const auto path = folder(kind, false);
        // The limit counts every JSON file in the folder, so with 100 present any new name is
        // refused.
        if (path && jsonFileURLs(*path).size() >= kMaxFiles) {
            result.status = SequencerFileSaveResult::Status::limitReached;
            return result;
        }
    }

    const auto target = storageFileURL(result.name, true, kind);
    if (!target) {
        result.status = SequencerFileSaveResult::Status::noStorage;
        result.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return result;
    }
    if (!platform::writeFileAtomically(*target, data, result.error)) {
        result.status = SequencerFileSaveResult::Status::writeFailed;
        return result;
    }

    // Only now that the new file is safe: drop the same name's files under other spellings. On a
    // file system that ignores case they may be the file just written, which must stay.
    for (const std::string& other : otherSpellings) {
        const auto path = storageFileURL(other, false, kind);
        std::error_code error;
        // Skips the target's own path, names that map to no file and files already gone.
        if (!path || *path == *target || !fs::exists(*path, error))
            continue;
        const bool sameFile = fs::equivalent(*path, *target, error);
        // A failed comparison also keeps the file, so an uncertain match is never removed.
        if (error || sameFile)
            continue;
        fs::remove(*path, error);
    }
    result.status = SequencerFileSaveResult::Status::saved;
    return result;
}

} // namespace kep
