#pragma once
// The sampler store's operations as the panels call them, under the names the panels use. Where
// the store offers the operation under another name the call goes there; where it does not offer
// it yet, the panel does the small, fully defined part itself (flags and selections).

#include "Shared/SampleStore/SampleStore.h"

#include <optional>
#include <string>

namespace kep::groupCommands {

template <class S = SampleStore>
void toggleCopyMode(S& store) {
  if constexpr (requires { store.toggleCopyMode(); }) store.toggleCopyMode();
  else store.toggleCopySource();
}

template <class S = SampleStore>
void askClearSelectedSlot(S& store) {
  if constexpr (requires { store.askClearSelectedSlot(); }) store.askClearSelectedSlot();
  else store.confirmClearSlot();
}

template <class S = SampleStore>
void openLoadDialogForSelectedSlot(S& store) {
  if constexpr (requires { store.openLoadDialogForSelectedSlot(); }) store.openLoadDialogForSelectedSlot();
  else store.openLoadDialog();
}

template <class S = SampleStore>
void saveSelectedSlotSample(S& store) {
  store.saveSelectedSlotSample();
}

// ---- The import destination dialog. Until the store judges folder names itself, only "Home"
// and a non-empty name other than the reserved "Home" and "Factory" can be confirmed.
namespace detail {
inline std::string trimmedName(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
inline bool isReservedName(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return lower == "home" || lower == "factory";
}
}  // namespace detail

template <class S = SampleStore>
bool isImportAllNewFolderNameReserved(const S& store) {
  if constexpr (requires { store.isImportAllNewFolderNameReserved(); }) return store.isImportAllNewFolderNameReserved();
  else return detail::isReservedName(detail::trimmedName(store.importAllNewFolderName()));
}

template <class S = SampleStore>
std::optional<std::string> importAllDestinationNote(const S& store) {
  if constexpr (requires { store.importAllDestinationNote(); }) {
    return store.importAllDestinationNote();
  } else {
    if (!store.importAllDestinationIsNewFolder()) return std::nullopt;
    const std::string name = detail::trimmedName(store.importAllNewFolderName());
    if (name.empty() || !detail::isReservedName(name)) return std::nullopt;
    return "\"" + name + "\" is a reserved name.";
  }
}

template <class S = SampleStore>
bool canConfirmImportAllDestination(const S& store) {
  if constexpr (requires { store.canConfirmImportAllDestination(); }) {
    return store.canConfirmImportAllDestination();
  } else {
    if (!store.importAllDestinationIsNewFolder()) return true;
    const std::string name = detail::trimmedName(store.importAllNewFolderName());
    return !name.empty() && !detail::isReservedName(name);
  }
}

template <class S = SampleStore>
void confirmImportAllDestination(S& store) {
  if constexpr (requires { store.confirmImportAllDestination(); }) {
    store.confirmImportAllDestination();
  } else {
    if (!canConfirmImportAllDestination(store)) return;
    store.importAllDestinationFolderName =
        store.importAllDestinationIsNewFolder() ? std::optional(detail::trimmedName(store.importAllNewFolderName()))
                                                : std::nullopt;
    store.isImportAllDestinationPresented.set(false);
    store.isImportAllFolderPickerPresented.set(true);
  }
}

}  // namespace kep::groupCommands
