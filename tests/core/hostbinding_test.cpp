/*
 * Tests the binding between the framework's FX_ wrappers and the host's functions, run against the
 * test host, which logs each call with its arguments and version word. A table of rows drives most
 * tests: each row pairs a wrapper call with the arguments the host must log, the version word and
 * the result the wrapper gives when the host lacks the function. The tests check that the table
 * matches the host's function list and that each function is looked up only once. They also check
 * absent functions, sign widening of results, the edit block nesting counter, the current document
 * hold, the preferences probe load and, off Windows, how the host module is found by name. The
 * global buffers give wrappers that read or write through their pointers real memory to use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fcentryframe.h"
#include "hostfixture.h"
#include "testhost/testhost.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace {

// Distinct pointer values that the log shows as the arguments they were.
void* P(intptr_t n) { return reinterpret_cast<void*>(n); }
// Lets dialog rows pass a plain number such as 0x40 as a window and expect the same number in the
// log.
HWND W(intptr_t n) { return reinterpret_cast<HWND>(n); }
// Turns a pointer into the integer form the log keeps, so a row's expected arguments can list
// buffer addresses next to plain numbers.
int64_t A(void* p) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(p)); }

// Only its address is used: the FX_Dialog row expects it as the second logged argument.
int32_t DummyProc(HWND, UINT, WPARAM, LPARAM, void*) { return 0; }

// One host function under test; a row with no version passes the default, and rows whose wrapper
// takes its own version, such as FX_LoadEData with 0x0A000000, set it to match.
struct Row {
  const char* name;
  std::function<int64_t()> call;  // calls the framework's wrapper
  std::vector<int64_t> args;      // what the host must receive before the version word
  int64_t neutral;                // the wrapper's result when the host lacks the function
  uint32_t version = 0x19000000;
};

// Passed by address in the FX_LoadEData row, which checks only that the address reaches the host.
uint32_t gSize = 0;
// The record, region, frame, note, metrics and chord functions read and write their keys,
// data, regions and records, so those are real buffers.
unsigned char gKey[8];
unsigned char gData[64];
unsigned char gRegions[3][20];
// Buffers sized to the frame header and note size, so a wrapper or host that touches them stays
// within bounds.
unsigned char gFrame[tgf::kHeaderSize];
unsigned char gMetrics[368];
unsigned char gNote[tgf::kNoteSize];
unsigned char gWindowInfo[544];
// At least as long as the counts the rows expect wrappers to add, such as 1000 for the
// auto-numbered name and 5000 for dialog strings, so the host may fill that many units.
char16_t gName[1000];
char16_t gUnits[5000];
char gBytes[5000];
// Receives FX_GetDlgItemUser's value through its address.
double gDouble = 0;

// Builds a fresh table on each call; rows must keep the order of testhost::FunctionNames, since
// the coverage test compares the two vectors element by element.
std::vector<Row> Rows() {
  // Where a row's expected arguments outnumber the call's, the extra ones are the wrapper's own:
  // FX_AutoRehearsalInsert(4, 12, gBytes) reaches the host as {4, 12, 0, gBytes, 255} and
  // FX_DeleteMeasures(3, 2) as {3, 2, 1}. The end and cancel rows set gEditBlockNesting to 1
  // first, because with no block open those wrappers do not call the host.
  return {
      {"FX_LoadTGF", [] { return A(FX_LoadTGF(0, 2, 3, 1, 1)); }, {0, 2, 3, 1, 1}, 0},
      {"FX_InsertEXENTRY", [] { return FX_InsertEXENTRY(gFrame, 2, 3); }, {A(gFrame), 2, 3}, 0},
      {"FX_DeleteEXENTRY", [] { return FX_DeleteEXENTRY(gFrame, 4, 1); }, {A(gFrame), 4, 1}, 0},
      {"FX_SaveTGF", [] { return FX_SaveTGF(gFrame); }, {A(gFrame)}, 0},
      {"FX_FreeTGF", [] { FX_FreeTGF(gFrame); return 0; }, {A(gFrame)}, 0},
      {"FX_LoadEData", [] { return FX_LoadEData(0x534F4D53, gKey, gData, &gSize, 0x0A000000); },
       {0x534F4D53, A(gKey), A(gData), A(&gSize)}, 0, 0x0A000000},
      {"FX_SaveEData", [] { return FX_SaveEData(0x534F4D53, gKey, gData, 26, 0x12000000); },
       {0x534F4D53, A(gKey), A(gData), 26}, 0, 0x12000000},
      {"FX_CreateEData", [] { return FX_CreateEData(0x534F4D53, gKey, gData, 26, 0x0F000000); },
       {0x534F4D53, A(gKey), A(gData), 26}, 0, 0x0F000000},
      {"FX_DeleteEData", [] { return FX_DeleteEData(0x534F4D53, gKey, 0x11000000); },
       {0x534F4D53, A(gKey)}, 0, 0x11000000},
      {"FX_NextEData", [] { return FX_NextEData(0x534F4D53, gKey, nullptr, nullptr, 0x19000000); },
       {0x534F4D53, A(gKey), 0, 0}, 0},
      {"FX_Dialog", [] { return FX_Dialog(20128, &DummyProc, W(0x40), 0, P(0x50)); },
       {20128, A(reinterpret_cast<void*>(&DummyProc)), 0x40, 0, 0x50}, 0},
      {"FX_EndDialog", [] { FX_EndDialog(W(0x40)); return 0; }, {0x40}, 0},
      {"FX_EnableDlgItem", [] { FX_EnableDlgItem(W(0x40), 1001, 1); return 0; }, {0x40, 1001, 1}, 0},
      {"FX_SlotToInst", [] { return FX_SlotToInst(3, 0); }, {3, 0}, 0},
      {"FX_InstToSlot", [] { return FX_InstToSlot(5, 0); }, {5, 0}, 0},
      {"FX_FontNumToName", [] { return FX_FontNumToName(2, gBytes); }, {2, A(gBytes)}, 0},
      {"FX_FontNumToName_UTF16", [] { return FX_FontNumToName_UTF16(2, gUnits); }, {2, A(gUnits), 512}, 0},
      {"FX_FontNameToNum", [] { return FX_FontNameToNum(gBytes); }, {A(gBytes)}, -1},
      {"FX_FontNameToNum_UTF16", [] { return FX_FontNameToNum_UTF16(gUnits); }, {A(gUnits)}, -1},
      {"FX_AutoRehearsalInsert", [] { return FX_AutoRehearsalInsert(4, 12, gBytes); }, {4, 12, 0, A(gBytes), 255}, 0},
      {"FX_AutoRehearsalInsert_UTF16", [] { return FX_AutoRehearsalInsert_UTF16(4, 12, gUnits); },
       {4, 12, 0, A(gUnits), 255}, 0},
      {"FX_GetCurERegions", [] { return FX_GetCurERegions(gRegions[0], gRegions[1], gRegions[2]); },
       {A(gRegions[0]), A(gRegions[1]), A(gRegions[2])}, 0},
      {"FX_RedrawMusic", [] { FX_RedrawMusic(P(4)); return 0; }, {4}, 0},
      {"FX_NoteToMidi", [] { return FX_NoteToMidi(gNote, 2); }, {A(gNote), 2}, 0},
      {"FX_GetDlgItemUser", [] { FX_GetDlgItemUser(W(0x40), 7, 0, &gDouble); return 0; },
       {0x40, 7, 0, A(&gDouble)}, 0},
      {"FX_SetDlgItemUser", [] { FX_SetDlgItemUser(W(0x40), 7, 0, 288.0); return 0; }, {0x40, 7, 0, 288}, 0},
      {"FX_UpdateLayout", [] { FX_UpdateLayout(1, 0); return 0; }, {1, 0}, 0},
      {"FX_GetMeasureDuration", [] { return FX_GetMeasureDuration(0, 12); }, {0, 12}, 0},
      {"FX_GetShowLayer", [] { return FX_GetShowLayer(3); }, {3}, 0},
      {"FX_GetDlgItemVal", [] { return FX_GetDlgItemVal(W(0x40), 9, 1); }, {0x40, 9, 1}, 0},
      {"FX_SetDlgItemVal", [] { FX_SetDlgItemVal(W(0x40), 9, 3, -5); return 0; }, {0x40, 9, 3, -5}, 0},
      {"FX_GetDlgString", [] { FX_GetDlgString(W(0x40), 9, gBytes); return 0; }, {0x40, 9, A(gBytes), 5000}, 0},
      {"FX_GetDlgString_UTF16", [] { FX_GetDlgString_UTF16(W(0x40), 9, gUnits); return 0; },
       {0x40, 9, A(gUnits), 5000}, 0},
      {"FX_SetDlgString", [] { FX_SetDlgString(W(0x40), 9, gBytes); return 0; }, {0x40, 9, A(gBytes)}, 0},
      {"FX_SetDlgString_UTF16", [] { FX_SetDlgString_UTF16(W(0x40), 9, gUnits); return 0; },
       {0x40, 9, A(gUnits)}, 0},
      {"FX_SetCurERegion", [] { FX_SetCurERegion(gRegions[1]); return 0; }, {A(gRegions[1])}, 0},
      {"FX_GetCurrentEnigmaDocument", [] { return FX_GetCurrentEnigmaDocument(); }, {}, 0},
      {"FX_GetFinalePath", [] { return FX_GetFinalePath(15, gBytes, 0x19000000); }, {15, A(gBytes)}, 0},
      {"FX_GetPercMapRefData", [] { return FX_GetPercMapRefData(9, gUnits, gBytes); },
       {9, A(gUnits), A(gBytes), 255}, 0},
      {"FX_StartFinaleEdit", [] { return FX_StartFinaleEdit(gBytes); }, {A(gBytes)}, 0},
      {"FX_StartFinaleEdit_UTF16", [] { return FX_StartFinaleEdit_UTF16(gUnits); }, {A(gUnits)}, 0},
      {"FX_EndFinaleEdit", [] { gEditBlockNesting = 1; return FX_EndFinaleEdit(); }, {}, 0},
      {"FX_CancelFinaleEdit", [] { gEditBlockNesting = 1; FX_CancelFinaleEdit(); return 0; }, {}, 0},
      {"FX_ExecuteMenuItem", [] { FX_ExecuteMenuItem(12106); return 0; }, {12106}, 0},
      {"FX_AnalyzeChord", [] { return FX_AnalyzeChord(gRegions[2], gData, gBytes); },
       {A(gRegions[2]), A(gData), A(gBytes)}, 0},
      {"FX_GetMaxLayers", [] { return FX_GetMaxLayers(); }, {}, 4},
      {"FX_GetCurrentWindow", [] { return A(FX_GetCurrentWindow()); }, {}, 0},
      {"FX_GetCurrentPartID", [] { return FX_GetCurrentPartID(); }, {}, -1},
      {"FX_SetCurrentPartID", [] { FX_SetCurrentPartID(2); return 0; }, {2}, 0},
      {"FX_GetNextPartID", [] { return FX_GetNextPartID(0); }, {0}, -1},
      {"FX_GetEntryMetrics2009a", [] { return FX_GetEntryMetrics2009a(1, 2, 70000, gMetrics, 0, 1); },
       {1, 2, 70000, A(gMetrics), 0, 1}, 0},
      {"FX_GetEntryMetrics2014", [] { return FX_GetEntryMetrics2014(1, 2, 70000, gMetrics, 0, 0); },
       {1, 2, 70000, A(gMetrics), 0, 0}, 0},
      {"FX_FreeEntryMetrics", [] { FX_FreeEntryMetrics(gMetrics); return 0; }, {A(gMetrics)}, 0},
      {"FX_MidiNoteToString", [] { FX_MidiNoteToString(61, gBytes, 20); return 0; }, {61, A(gBytes), 20, 1}, 0},
      {"FX_CopyCutMusic", [] { return static_cast<int64_t>(FX_CopyCutMusic(gData)); }, {A(gData), 1}, 0},
      {"FX_InsertMergeMusic", [] { return FX_InsertMergeMusic(7, gData); }, {7, A(gData), 1}, 0},
      {"FX_DisposeFinClipFileToken", [] { return FX_DisposeFinClipFileToken(7); }, {7}, 0},
      {"FX_GetMeasureMetrics", [] { return FX_GetMeasureMetrics(1, 2, gMetrics, 1); }, {1, 2, A(gMetrics), 1}, 0},
      {"FX_FreeMeasureMetrics", [] { FX_FreeMeasureMetrics(gMetrics); return 0; }, {A(gMetrics)}, 0},
      {"FX_RebeamRegion", [] { return FX_RebeamRegion(gRegions[0]); }, {A(gRegions[0]), 0}, 0},
      {"FX_GetTGFDuration", [] { return FX_GetTGFDuration(gFrame); }, {A(gFrame)}, 0},
      {"FX_DeleteMeasures", [] { FX_DeleteMeasures(3, 2); return 0; }, {3, 2, 1}, 0},
      {"FX_ScrollTo", [] { FX_ScrollTo(5, 2); return 0; }, {5, 2}, 0},
      {"FX_GetCurrentWindowInfo", [] { return FX_GetCurrentWindowInfo(gWindowInfo); }, {A(gWindowInfo)}, 0},
      {"FX_AutoNumberedName_UTF16", [] { return FX_AutoNumberedName_UTF16(4, 1, gName); }, {4, 1, A(gName), 1000, 0},
       0},
      {"FX_SetDlgFocus", [] { return FX_SetDlgFocus(W(0x40), 101); }, {0x40, 101}, 0},
  };
}

using HostBinding = HostTest;

// Fails on a missing, extra or reordered row, so a host function added to the test host needs a
// row here.
TEST_F(HostBinding, TheTableCoversEveryHostFunction) {
  std::vector<std::string> covered;
  for (const Row& row : Rows()) covered.push_back(row.name);
  EXPECT_EQ(covered, testhost::FunctionNames());
}

// Calls each wrapper twice: the first call must reach the host once with the row's arguments and
// version, and the second must reuse the bound function without a second lookup.
TEST_F(HostBinding, APresentFunctionGetsTheArgumentsAndTheVersionWord) {
  for (const Row& row : Rows()) {
    testhost::ClearCalls();
    row.call();
    const std::vector<testhost::Call> calls = testhost::CallsOf(row.name);
    ASSERT_EQ(calls.size(), 1u) << row.name;
    EXPECT_EQ(calls[0].args, row.args) << row.name;
    EXPECT_EQ(calls[0].version, row.version) << row.name;
    EXPECT_EQ(testhost::LookupCount(row.name), 1) << row.name;
    row.call();
    EXPECT_EQ(testhost::LookupCount(row.name), 1) << row.name << " is looked up once";
  }
  // Five rows pass gFrame (insert, delete, save, free and duration), each called twice, giving 10
  // frame errors.
  EXPECT_EQ(testhost::TakeFrameErrors(), 10) << "the stand-in frame is none the host handed out";
}

// The four-argument overload must put 0 in front of its arguments, so 3, 4, 1, 1 is logged as 0,
// 3, 4, 1, 1.
TEST_F(HostBinding, TheFrameLoadWithoutAContextWordPassesZero) {
  void* frame = FX_LoadTGF(3, 4, 1, 1);
  const std::vector<testhost::Call> calls = testhost::CallsOf("FX_LoadTGF");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{0, 3, 4, 1, 1}));
  // Frees only a frame the host actually returned.
  if (frame) FX_FreeTGF(frame);
}

// Every function is marked absent before any call, so each first lookup fails and is cached;
// marking it present again changes nothing, the lookup count stays 1 and the host is never called.
TEST_F(HostBinding, AnAbsentFunctionGivesItsNeutralResultAndIsNeverLookedUpAgain) {
  for (const Row& row : Rows()) testhost::SetFunctionPresent(row.name, false);
  for (const Row& row : Rows()) {
    EXPECT_EQ(row.call(), row.neutral) << row.name;
    testhost::SetFunctionPresent(row.name, true);  // the host would offer it now
    EXPECT_EQ(row.call(), row.neutral) << row.name;
    EXPECT_EQ(testhost::LookupCount(row.name), 1) << row.name;
  }
  EXPECT_TRUE(testhost::Calls().empty());
}

// -2 from FX_InstToSlot must come back as -2, not 65534; 70000 from FX_GetMeasureDuration comes
// back whole, so that result is not cut to sixteen bits.
TEST_F(HostBinding, SixteenBitResultsAreWidenedWithTheirSign) {
  testhost::ForceResult("FX_InstToSlot", -2);
  testhost::ForceResult("FX_GetMaxLayers", 0x7FFF);
  testhost::ForceResult("FX_GetMeasureDuration", 70000);
  EXPECT_EQ(FX_InstToSlot(1, 0), -2);
  EXPECT_EQ(FX_GetMaxLayers(), 0x7FFF);
  EXPECT_EQ(FX_GetMeasureDuration(1, 1), 70000);
  testhost::ForceResult("FX_RebeamRegion", -3);
  // An all-ones duration word reads as -1.
  testhost::ForceResult("FX_GetTGFDuration", 0xFFFFFFFF);
  EXPECT_EQ(FX_RebeamRegion(gRegions[0]), -3);
  EXPECT_EQ(FX_GetTGFDuration(gFrame), -1) << "no duration";
  // The single duration call on gFrame accounts for the one frame error.
  EXPECT_EQ(testhost::TakeFrameErrors(), 1) << "the stand-in frame is none the host handed out";
}

// With nothing open, end returns 1 and cancel does nothing, and neither asks the host; after two
// starts, one end lowers the count to 1 and one cancel to 0, each reaching the host once.
TEST_F(HostBinding, EditBlockCounterGuardsEndAndCancel) {
  EXPECT_EQ(FX_EndFinaleEdit(), 1);
  FX_CancelFinaleEdit();
  EXPECT_EQ(gEditBlockNesting, 0);
  EXPECT_TRUE(testhost::Calls().empty()) << "nothing is open, so the host is not asked";

  FX_StartFinaleEdit("a");
  FX_StartFinaleEdit("b");
  FX_EndFinaleEdit();
  EXPECT_EQ(gEditBlockNesting, 1);
  FX_CancelFinaleEdit();
  EXPECT_EQ(gEditBlockNesting, 0);
  EXPECT_EQ(testhost::EndedEditBlocks(), 1);
  EXPECT_EQ(testhost::CancelledEditBlocks(), 1);
}

// Inside a hold the document is asked for once and reused, even across a nested hold's end; a menu
// command drops the cached answer. Counts: one call for the first three reads, a second after the
// menu command, then one call for each of the two reads outside a hold, four in all.
TEST_F(HostBinding, ADocumentHoldAsksOnceUntilAMenuCommandOrItsEnd) {
  testhost::SetCurrentDocument(2);
  {
    FCCurrentDocumentHold outer;
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 2);
    {
      FCCurrentDocumentHold inner;
      EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 2);
    }
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 2) << "the inner hold's end keeps the outer's answer";
    EXPECT_EQ(testhost::CallsOf("FX_GetCurrentEnigmaDocument").size(), 1u);
    // A menu command may bring another document to the front.
    testhost::SetCurrentDocument(3);
    FX_ExecuteMenuItem(12106);
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 3);
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 3);
    EXPECT_EQ(testhost::CallsOf("FX_GetCurrentEnigmaDocument").size(), 2u);
  }
  testhost::SetCurrentDocument(1);
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 1) << "without a hold the host is asked every time";
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), 1);
  EXPECT_EQ(testhost::CallsOf("FX_GetCurrentEnigmaDocument").size(), 4u);
}

// A refused or missing start still raises the counter, so the matching end lowers it again even
// when the host lacks the end function.
TEST_F(HostBinding, AStartCountsEvenWhenRefusedOrMissing) {
  testhost::SetRefuseEditBlocks(true);
  EXPECT_EQ(FX_StartFinaleEdit("x"), 0);
  EXPECT_EQ(gEditBlockNesting, 1);
  // Rebinding clears the cached lookups, so the functions marked absent after it are seen as
  // absent.
  FXBindingResetForTests(&testhost::Lookup);
  testhost::SetFunctionPresent("FX_StartFinaleEdit", false);
  testhost::SetFunctionPresent("FX_EndFinaleEdit", false);
  EXPECT_EQ(FX_StartFinaleEdit("x"), 0);
  EXPECT_EQ(gEditBlockNesting, 1);
  EXPECT_EQ(FX_EndFinaleEdit(), 0) << "the host lacks the end function";
  EXPECT_EQ(gEditBlockNesting, 0) << "the counter is lowered all the same";
}

// When the host refuses the probe load, the wrapper zeroes exactly kPrefsProbeSize bytes and
// leaves the rest of the caller's buffer as it was.
TEST_F(HostBinding, TheProbeRecordLoadsWhenTheHostFillsAnything) {
  unsigned char buffer[200];
  uint32_t size = sizeof buffer;
  std::memset(buffer, 0xCC, sizeof buffer);

  // The host refuses: the 108 cleared bytes stay zero, so nothing was loaded.
  EXPECT_EQ(FX_LoadEData(kPrefsProbeTag, P(1), buffer, &size, 0x19000000), 0);
  for (uint32_t i = 0; i < kPrefsProbeSize; ++i) ASSERT_EQ(buffer[i], 0) << i;
  EXPECT_EQ(buffer[kPrefsProbeSize], 0xCC) << "bytes past the record are the caller's";
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 1u);

  // The host succeeds: it is asked once more, as for any record.
  testhost::ClearCalls();
  // When the host reports success, the log holds two FX_LoadEData calls for the one wrapper call.
  testhost::ForceResult("FX_LoadEData", 1);
  EXPECT_EQ(FX_LoadEData(kPrefsProbeTag, P(1), buffer, &size, 0x19000000), 1);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 2u);

  // A size query (no buffer) goes straight to the host.
  testhost::ClearCalls();
  // With no buffer there is nothing to clear, so the call is passed through once.
  EXPECT_EQ(FX_LoadEData(kPrefsProbeTag, P(1), nullptr, &size, 0x19000000), 1);
  EXPECT_EQ(testhost::CallsOf("FX_LoadEData").size(), 1u);
}

TEST_F(HostBinding, TheProbeRecordWithoutTheFunctionIsNotLoaded) {
  testhost::SetFunctionPresent("FX_LoadEData", false);
  unsigned char buffer[kPrefsProbeSize];
  uint32_t size = sizeof buffer;
  // Without FX_LoadEData the probe load reports failure.
  EXPECT_EQ(FX_LoadEData(kPrefsProbeTag, nullptr, buffer, &size, 0x19000000), 0);
}

TEST_F(HostBinding, VersionTestsBeforeTheHostSpeaksSeeTheNewestHost) {
  // Before any host call the version word already reads 0x19000000.
  EXPECT_EQ(gHostVersion, 0x19000000u);
}

#ifndef _WIN32
// The real path: GetModuleHandleA("FINALE.EXE"), else "FINDEMO.EXE", then GetProcAddress.
TEST_F(HostBinding, TheHostModuleIsFoundByNameOnce) {
  // A null lookup makes the binding find the host module by name; here the default registration
  // answers and the host logs one FX_GetMaxLayers call.
  FXBindingResetForTests(nullptr);
  EXPECT_EQ(FX_GetMaxLayers(), 4);
  EXPECT_EQ(testhost::CallsOf("FX_GetMaxLayers").size(), 1u);

  // With the first name unregistered, the second name supplies the functions.
  qvplatform::RegisterModule("FINALE.EXE", nullptr);
  qvplatform::RegisterModule("FINDEMO.EXE", &testhost::Lookup);
  FXBindingResetForTests(nullptr);
  EXPECT_EQ(FX_GetCurrentPartID(), 0) << "found in the demo host";
  // Unregisters the second name so later tests start from the default registration.
  qvplatform::RegisterModule("FINDEMO.EXE", nullptr);
}

// With no module under either name, every wrapper gives its neutral result, -1 for part IDs.
TEST_F(HostBinding, WithoutAHostModuleEveryFunctionIsMissing) {
  qvplatform::RegisterModule("FINALE.EXE", nullptr);
  FXBindingResetForTests(nullptr);
  EXPECT_EQ(FX_GetCurrentPartID(), -1);
  // Registering the host later changes nothing: the module is never looked up again.
  qvplatform::RegisterModule("FINALE.EXE", &testhost::Lookup);
  EXPECT_EQ(FX_GetNextPartID(0), -1);
  EXPECT_TRUE(testhost::Calls().empty());
}

// A host program under another file name: neither name is found, and the lookups go through
// the null handle, which is the program's own module.
TEST_F(HostBinding, AHostUnderAnotherNameBindsThroughTheProgramModule) {
  // With no module under either name, the lookups go to the program's own exports, which are set
  // here to the test host.
  qvplatform::RegisterModule("FINALE.EXE", nullptr);
  qvplatform::SetProgramExports(&testhost::Lookup);
  FXBindingResetForTests(nullptr);
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
  EXPECT_EQ(testhost::CallsOf("FX_GetCurrentPartID").size(), 1u);
  // Puts back the program exports and the first name's registration for the tests that follow.
  qvplatform::SetProgramExports(nullptr);
  qvplatform::RegisterModule("FINALE.EXE", &testhost::Lookup);
}
#endif

}  // namespace
