// The document preferences: records kept inside the object, keyed by preference number.
#ifndef QV_FCPREFS_H
#define QV_FCPREFS_H

#include <cstdint>

#include "fcbasedata.h"
#include "fcbytes.h"

class FCFontInfo;
class FCTuplet;

// A preference record of fixed size kept inside the object.
template <uint32_t Size>
class __FCPrefsRecord : public __FCPrefsBase {
 public:
  void* GetDataPtr() override { return mRecord; }
  uint32_t GetDataSize() override { return Size; }
  void CopyDataFrom(__FCBaseData* other) override {
    if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, Size, other);
  }

 protected:
  uint8_t mRecord[Size] = {};
};

class FCMiscDocPrefs : public __FCPrefsRecord<98> {
 public:
  int ClassID() const override { return 55; }
  const char* ClassName() const override { return "FCMiscDocPrefs"; }
  __FCBaseData* NewInstance() override { return new FCMiscDocPrefs; }
  uint32_t GetEDataTag() override { return 0x70664D49; }  // 'pfMI'
  // The size of a clef change in percent of a full clef.
  int16_t GetDefaultClefPercent() const { return static_cast<int16_t>(GetRecordWord(mRecord, 26)); }
};

// The document's distance preferences; the words at 50 and 52 are spaces that concealing
// barlines cancels.
class FCDistancePrefs : public __FCPrefsRecord<76> {
 public:
  int ClassID() const override { return 24; }
  const char* ClassName() const override { return "FCDistancePrefs"; }
  __FCBaseData* NewInstance() override { return new FCDistancePrefs; }
  uint32_t GetEDataTag() override { return 0x70664450; }  // 'pfDP'
  int16_t GetWord50() const { return static_cast<int16_t>(GetRecordWord(mRecord, 50)); }
  int16_t GetWord52() const { return static_cast<int16_t>(GetRecordWord(mRecord, 52)); }
  // The space before a clef change, in EVPUs.
  int16_t GetClefSpace() const { return static_cast<int16_t>(GetRecordWord(mRecord, 28)); }
};

// The document's multimeasure rest preferences.
class FCMultiMeasureRestPrefs : public __FCPrefsRecord<26> {
 public:
  int ClassID() const override { return 57; }
  const char* ClassName() const override { return "FCMultiMeasureRestPrefs"; }
  __FCBaseData* NewInstance() override { return new FCMultiMeasureRestPrefs; }
  uint32_t GetEDataTag() override { return 0x70666D6D; }  // 'pfmm'

  // The width new multimeasure rests get, in EVPUs.
  int16_t GetWidth() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
  void SetWidth(int16_t width) { SetRecordWord(mRecord, 0, static_cast<uint16_t>(width)); }
  // What a new rest's adjustment word (its word 9) starts as.
  int16_t GetDefaultAdjustment() const { return static_cast<int16_t>(GetRecordWord(mRecord, 18)); }
  void SetDefaultAdjustment(int16_t value) { SetRecordWord(mRecord, 18, static_cast<uint16_t>(value)); }
  // Whether the host rebuilds the rests by itself.
  bool GetAutoUpdate() const { return GetRecordWord(mRecord, 24) != 0; }
  void SetAutoUpdate(bool on) { SetRecordWord(mRecord, 24, on ? 1 : 0); }
};

// The document's music spacing preferences. The scaling ratio is kept as the ratio times
// kRatioScale (1.5 is 15000), the host's unit.
class FCMusicSpacingPrefs : public __FCPrefsRecord<34> {
 public:
  static constexpr int32_t kRatioScale = 10000;
  static constexpr int16_t kUseAllotments = 1;
  static constexpr int16_t kUseScaling = 0;

  int ClassID() const override { return 61; }
  const char* ClassName() const override { return "FCMusicSpacingPrefs"; }
  __FCBaseData* NewInstance() override { return new FCMusicSpacingPrefs; }
  uint32_t GetEDataTag() override { return 0x70664D53; }  // 'pfMS'

  // Measure width limits, in EVPUs.
  int16_t GetMinMeasureWidth() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
  void SetMinMeasureWidth(int16_t width) { SetRecordWord(mRecord, 2, static_cast<uint16_t>(width)); }
  int16_t GetMaxMeasureWidth() const { return static_cast<int16_t>(GetRecordWord(mRecord, 4)); }
  void SetMaxMeasureWidth(int16_t width) { SetRecordWord(mRecord, 4, static_cast<uint16_t>(width)); }
  // kUseAllotments or kUseScaling.
  int16_t GetSpacingMethod() const { return static_cast<int16_t>(GetRecordWord(mRecord, 12)); }
  void SetSpacingMethod(int16_t method) { SetRecordWord(mRecord, 12, static_cast<uint16_t>(method)); }
  // The duration, in EDUs, that scaling gives the reference width.
  int16_t GetReferenceDuration() const { return static_cast<int16_t>(GetRecordWord(mRecord, 14)); }
  void SetReferenceDuration(int16_t duration) { SetRecordWord(mRecord, 14, static_cast<uint16_t>(duration)); }
  int32_t GetReferenceWidth() const { return static_cast<int32_t>(GetRecordLong(mRecord, 18)); }
  void SetReferenceWidth(int32_t width) { SetRecordLong(mRecord, 18, static_cast<uint32_t>(width)); }
  // The stored ratio value and the ratio it stands for.
  int32_t GetScalingValue() const { return static_cast<int32_t>(GetRecordLong(mRecord, 22)); }
  void SetScalingValue(int32_t value) { SetRecordLong(mRecord, 22, static_cast<uint32_t>(value)); }
  double GetScalingRatio() const { return static_cast<double>(GetScalingValue()) / kRatioScale; }
  // The ratio's value, truncated toward zero.
  void SetScalingRatio(double ratio) { SetScalingValue(static_cast<int32_t>(ratio * kRatioScale)); }
};

// The 30-byte record and, after it in the object, 8 bytes gathered from option records.
class FCTupletPrefs : public __FCPrefsBase {
 public:
  static constexpr uint32_t kRecordSize = 30;
  static constexpr uint32_t kExtraSize = 8;

  int ClassID() const override { return 114; }
  const char* ClassName() const override { return "FCTupletPrefs"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTupletPrefs; }
  uint32_t GetEDataTag() override { return 0x70665450; }  // 'pfTP'
  uint32_t GetDataSize() override { return kRecordSize; }
  // The record and the extra bytes.
  void CopyDataFrom(__FCBaseData* other) override;
  bool Save() override;
  bool LoadPrefs(uint16_t number) override;

  // Copies the defaults into the tuplet's record; false for no tuplet.
  bool CopyToTuplet(FCTuplet* tuplet);

 private:
  uint8_t mRecord[kRecordSize + kExtraSize] = {};
};

class FCGeneralPrefs : public __FCPrefsRecord<66> {
 public:
  int ClassID() const override { return 38; }
  const char* ClassName() const override { return "FCGeneralPrefs"; }
  __FCBaseData* NewInstance() override { return new FCGeneralPrefs; }
  uint32_t GetEDataTag() override { return 0x70666770; }  // 'pfgp'
  uint32_t GetEDataVersion() override { return 0x0D000000; }

  // The document's measurement unit.
  int16_t GetMeasurementUnit() const;
};

// The document's part-scope word: nonzero when notes are written at sounding pitch, so that
// written and sounding pitch name the same notes.
class FCPartScopePrefs : public __FCPrefsRecord<2> {
 public:
  int ClassID() const override { return 73; }
  const char* ClassName() const override { return "FCPartScopePrefs"; }
  __FCBaseData* NewInstance() override { return new FCPartScopePrefs; }
  uint32_t GetEDataTag() override { return 0x70667053; }  // 'pfpS'

  uint16_t GetWord() const { return GetRecordWord(mRecord, 0); }
};

// The document's human playback preferences; its playback style word is 1 while human
// playback is off, any other value while it plays the music.
class FCHumanPlaybackPrefs : public __FCPrefsRecord<36> {
 public:
  static constexpr uint16_t kStyleOff = 1;

  int ClassID() const override { return 42; }
  const char* ClassName() const override { return "FCHumanPlaybackPrefs"; }
  __FCBaseData* NewInstance() override { return new FCHumanPlaybackPrefs; }
  uint32_t GetEDataTag() override { return 0x4F036870; }
  // The document has one record of these: number 1, whatever number is asked for.
  bool LoadPrefs(uint16_t) override { return __FCPrefsBase::LoadPrefs(1); }

  uint16_t GetPlaybackStyle() const { return GetRecordWord(mRecord, 12); }
  bool IsHumanPlaybackOn() const { return GetPlaybackStyle() != kStyleOff; }
};

// One of the document's default fonts, by its number: word 0 the font id, word 1 the size,
// word 2 the effects.
class FCFontPrefs : public __FCPrefsRecord<6> {
 public:
  int ClassID() const override { return 31; }
  const char* ClassName() const override { return "FCFontPrefs"; }
  __FCBaseData* NewInstance() override { return new FCFontPrefs; }
  uint32_t GetEDataTag() override { return 0x70666466; }  // 'pfdf'

  int16_t GetFontID() const;
  void SetFontID(int16_t font);
  int16_t GetSize() const;
  void SetSize(int16_t size);
  uint16_t GetEffects() const;
  void SetEffects(uint16_t effects);
  // The font's name (from its id), size and effects into info; false for no info.
  bool GetFontInfo(FCFontInfo* info) const;
};

#endif
