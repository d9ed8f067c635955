// Feeds arbitrary bytes to the drawn editor's preset, blob and slot clipboard readers. A preset
// that reads must read back unchanged after writing.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/SlotClipboard.h"

using namespace kep::vst3::winui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    EditorDocument document;
    std::string error;
    if (readEditorDocument(text, document, error) == kEditorDocumentRead) {
        EditorDocument again;
        if (readEditorDocument(writeJsonIndented(writeEditorDocumentJson(document)), again, error) !=
                kEditorDocumentRead ||
            again != document)
            std::abort();
    }
    (void)extractSamplerJson(text);
    (void)parseSlotClipboardText(text);
    return 0;
}
