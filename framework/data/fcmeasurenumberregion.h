// FCMeasureNumberRegion: a region of measure numbers ('SOMN', one record per item), in the
// record layout of the host version, with its four enclosures inside the record; and
// FCMeasureNumberRegions, every region of the document.
#ifndef QV_FCMEASURENUMBERREGION_H
#define QV_FCMEASURENUMBERREGION_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"
#include "fcenclosure.h"

class FCMeasureNumberRegion : public __FCNoInciOther {
 public:
  static constexpr int kEnclosureCount = 4;
  static constexpr uint32_t kMaxSize = 350;

  // The layout of the host version at construction; every byte 0.
  FCMeasureNumberRegion();

  int ClassID() const override { return 51; }
  const char* ClassName() const override { return "FCMeasureNumberRegion"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCMeasureNumberRegion; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x534F4D4E; }  // 'SOMN'
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  // The other's record into this one's; the enclosures keep pointing into this record.
  void CopyDataFrom(__FCBaseData* other) override;

  // Enclosures 1 to 4 (index 0 to 3); below host 0x0F000000 all four are the one record.
  FCEnclosure* GetEnclosure(int index) { return index >= 0 && index < kEnclosureCount ? &mEnclosures[index] : nullptr; }
  int16_t GetStartMeasure() const;
  void SetStartMeasure(int16_t measure);
  // One past the region's last measure.
  int16_t GetEndMeasure() const;
  void SetEndMeasure(int16_t measure);

 private:
  struct Layout;
  static const Layout& LayoutOf(uint32_t hostVersion);

  const Layout& mLayout;
  uint8_t mRecord[kMaxSize] = {};
  FCEnclosure mEnclosures[kEnclosureCount];
};

class FCMeasureNumberRegions : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCMeasureNumberRegions"; }
  __FCBaseData* NewElement() override { return new FCMeasureNumberRegion; }
  FCMeasureNumberRegion* GetItemAt(int32_t index) const {
    return static_cast<FCMeasureNumberRegion*>(__FCCollection::GetItemAt(index));
  }
};

#endif
