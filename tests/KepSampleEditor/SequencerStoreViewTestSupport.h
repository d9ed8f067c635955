#pragma once
// Sequencer views over a real sequencer store: in-memory settings, storage in a scratch folder,
// and a theme without any colour keys for the fallbacks.

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "SequencerTestSupport.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "WindowTestSupport.h"
#include "platform/UserDefaults.h"

#include <filesystem>

namespace kep::test {

class SequencerStoreViewTest : public SequencerViewTest {
protected:
  explicit SequencerStoreViewTest(ui::Size size = {800, 400}) : SequencerViewTest(size) {}

  // The content view's theme: the built-in one with no colour keys, so every view draws its fallbacks.
  void useThemeWithoutColors() {
    KepKnobTheme bare = KepKnobTheme::builtInDefault();
    bare.colors.clear();
    window.root().contentView()->setEnvironment(KepThemeKey, bare);
    settle();
  }
  // The colour at a point, compared as 0xRRGGBB.
  uint32_t rgbAt(ui::Point p) { return window.pixelAt(p).rgba32() >> 8; }

  ScratchStorage storage;
  platform::UserDefaults defaults{std::filesystem::path()};
  SequencerStore store{loop, Preset::makeDefault(), &defaults};
};

}  // namespace kep::test
