/*
 * Finds the instrument that plays a staff's layer through the staff's playback record. That record
 * holds one 8-byte block per layer starting at byte 16, and the first word of each block is the
 * instrument number minus 1. Layer views are made on first use, point into the playback record's
 * own buffer and are deleted with it.
 */
#include "fcinstrumentdef.h"

#include <memory>

#include "fcbytes.h"
#include "fcstaff.h"

namespace {

constexpr size_t kMapWord = 6;

}  // namespace

FCInstrumentDef::FCInstrumentDef() { SetDataPointer(mRecord, false); }

void FCInstrumentDef::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

uint16_t FCInstrumentDef::GetPercussionMapID() const { return GetRecordWord(mRecord, kMapWord); }
void FCInstrumentDef::SetPercussionMapID(uint16_t map) { SetRecordWord(mRecord, kMapWord, map); }

// Layer 2 with instrument index 0 loads instrument definition 1. The unique_ptr deletes the new
// definition when its load fails.
FCInstrumentDef* FCInstrumentDef::CreateForStaffLayer(FCStaff* staff, int layer) {
  if (layer < 1 || layer > FCInstrumentPlaybackData::kLayers || !staff || !staff->IsLoaded()) return nullptr;
  FCInstrumentPlaybackData playback;
  if (!playback.LoadItem(staff->GetPlaybackRecordID()) || !playback.IsLoaded()) return nullptr;
  FCLayerPlaybackData* block = playback.GetLayerData(layer);
  const auto instrument = static_cast<uint16_t>(block->GetInstrumentIndex() + 1);
  auto def = std::make_unique<FCInstrumentDef>();
  if (!def->LoadItem(instrument)) return nullptr;
  return def.release();
}

uint16_t FCLayerPlaybackData::GetInstrumentIndex() const { return GetRecordWord(mBlock, 0); }
void FCLayerPlaybackData::SetInstrumentIndex(uint16_t index) { SetRecordWord(mBlock, 0, index); }

FCInstrumentPlaybackData::FCInstrumentPlaybackData() { SetDataPointer(mRecord, false); }

FCInstrumentPlaybackData::~FCInstrumentPlaybackData() {
  for (FCLayerPlaybackData* layer : mLayers) delete layer;
}

void FCInstrumentPlaybackData::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, kSize, other);
}

FCLayerPlaybackData* FCInstrumentPlaybackData::GetLayerData(int layer) {
  if (layer < 1 || layer > kLayers) return nullptr;
  FCLayerPlaybackData*& view = mLayers[layer - 1];
  // Layer 3, for example, begins at 16 + 8 * 2 = 32 in the record.
  if (!view) view = new FCLayerPlaybackData(mRecord + kFirstBlock + kBlockSize * static_cast<size_t>(layer - 1));
  return view;
}
