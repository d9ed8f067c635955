#pragma once

#include "KepSampleEditor/Sequencer/StepsModalHeader.h"

#include <functional>
#include <memory>
#include <string>

namespace kep {

// The header of the sequencer's dialogs: the title, no inline action (its colour and size kept at
// #6B6B70 and 11 points) and the close button with its word.
inline std::unique_ptr<StepsModalHeader> makeDialogHeader(std::string title, std::function<void()> onClose) {
  StepsModalHeader::Config config;
  config.title = std::move(title);
  config.inlineActionColor = ui::Color::fromRGB24(0x6B6B70);
  config.inlineActionFontSize = 11;
  config.closeShowsLabel = true;
  config.onClose = std::move(onClose);
  return std::make_unique<StepsModalHeader>(std::move(config));
}

}  // namespace kep
