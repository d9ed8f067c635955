// The MIDI setup help and About dialogs: their texts, the missing-picture fallback, the scroll area,
// the links and the version line.

#include "KepSampleEditor/SequencerDialogs/AboutModal.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupHelpModal.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupImageCell.h"
#include "SequencerDialogsTestSupport.h"
#include "platform/BundleResources.h"
#include "ui/ScrollView.h"

namespace kep::test {
namespace {

// Fixture that keeps bundle resources in the test storage, so the help pictures are absent unless
// a test writes them.
class HelpAboutTest : public SequencerDialogTest {
protected:
  // The bundle resources folder is pointed at a Resources subfolder of the fixture's storage,
  // which nothing creates up front, so image lookups find nothing by default.
  HelpAboutTest() { platform::setBundleResourcesFolderForTesting(storage.path() / "Resources"); }
  // The resources override is cleared again so later tests see the default folder.
  ~HelpAboutTest() override { platform::setBundleResourcesFolderForTesting({}); }
};

TEST_F(HelpAboutTest, HelpShowsThreeTopicsWithTheHintUnderTheFirst) {
  store.activeModal.set(KepModal::midiSetupHelp);
  MidiSetupHelpModal& help = mount(std::make_unique<MidiSetupHelpModal>(store));
  // The help panel has a fixed width of 900 points.
  EXPECT_EQ(help.panel()->frameIn().width, 900);
  for (const char* text : {"Midi setup help", "Quick help to route MIDI from Kep Steps into your instruments.", "MIDI Channels",
                           "MIDI CCs (Continuous Controllers)", "The 303 slide (aka glide, legato, portamento)",
                           "2. Select \"Kep Steps\" as a source", "- In your instrument, enable MONO mode"})
    EXPECT_TRUE(hasText(text)) << text;

  // The hint stands once, under the first topic's text, also when everything fits.
  ui::View* hint = shown("scrollHint");
  // ASSERT rather than EXPECT, because the next line reads the hint's frame.
  ASSERT_TRUE(hint);
  // The hint must sit above the second topic's picture, which places it under the first topic.
  EXPECT_LT(hint->frameIn().y, shown("image:2_cc")->frameIn().y);
  EXPECT_TRUE(hasText("Scroll down to view more"));

  // The topics scroll inside at most 520 points; the header stays.
  EXPECT_LE(help.scrollView()->frameIn().height, 520);
  // The title's position is taken before scrolling so it can be compared afterwards.
  const double titleY = findLabel(&window.root(), "Midi setup help")->frameIn().y;
  // A vertical wheel step of -10 over the centre of the scroll area, followed by settling, scrolls
  // only the topics.
  window.wheel(centerOf(help.scrollView()), 0, -10);
  settle();
  // An unchanged title position shows that the header lies outside the scrolled area.
  EXPECT_EQ(findLabel(&window.root(), "Midi setup help")->frameIn().y, titleY);
  save("midi-setup-help");

  // Closing clears the active modal entirely, rather than switching to another one.
  click(help.findDescendant("modal-close"));
  EXPECT_FALSE(store.activeModal());
}

TEST_F(HelpAboutTest, PicturesComeFromTheResourcesOrAreNamedAsMissing) {
  for (const char* name : {"1_midi", "2_cc", "3_slide"}) {
    MidiSetupImageCell cell(name);
    // With no Resources folder yet, each cell has no image and carries a text naming the expected
    // PNG file.
    EXPECT_FALSE(cell.image());
    EXPECT_EQ(cell.missingText(), std::string("Missing image: ") + name + ".png");
    // Even without a picture, a cell reserves at least 120 points of height at a width of 400.
    EXPECT_GE(cell.sizeThatFits({400, std::nullopt}).height, 120);
  }
  // A picture that is present is drawn; a name with a path in it is never looked up.
  std::filesystem::create_directories(storage.path() / "Resources");
  // A small 40 by 20 headless window serves as a PNG source; its rendered surface is written out
  // as the first picture.
  ui::HeadlessWindow picture({40, 20}, 1, loop);
  picture.writePng(storage.path() / "Resources" / "1_midi.png");
  EXPECT_TRUE(MidiSetupImageCell("1_midi").image());
  // The file exists, but a name containing path segments still yields no image.
  EXPECT_FALSE(MidiSetupImageCell("../Resources/1_midi").image());
}

TEST_F(HelpAboutTest, HelpShowsThePicturesTheBundleShips) {
  // Switches to the build's staged resources folder, where the bundled pictures are; the fixture
  // destructor resets the override.
  platform::setBundleResourcesFolderForTesting(std::filesystem::path(kep::test::buildDir()) / "resources-staging");
  store.activeModal.set(KepModal::midiSetupHelp);
  MidiSetupHelpModal& help = mount(std::make_unique<MidiSetupHelpModal>(store));
  for (const char* name : {"1_midi", "2_cc", "3_slide"}) {
    auto* cell = dynamic_cast<MidiSetupImageCell*>(help.findDescendant(std::string("image:") + name));
    ASSERT_NE(cell, nullptr) << name;
    ASSERT_TRUE(cell->image()) << name;
    // Every bundled picture has a width-to-height ratio of 1.75, within 0.01.
    EXPECT_NEAR(cell->image().size().width / cell->image().size().height, 1.75, 0.01) << name;
  }
  save("midi-setup-help-pictures");
}

TEST_F(HelpAboutTest, AboutLinksTheSiteAndManualAndShowsTheVersion) {
  store.activeModal.set(KepModal::about);
  AboutModal& about = mount(std::make_unique<AboutModal>(store));
  std::vector<std::string> opened;
  // Replaces the URL opener with a recorder, so clicks are captured instead of opening anything;
  // returning true reports success.
  about.setOpenURL([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // The About panel is 380 points wide.
  EXPECT_EQ(about.panel()->frameIn().width, 380);
  for (const char* text : {"About", "kep", "Website", "Manual", "Support"}) EXPECT_TRUE(hasText(text)) << text;
  EXPECT_TRUE(hasText(AboutModal::linkLabel(AboutModal::websiteURL())));
  EXPECT_TRUE(hasText(AboutModal::supportEmail()));
  EXPECT_TRUE(hasText(AboutModal::versionText()));

  click(shown("link:" + AboutModal::websiteURL()));
  click(shown("link:" + AboutModal::manualURL()));
  // The support line shows an email address as text, so clicking it must add nothing to the opened
  // list.
  click(shown("support"));  // text only
  // Only the two links were opened, in click order.
  EXPECT_EQ(opened, (std::vector<std::string>{AboutModal::websiteURL(), AboutModal::manualURL()}));
  EXPECT_EQ(store.activeModal(), KepModal::about);  // links leave it open
  save("about");
}

// A plain test without a fixture, because these are static text helpers.
TEST(AboutText, VersionLineAndLinkLabels) {
  EXPECT_EQ(AboutModal::versionText("1.2.0", "45"), "version 1.2.0 (45)");
  // A missing build number is shown as "?", and a missing version is shown the same way.
  EXPECT_EQ(AboutModal::versionText("1.2.0", std::nullopt), "version 1.2.0 (?)");
  EXPECT_EQ(AboutModal::versionText(std::nullopt, std::nullopt), "version ? (?)");
  // In the case shown, the scheme prefix is dropped from the label, and a string without one
  // passes through unchanged.
  EXPECT_EQ(AboutModal::linkLabel("https://kep-music.example.com/manual"), "kep-music.example.com/manual");
  EXPECT_EQ(AboutModal::linkLabel("plain"), "plain");
}

}  // namespace
}  // namespace kep::test
