// FCMeasure: the measure record 'SOMS' (26 bytes below host 0x12000000, else 30), with the
// key and time signatures it holds; FCMeasures and FCBrowserMeasures walk every measure.
#ifndef QV_FCMEASURE_H
#define QV_FCMEASURE_H

#include <cstddef>
#include <cstdint>

#include "fcbasedata.h"
#include "fcbrowser.h"
#include "fccollectiondata.h"

class FCKeySignature;
class FCMusicRegion;
class FCTimeSignature;

class FCMeasure : public __FCNoInciOther {
 public:
  FCMeasure() = default;
  ~FCMeasure() override;

  int ClassID() const override { return 49; }
  const char* ClassName() const override { return "FCMeasure"; }
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCMeasure; }
  uint32_t GetEDataTag() override;
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  // The signatures built from the old record are dropped with it, here and in every load.
  void CopyDataFrom(__FCBaseData* other) override;
  // Writes the signatures back into the record first.
  bool Save() override;
  // False for measure 0; the signatures are rebuilt from the new record on request.
  bool LoadItem(uint16_t measure) override;
  bool LoadNext() override;

  // Built once from the loaded record and owned by the measure; null when nothing is loaded.
  FCKeySignature* GetKeySignature();
  FCTimeSignature* GetTimeSignature();
  // The displayed signature while the record uses one (flags C 0x0004), owned: built once
  // from the record's display words and flags C (0x0100 composite top, 0x0200 composite
  // bottom, 0x0002 the fifth field); null otherwise.
  FCTimeSignature* GetDisplayTimeSignature();
  // Takes ownership; its beats, duration, composite flags and fifth field reach the record on
  // Save.
  void SetDisplayTimeSignature(FCTimeSignature* signature);
  // 1 to 7; 0 for a style the framework does not name.
  int32_t GetBarlineStyle();
  // Styles 1 to 6 as themselves, 7 as 14; any other style writes 0 (no barline).
  void SetBarlineStyle(int32_t style);
  // What the measure holds, in its flags: smart shapes (flags A 0x2000), expressions (flags B
  // 0x4000), chord symbols (flags C 0x0008).
  bool GetHasSmartShapes();
  void SetHasSmartShapes(bool on);
  bool GetHasExpressions();
  void SetHasExpressions(bool on);
  bool GetHasChords();
  void SetHasChords(bool on);
  // Flags B 0x0100.
  bool GetHasMeasureTexts();
  void SetHasMeasureTexts(bool on);

  // The record words of the running layout. Flags A: 0x0010 never show the time signature,
  // bits 0-2; flags B: 0x0400 always show the time signature, 0x1000 inside a concealed
  // passage; flags C: 0x0004 the display time signature is used.
  uint16_t GetWidth();
  void SetWidth(uint16_t width);
  uint16_t GetFlagsA();
  void SetFlagsA(uint16_t flags);
  uint16_t GetFlagsB();
  void SetFlagsB(uint16_t flags);
  uint16_t GetFlagsC();
  void SetFlagsC(uint16_t flags);
  // Extra space at the start and at the end of the measure.
  int16_t GetSpaceBefore();
  void SetSpaceBefore(int16_t space);
  int16_t GetSpaceAfter();
  void SetSpaceAfter(int16_t space);
  // The host's word after flags C (offset 18 / 22), carried over as it is.
  uint16_t GetOffset18Word();
  void SetOffset18Word(uint16_t word);
  // The word at offset 6 of the newer layout; 0 on older hosts, whose offset 6 is the beat
  // duration.
  uint16_t GetOffset6Word();

  // Flags C: the measure shows its display time signature.
  static constexpr uint16_t kUsesDisplaySignature = 0x0004;
  static constexpr uint32_t kOldSize = 26;
  static constexpr uint32_t kNewSize = 30;
  // A word's offset in the older and in the newer layout.
  struct Field {
    size_t older;
    size_t newer;
  };

 private:
  // The word of the running layout.
  uint16_t Word(const Field& field);
  void SetWord(const Field& field, uint16_t value);
  void SetFlag(const Field& field, uint16_t bit, bool on);
  void DeleteSignatures();

  FCKeySignature* mKeySig = nullptr;
  FCTimeSignature* mTimeSig = nullptr;
  FCTimeSignature* mDisplayTimeSig = nullptr;
  uint8_t mOldRecord[kOldSize] = {};
  uint8_t mNewRecord[kNewSize] = {};
};

class FCMeasures : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCMeasures"; }
  __FCBaseData* NewElement() override { return new FCMeasure; }
  FCMeasure* GetItemAt(int32_t index) const { return static_cast<FCMeasure*>(__FCCollection::GetItemAt(index)); }
  // Clears, then loads the measures from the region's start measure to its end measure in
  // order, skipping any that does not load; the count. Null or empty regions load nothing.
  int32_t LoadRegion(const FCMusicRegion* region);
};

class FCBrowserMeasures : public __FCBrowserNoInciOther {
 public:
  const char* ClassName() const override { return "FCBrowserMeasures"; }
  __FCBaseData* NewElement() override { return new FCMeasure; }
};

#endif
