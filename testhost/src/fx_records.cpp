// Keyed records and frames of note entries.
#include "hoststate.h"
#include "articulationdefs.h"
#include "entrystore.h"
#include "frameholds.h"
#include "recordstore.h"
#include "scoremodel.h"
#include "shapedefs.h"

using testhost::Answer;
using testhost::LogCall;

TH_EXPORT void* FX_LoadTGF(int16_t context, int16_t slot, int16_t measure, int16_t layer, int16_t flag,
                           uint32_t version) {
  LogCall("FX_LoadTGF", version, context, slot, measure, layer, flag);
  // Only context, slot, measure and layer choose the frame; flag is logged and unused.
  void* frame = testhost::LoadFrame(context, slot, measure, layer);
  void* answer = Answer<void*>("FX_LoadTGF", frame);
  // A forced answer takes the frame's place.
  if (frame && answer != frame) testhost::FreeFrame(frame);
  // A forced answer equal to the loaded frame keeps that frame handed out; with a forced null or
  // any other pointer, the plug-in never holds the loaded frame.
  return answer;
}

TH_EXPORT int16_t FX_InsertEXENTRY(void* frame, int16_t index, int16_t count, uint32_t version) {
  LogCall("FX_InsertEXENTRY", version, frame, index, count);
  // A refusal answers 0 before the frame is touched, so no entries are inserted.
  if (testhost::RefusedByPlace()) return Answer<int16_t>("FX_InsertEXENTRY", 0);
  return Answer<int16_t>("FX_InsertEXENTRY", testhost::InsertFrameEntries(frame, index, count));
}

TH_EXPORT int16_t FX_DeleteEXENTRY(void* frame, int16_t index, int16_t count, uint32_t version) {
  LogCall("FX_DeleteEXENTRY", version, frame, index, count);
  // Deleting entries is not checked by RefusedByPlace, unlike inserting and saving.
  return Answer<int16_t>("FX_DeleteEXENTRY", testhost::DeleteFrameEntries(frame, index, count));
}

// A refused save answers 0 and stores nothing from the frame.
TH_EXPORT int16_t FX_SaveTGF(void* frame, uint32_t version) {
  LogCall("FX_SaveTGF", version, frame);
  if (testhost::RefusedByPlace()) return Answer<int16_t>("FX_SaveTGF", 0);
  return Answer<int16_t>("FX_SaveTGF", testhost::SaveFrame(frame));
}

// Releasing returns nothing, cannot be forced, and goes to FreeFrame with whatever pointer is
// given.
TH_EXPORT void FX_FreeTGF(void* frame, uint32_t version) {
  LogCall("FX_FreeTGF", version, frame);
  testhost::FreeFrame(frame);
}

TH_EXPORT int16_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  LogCall("FX_LoadEData", version, tag, key, data, size);
  // The staff settings in force are worked out, not stored.
  const int16_t loaded = tag == testhost::Tag("SOSC")     ? testhost::LoadStaffSpec(key, data, size)
                         : testhost::IsFrameHoldTag(tag) ? testhost::LoadFrameHold(tag, key, data, size)
                         : testhost::IsOlderArticulationDefCall(tag, version)
                             ? testhost::LoadOlderArticulationDef(tag, key, data, size)
                             : testhost::LoadRecord(tag, key, data, size);
  // The routes are tried in order: the staff-spec tag, then frame holds, then older articulation
  // definitions chosen by tag and version together, then plain records.
  return Answer<int16_t>("FX_LoadEData", loaded);
}

TH_EXPORT int16_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  LogCall("FX_SaveEData", version, tag, key, data, size);
  if (testhost::RefusedByPlace()) return Answer<int16_t>("FX_SaveEData", 0);
  // Saving has no staff-spec branch, so a save under that tag goes to SaveRecord like any plain
  // record.
  const int16_t saved = testhost::IsFrameHoldTag(tag) ? testhost::SaveFrameHold(tag, key, data, size)
                        : testhost::IsOlderArticulationDefCall(tag, version)
                            ? testhost::SaveOlderArticulationDef(tag, key, data, size)
                            : testhost::SaveRecord(tag, key, data, size);
  return Answer<int16_t>("FX_SaveEData", saved);
}

TH_EXPORT int16_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  LogCall("FX_CreateEData", version, tag, key, data, size);
  if (testhost::RefusedByPlace()) return Answer<int16_t>("FX_CreateEData", 0);
  // Frame holds are checked before the shape tag, and only creation has a shape route.
  const int16_t created = testhost::IsFrameHoldTag(tag) ? testhost::CreateFrameHold(tag, key, data, size)
                          : tag == testhost::kShapeTag   ? testhost::CreateShapeDef(key, data, size)
                          : testhost::IsOlderArticulationDefCall(tag, version)
                              ? testhost::CreateOlderArticulationDef(tag, key, data, size)
                              : testhost::CreateRecord(tag, key, data, size);
  return Answer<int16_t>("FX_CreateEData", created);
}

TH_EXPORT int16_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version) {
  LogCall("FX_DeleteEData", version, tag, key);
  if (testhost::RefusedByPlace()) return Answer<int16_t>("FX_DeleteEData", 0);
  // Every tag, frame holds included, is deleted through DeleteRecord.
  return Answer<int16_t>("FX_DeleteEData", testhost::DeleteRecord(tag, key));
}

TH_EXPORT int16_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  LogCall("FX_NextEData", version, tag, key, data, size);
  // For frame holds the key advances first, and the record is loaded only when both data and size
  // are given; otherwise a successful step answers 1.
  const int16_t next = testhost::IsFrameHoldTag(tag) ? testhost::NextFrameHold(tag, key, data, size)
                       : testhost::IsOlderArticulationDefCall(tag, version)
                           ? testhost::NextOlderArticulationDef(tag, key, data, size)
                           : testhost::NextRecord(tag, key, data, size);
  return Answer<int16_t>("FX_NextEData", next);
}

TH_EXPORT int16_t FX_GetCurrentEnigmaDocument(uint32_t version) {
  LogCall("FX_GetCurrentEnigmaDocument", version);
  // The document number is the one CurrentDocument reports, unless a forced answer replaces it.
  return Answer<int16_t>("FX_GetCurrentEnigmaDocument", testhost::CurrentDocument());
}
