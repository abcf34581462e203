// Score-wide answers: staves and slots, regions, layers, parts, paths, metrics.
#include "entrystore.h"
#include "hoststate.h"
#include "menucommands.h"
#include "percussionfiles.h"
#include "scoremodel.h"
#include "settingsfolder.h"

using testhost::Answer;
using testhost::LogCall;

// SlotToStaff sees only the slot; the context argument is logged and otherwise unused, here and in
// FX_InstToSlot.
TH_EXPORT int16_t FX_SlotToInst(int16_t slot, int16_t context, uint32_t version) {
  LogCall("FX_SlotToInst", version, slot, context);
  return Answer<int16_t>("FX_SlotToInst", testhost::SlotToStaff(slot));
}

TH_EXPORT int16_t FX_InstToSlot(int16_t staff, int16_t context, uint32_t version) {
  LogCall("FX_InstToSlot", version, staff, context);
  return Answer<int16_t>("FX_InstToSlot", testhost::StaffToSlot(staff));
}

// ReadRegions gets the three pointers unchanged, and its result is the answer.
TH_EXPORT int16_t FX_GetCurERegions(void* value8, void* selection, void* region, uint32_t version) {
  LogCall("FX_GetCurERegions", version, value8, selection, region);
  return Answer<int16_t>("FX_GetCurERegions", testhost::ReadRegions(value8, selection, region));
}

TH_EXPORT void FX_SetCurERegion(void* region, uint32_t version) {
  LogCall("FX_SetCurERegion", version, region);
  testhost::SelectRegion(region);
}

// The one argument is only logged; the name, with its octave shift, comes wholly from
// MidiNoteName.
TH_EXPORT void FX_MidiNoteToString(int16_t key, char* name, int32_t size, int32_t one, uint32_t version) {
  LogCall("FX_MidiNoteToString", version, key, name, size, one);
  testhost::MidiNoteName(key, name, size);
}

// Redrawing is only recorded in the call log; nothing is drawn and nothing is answered.
TH_EXPORT void FX_RedrawMusic(void* region, uint32_t version) { LogCall("FX_RedrawMusic", version, region); }

// The note pointer and key code go straight to NoteToMidi, and Answer may replace the MIDI key it
// works out.
TH_EXPORT int16_t FX_NoteToMidi(void* note, int16_t keyCode, uint32_t version) {
  LogCall("FX_NoteToMidi", version, note, keyCode);
  return Answer<int16_t>("FX_NoteToMidi", testhost::NoteToMidi(note, keyCode));
}

// Whichever page it names, the whole part in view is laid out again.
TH_EXPORT void FX_UpdateLayout(int16_t page, int16_t zero, uint32_t version) {
  LogCall("FX_UpdateLayout", version, page, zero);
  testhost::UpdateLayout();
}

// The duration is whatever MeasureDuration works out for the staff and measure, unless a forced
// answer overrides it.
TH_EXPORT int32_t FX_GetMeasureDuration(int16_t staff, int16_t measure, uint32_t version) {
  LogCall("FX_GetMeasureDuration", version, staff, measure);
  return Answer<int32_t>("FX_GetMeasureDuration", testhost::MeasureDuration(staff, measure));
}

TH_EXPORT int16_t FX_GetShowLayer(int16_t layer, uint32_t version) {
  LogCall("FX_GetShowLayer", version, layer);
  return Answer<int16_t>("FX_GetShowLayer", testhost::ShowLayer(layer));
}

TH_EXPORT int16_t FX_GetMaxLayers(uint32_t version) {
  LogCall("FX_GetMaxLayers", version);
  return Answer<int16_t>("FX_GetMaxLayers", testhost::MaxLayers());
}

// Part ids pass through Answer, so tests can force which part a plug-in sees as current.
TH_EXPORT int32_t FX_GetCurrentPartID(uint32_t version) {
  LogCall("FX_GetCurrentPartID", version);
  return Answer<int32_t>("FX_GetCurrentPartID", testhost::CurrentPart());
}

// The switch happens in SwitchPart and cannot be forced or refused here, since nothing is
// answered.
TH_EXPORT void FX_SetCurrentPartID(int16_t part, uint32_t version) {
  LogCall("FX_SetCurrentPartID", version, part);
  testhost::SwitchPart(part);
}

// The host's part view switch: the same switch as FX_SetCurrentPartID, as the user makes it.
TH_EXPORT void FX_SetCurrentPartInView(int16_t part, uint32_t version) {
  LogCall("FX_SetCurrentPartInView", version, part);
  testhost::SwitchPart(part);
}

// The 8-bit and UTF-16 names come from separate helpers, PartName8 and PartNameUTF16, and each can
// be forced on its own.
TH_EXPORT const char* FX_GetPartName(int16_t part, uint32_t version) {
  LogCall("FX_GetPartName", version, part);
  return Answer<const char*>("FX_GetPartName", testhost::PartName8(part));
}

TH_EXPORT const char16_t* FX_GetPartName_UTF16(int16_t part, uint32_t version) {
  LogCall("FX_GetPartName_UTF16", version, part);
  return Answer<const char16_t*>("FX_GetPartName_UTF16", testhost::PartNameUTF16(part));
}

TH_EXPORT int32_t FX_GetNextPartID(int16_t part, uint32_t version) {
  LogCall("FX_GetNextPartID", version, part);
  return Answer<int32_t>("FX_GetNextPartID", testhost::NextPart(part));
}

// The note type path kind goes to FillNoteTypePath; every other kind goes to FillFinalePath with
// the kind passed on.
TH_EXPORT int16_t FX_GetFinalePath(int32_t kind, void* path, uint32_t version) {
  LogCall("FX_GetFinalePath", version, kind, path);
  const int16_t answer = kind == testhost::kNoteTypePathKind ? testhost::FillNoteTypePath(path)
                                                              : testhost::FillFinalePath(kind, path);
  return Answer<int16_t>("FX_GetFinalePath", answer);
}

// The map number, both buffers and the size go to FillPercMapRefData together, and its result is
// the answer.
TH_EXPORT int16_t FX_GetPercMapRefData(int16_t map, char16_t* path, char* name, int32_t size, uint32_t version) {
  LogCall("FX_GetPercMapRefData", version, map, path, name, size);
  return Answer<int16_t>("FX_GetPercMapRefData", testhost::FillPercMapRefData(map, path, name, size));
}

// The command runs through RunMenuCommand, with no answer to force.
TH_EXPORT void FX_ExecuteMenuItem(int32_t command, uint32_t version) {
  LogCall("FX_ExecuteMenuItem", version, command);
  testhost::RunMenuCommand(command);
}

namespace {

// Both layouts: the host fills the header they share. A forced failure gives back what the
// host handed out.
int32_t AnswerEntryMetrics(const char* function, int16_t staff, int16_t measure, int32_t entry, void* metrics,
                           bool newer) {
  // Loading comes first, so the metrics are filled and a host block handed out before Answer
  // decides what the plug-in sees; when Answer turns a success into 0, the block is released at
  // once, because the plug-in will not call FX_FreeEntryMetrics after a failed load.
  const int32_t loaded = testhost::LoadEntryMetrics(staff, measure, entry, metrics, newer);
  const int32_t answer = Answer<int32_t>(function, loaded);
  if (loaded && !answer) testhost::FreeEntryMetrics(metrics);
  return answer;
}

}  // namespace

// The 2009a call asks for the older metrics layout and the 2014 call for the newer one with the
// drawn-accidental bytes; zero and flag are only logged.
TH_EXPORT int32_t FX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, void* metrics,
                                          intptr_t zero, int16_t flag, uint32_t version) {
  LogCall("FX_GetEntryMetrics2009a", version, staff, measure, entry, metrics, zero, flag);
  return AnswerEntryMetrics("FX_GetEntryMetrics2009a", staff, measure, entry, metrics, false);
}

TH_EXPORT int32_t FX_GetEntryMetrics2014(int16_t staff, int16_t measure, int32_t entry, void* metrics,
                                         intptr_t zero, int16_t flag, uint32_t version) {
  LogCall("FX_GetEntryMetrics2014", version, staff, measure, entry, metrics, zero, flag);
  return AnswerEntryMetrics("FX_GetEntryMetrics2014", staff, measure, entry, metrics, true);
}

TH_EXPORT void FX_FreeEntryMetrics(void* metrics, uint32_t version) {
  LogCall("FX_FreeEntryMetrics", version, metrics);
  testhost::FreeEntryMetrics(metrics);
}

TH_EXPORT int16_t FX_GetMeasureMetrics(int16_t staff, int16_t measure, void* metrics, int16_t recalculate,
                                       uint32_t version) {
  LogCall("FX_GetMeasureMetrics", version, staff, measure, metrics, recalculate);
  // The record counts as handed out from this load on, so the release below keeps that count
  // matching what the plug-in must still free; recalculate is only logged.
  const int16_t loaded = testhost::LoadMeasureMetrics(staff, measure, metrics);
  const int16_t answer = Answer<int16_t>("FX_GetMeasureMetrics", loaded);
  // A forced failure gives nothing to free.
  if (loaded && !answer) testhost::FreeMeasureMetrics(metrics);
  return answer;
}

// Each record the plug-in got from FX_GetMeasureMetrics must come back here to end its count.
TH_EXPORT void FX_FreeMeasureMetrics(void* metrics, uint32_t version) {
  LogCall("FX_FreeMeasureMetrics", version, metrics);
  testhost::FreeMeasureMetrics(metrics);
}
