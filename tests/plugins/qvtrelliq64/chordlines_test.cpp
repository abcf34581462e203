// The chord-lines tasks: their checks of the layer list and the custom line numbers, and the
// engine's choices of lines on the chords where they are easiest to get wrong.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "documents.h"
#include "fcchordlinesblockhandler.h"
#include "fcctrldatalist.h"
#include "fcctrledit.h"
#include "fcctrlpopup.h"
#include "fcstring.h"
#include "fcui.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#include "trelliqsettings.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

using Settings = std::vector<std::pair<TrelliqSetting, int32_t>>;

#ifndef _WIN32
using ChordLinesValidation = HostTest;

// Validate checks the layer list before the custom text: with no layer checked, the text "x"
// brings only "No layer selected". The shown cases read the text for row 6 or 7 of task 1202, row
// 3 of task 1204 and row 5 of task 1206, and leave it unread on the other rows.
TEST_F(ChordLinesValidation, LayersFirstThenTheCustomLinesWhileACustomRowIsChosen) {
  // Comes when the text holds no digit at all, as with an empty text or with separators alone,
  // like " ,.:;-+".
  const char16_t* const kAtLeastOne =
      u"Please enter at least one line number that should be processed. Separate each line number, for example "
      u"with a space.";
  // Comes for a number of two digits such as "13", for "0", or for any letter, as in "2 x", where
  // "2" alone would pass.
  const char16_t* const kOneToNine =
      u"Only numbers between 1 and 9 are allowed. Use a separator between each line number, for example a space.";
  // An invalid case must show exactly one box with this caption. Its text is compared only when
  // the message is not null.
  const struct {
    int32_t task;
    int32_t layers;  // checked rows of the layer list, as a mask
    int32_t row;     // popup 104's row
    const char* text;
    const char16_t* caption;  // null: valid
    const char16_t* message;
  } cases[] = {
      {1201, 0, 0, "", u"No layer selected", u"Please select at least one layer to work with."},
      {1202, 0, 6, "x", u"No layer selected", nullptr},
      {1202, 1, 6, "1 3", nullptr, nullptr},
      {1202, 1, 6, "1,2;3.4:5-6+7", nullptr, nullptr},
      {1202, 1, 6, "13", u"Chord Line Syntax Error", kOneToNine},
      {1202, 1, 7, "0", u"Chord Line Syntax Error", kOneToNine},
      {1202, 1, 6, "", u"Chord Line Syntax Error", kAtLeastOne},
      {1202, 1, 6, " ,.:;-+", u"Chord Line Syntax Error", kAtLeastOne},
      {1202, 1, 2, "13", nullptr, nullptr},  // "Top line": the text is not read
      {1204, 8, 3, "a", u"Chord Line Syntax Error", kOneToNine},
      {1204, 8, 2, "a", nullptr, nullptr},
      {1206, 2, 5, "2 x", u"Chord Line Syntax Error", kOneToNine},
      {1206, 2, 3, "", nullptr, nullptr},
      {1207, 4, 0, "", nullptr, nullptr},
  };
  // Each case starts from a reset host, cleared message boxes, default settings and new controls,
  // so no case can see what an earlier one left behind.
  for (const auto& c : cases) {
    testhost::Reset();
    qvplatform::ClearMessageBoxes();
    InitSettings();
    // Layer list 117 gets four rows, one per layer, before the handler sets anything up, so every
    // mask bit has a row to check.
    FCCtrlDataList layers(117);
    for (int32_t i = 0; i < 4; ++i) layers.AddRow(new FCDataListRow);
    FCCtrlPopup popup(104), popup2(110), popup3(113), popup4(120);
    FCCtrlEdit edit(106);
    // The handler reaches its controls only through this struct. The layer list, all four popups
    // and the edit are filled in before SetControls and SetupControls are called.
    FCTrelliqTaskControls controls;
    controls.layerList = &layers;
    controls.popup1 = &popup;
    controls.popup2 = &popup2;
    controls.popup3 = &popup3;
    controls.popup4 = &popup4;
    controls.edit1 = &edit;
    FCUI ui(nullptr);
    FCChordLinesBlockHandler handler(c.task, &ui);
    handler.SetControls(controls);
    handler.SetupControls();
    // The layer checks, the popup row and the text are set after SetupControls, so Validate reads
    // the case's values whatever setup wrote into the controls.
    handler.SetLayerChecks(c.layers);
    popup.SetSelectedItem(c.row);
    FCString text(c.text);
    edit.SetText(&text);
    // Labels each failure, for example: 1202 row 6 "13".
    const std::string what = std::to_string(c.task) + " row " + std::to_string(c.row) + " \"" + c.text + "\"";
    // Validate must return true exactly when the case has no caption.
    EXPECT_EQ(handler.Validate(), c.caption == nullptr) << what;
    if (!c.caption) {
      EXPECT_TRUE(qvplatform::MessageBoxes().empty()) << what;
      continue;
    }
    // A refused case shows exactly one box, never a layer message and a syntax message together.
    ASSERT_EQ(qvplatform::MessageBoxes().size(), 1u) << what;
    EXPECT_EQ(qvplatform::MessageBoxes()[0].caption, c.caption) << what;
    if (c.message) {
      EXPECT_EQ(qvplatform::MessageBoxes()[0].text, c.message) << what;
    }
  }
  // Leaves no boxes behind for later tests.
  qvplatform::ClearMessageBoxes();
}
#endif

using ChordLineEngine = HostTest;

// One chord (or note) of staff 1 before and after a task run with the settings given.
TEST_F(ChordLineEngine, LinesAreChosenFromTheChordsPitches) {
  using S = TrelliqSetting;
  // Each case runs one task on a single chord. An after of null means Execute must return false
  // and the document must stay as before. "drop 2nd of five needs four" shows that a five-note
  // chord stays unchanged unless ChordLinesDropRequire4 is turned off; with it off, B4 drops to
  // B3. "add a third below the top" finds E4 already in the chord and adds nothing.
  const struct {
    const char* what;
    int32_t task;
    Settings settings;
    const char* text;  // the task's custom line text
    const char* before;
    const char* after;  // null: unchanged, and the run reports no change
  } cases[] = {
      {"keep top line", 1204, {{S::ChordLinesKeepLine, 0}}, "", "[C4 E4 G4]", "G4{id=3}"},
      {"keep top line of a single note", 1204, {{S::ChordLinesKeepLine, 0}}, "", "C4", nullptr},
      {"delete custom from bottom", 1202, {{S::ChordLinesDeleteMode, 7}}, "1", "[C4 E4]", "E4{id=2}"},
      {"delete the only note", 1202, {{S::ChordLinesDeleteMode, 6}}, "1", "C4", "r"},
      {"delete octave top", 1202, {{S::ChordLinesDeleteMode, 0}}, "", "[C5 C4 E4 C3]", "[E4{id=3} C3{id=4}]"},
      {"delete octave bottom", 1202, {{S::ChordLinesDeleteMode, 1}}, "", "[C5 C4 E4]", "[C5 E4{id=3}]"},
      {"drop 2nd of five", 1203, {{S::ChordLinesDropMode, 0}, {S::ChordLinesDropRequire4, 0}}, "",
       "[C4 E4 G4 B4 D5]", "[C4 E4 G4 B3 D5]"},
      {"drop 4th of five", 1203, {{S::ChordLinesDropMode, 2}, {S::ChordLinesDropRequire4, 0}}, "",
       "[C4 E4 G4 B4 D5]", "[C3 E4 G4 B4 D5]"},
      {"drop 2nd of five needs four", 1203, {{S::ChordLinesDropMode, 0}}, "", "[C4 E4 G4 B4 D5]", nullptr},
      {"drop 2nd and 4th", 1203, {{S::ChordLinesDropMode, 3}}, "", "[C4 E4 G4 B4]", "[C3 E4 G3 B4]"},
      {"rotate up within a seventh", 1205, {{S::ChordLinesRotateDirection, 0}}, "", "[C4 E4 G4]", "[C5 E4 G4]"},
      {"rotate an octave span", 1205, {{S::ChordLinesRotateDirection, 0}}, "", "[C4 E4 G4 C5]", nullptr},
      {"rotate down", 1205, {{S::ChordLinesRotateDirection, 1}}, "", "[C4 E4 G4]", "[C4 E4 G3]"},
      {"add a third below the top, which exists", 1201, {{S::ChordLinesAddInterval, 1}, {S::ChordLinesAddReference, 2}},
       "", "[C4 E4 G4]", nullptr},
      {"add a third above the top", 1201, {{S::ChordLinesAddInterval, 1}, {S::ChordLinesAddReference, 0}}, "",
       "[C4 E4 G#4]", "[C4 E4 G#4 B#4]"},
      {"add an octave below a single tied note", 1201,
       {{S::ChordLinesAddInterval, 6}, {S::ChordLinesAddReference, 1}}, "", "C4~", "[C4~ C3~]"},
      {"transpose full chord of a single note", 1206, {{S::ChordLinesTransposeMode, 0}, {S::ChordLinesProcessMode, 9}},
       "", "C4", nullptr},
      {"transpose custom line 1 of a single note", 1206, {{S::ChordLinesTransposeMode, 4}}, "1", "C4", "C5"},
      {"transpose custom lines past the chord", 1206, {{S::ChordLinesTransposeMode, 4}}, "1 3", "[C4 E4]", nullptr},
      {"transpose top and bottom of a unison pair", 1206,
       {{S::ChordLinesTransposeMode, 3}, {S::ChordLinesTransposeInterval, 1}}, "", "[C4 C4]", "[G4 C4]"},
      {"split a triple unison upwards", 1207, {}, "", "[C4 C4 C4]", "[C4 C5 C6]"},
      {"split a unison downwards", 1207, {{S::ChordLinesSplitDirection, 1}}, "", "[E4 G4 E4]", "[E4 G4 E3]"},
      {"split carries the marks", 1207, {}, "", "[C4 C4{flags=0x81020000}]",
       "[C4 C5{flags=0x81020000}]"},
      {"split with 0x2 on one", 1207, {}, "", "[C4{flags=0x81010000} C4{flags=0x80020002}]",
       "[C4{flags=0x81010002} C5{flags=0x81020002}]"},
  };
  // One 4/4 measure of staff 1 is selected, and its layer 1 holds a whole note or chord; each
  // case's chord text is appended after "w ".
  const std::string head = "measure 1 time 4/4 key C\nselect slots 1-1 m1-m1\n\npart 0 staves 1\n\nstaff 1\n  m1: w ";
  for (const auto& c : cases) {
    testhost::Reset();
    InitSettings();
    // ChordLinesDropRequire4 is the only setting in the table that is set as a bool; every other
    // setting is set as an int.
    for (const auto& [setting, value] : c.settings) {
      if (setting == S::ChordLinesDropRequire4) {
        SetSettingBool(setting, value != 0);
      } else {
        SetSettingInt(setting, value);
      }
    }
    // The case's text goes into all three custom-text settings, so whichever one the task reads
    // holds it; tasks that use no custom text get an empty one.
    for (TrelliqSetting text : {S::ChordLinesDeleteCustomText, S::ChordLinesKeepCustomText,
                                S::ChordLinesTransposeCustomText}) {
      SetSettingText(text, FCString(c.text));
    }
    ASSERT_TRUE(DocumentLoads(head + c.before + "\n")) << c.what;
    FCChordLinesBlockHandler handler(c.task, nullptr);
    // Execute's result says whether the run changed the music.
    EXPECT_EQ(handler.Execute(), c.after != nullptr) << c.what;
    // An unchanged case must leave the document exactly as it was loaded.
    EXPECT_TRUE(DocumentIs(head + (c.after ? c.after : c.before) + "\n")) << c.what;
  }
}

}  // namespace
