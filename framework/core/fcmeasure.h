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
  // The displayed signature, owned; null until one is attached.
  FCTimeSignature* GetDisplayTimeSignature() const { return mDisplayTimeSig; }
  // Takes ownership; its beats, duration and fifth field reach the record on Save.
  void SetDisplayTimeSignature(FCTimeSignature* signature);
  // 1 to 7; 0 for a style the framework does not name.
  int32_t GetBarlineStyle();
  // What the measure holds, in its flags: smart shapes (flags A 0x2000), expressions (flags B
  // 0x4000), chord symbols (flags C 0x0008).
  bool GetHasSmartShapes();
  void SetHasSmartShapes(bool on);
  bool GetHasExpressions();
  void SetHasExpressions(bool on);
  bool GetHasChords();
  void SetHasChords(bool on);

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
};

class FCBrowserMeasures : public __FCBrowserNoInciOther {
 public:
  const char* ClassName() const override { return "FCBrowserMeasures"; }
  __FCBaseData* NewElement() override { return new FCMeasure; }
};

#endif
