// Instrument definitions ('otOC'), a staff's playback record with its per-layer views, and
// the way from a staff and layer to the instrument that plays it.
#ifndef QV_FCINSTRUMENTDEF_H
#define QV_FCINSTRUMENTDEF_H

#include <cstdint>

#include "fcbasedata.h"

class FCStaff;
class FCPercussionMapNotes;

class FCInstrumentDef : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  FCInstrumentDef();

  int ClassID() const override { return 44; }
  const char* ClassName() const override { return "FCInstrumentDef"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCInstrumentDef; }
  uint32_t GetEDataTag() override { return 0x6F744F43; }  // 'otOC'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // 0 when the instrument has no percussion map.
  uint16_t GetPercussionMapID() const;
  void SetPercussionMapID(uint16_t map);

  // The instrument that plays the layer (1 to 4) of the staff (an FCStaff or
  // FCCurrentStaffSpec, loaded); the caller owns it. Null when any record fails to load.
  static FCInstrumentDef* CreateForStaffLayer(FCStaff* staff, int layer);
  // The notes of the instrument's percussion map, read from the host's percussion name
  // document; the caller owns them. Null for an older host, a map the host does not know, or
  // a document that cannot be opened or read, or that lacks the map.
  FCPercussionMapNotes* CreatePercussionMapNotes();

 private:
  uint8_t mRecord[kSize] = {};
};

// A view of one layer's 8-byte block of a playback record; it owns nothing.
class FCLayerPlaybackData : public __FCBase {
 public:
  explicit FCLayerPlaybackData(uint8_t* block) : mBlock(block) {}

  // The layer's instrument number - 1.
  uint16_t GetInstrumentIndex() const;
  void SetInstrumentIndex(uint16_t index);

 private:
  uint8_t* mBlock;
};

class FCInstrumentPlaybackData : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 48;
  static constexpr int kLayers = 4;

  FCInstrumentPlaybackData();
  ~FCInstrumentPlaybackData() override;

  int ClassID() const override { return 45; }
  const char* ClassName() const override { return "FCInstrumentPlaybackData"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCInstrumentPlaybackData; }
  uint32_t GetEDataTag() override { return 0x4F04504C; }
  uint32_t GetDataSize() override { return kSize; }
  // The record only; the layer views keep pointing into this object's own record.
  void CopyDataFrom(__FCBaseData* other) override;

  // The view of layer (1 to 4), made on first use and owned by this object; null otherwise.
  FCLayerPlaybackData* GetLayerData(int layer);

 private:
  static constexpr size_t kFirstBlock = 16;
  static constexpr size_t kBlockSize = 8;

  uint8_t mRecord[kSize] = {};
  FCLayerPlaybackData* mLayers[kLayers] = {};
};

#endif
