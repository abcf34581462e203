// The marks that tie a smart shape to the score: a measure mark in each measure the shape
// touches and an entry mark on each note entry it is attached to; with their collections.
#ifndef QV_FCSMARTSHAPEMARK_H
#define QV_FCSMARTSHAPEMARK_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"
#include "fcentryframe.h"

// Key: (measure, incident).
class FCMusicRegion;
class FCSmartShape;

class FCSmartShapeMeasureMark : public __FCInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  // A zeroed record, ready to be created.
  FCSmartShapeMeasureMark();

  int ClassID() const override { return 89; }
  const char* ClassName() const override { return "FCSmartShapeMeasureMark"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCSmartShapeMeasureMark; }
  uint32_t GetEDataTag() override { return 0x6F744D78; }  // 'otMx'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  uint16_t GetShapeNumber() const;
  void SetShapeNumber(uint16_t shape);
  // The shape's FCCenterSmartShape in this measure; 0 in its first and last measure.
  uint16_t GetCentreNumber() const;
  void SetCentreNumber(uint16_t centre);
  // The mark's shape loaded, with its centre shapes when asked; the caller owns it. Null for
  // shape 0 or a shape that does not load.
  FCSmartShape* CreateSmartShape(bool withCenterShapes);

 private:
  uint8_t mRecord[kSize] = {};
};

class FCSmartShapeMeasureMarks : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCSmartShapeMeasureMarks"; }
  __FCBaseData* NewElement() override { return new FCSmartShapeMeasureMark; }
  // The marks of every measure of the document, measure by measure; the count.
  int32_t LoadAll() override;
  // Keeps the first mark of each shape.
  void RemoveDuplicateShapes();
  // Keeps the marks whose shape loads and is a hairpin (a crescendo or a diminuendo).
  void KeepOnlyHairpins();
  // Keeps the marks whose shape loads and starts or ends on the staff.
  void KeepOnlyStaff(uint16_t staff);
  // Removes the marks whose shape loads and is of a type other than the slur and line types
  // 0, 1, 8, 9, 15 and 16; marks of shapes that do not load stay.
  void FilterShapeTypes();
  // The marks of the region's measures, one per shape, less those whose shape reaches outside
  // the region's staves, measures or positions; marks of shapes that do not load stay. The
  // count.
  int32_t LoadAllInsideRegion(FCMusicRegion* region);

  FCSmartShapeMeasureMark* GetItemAt(int32_t index) const {
    return static_cast<FCSmartShapeMeasureMark*>(__FCCollection::GetItemAt(index));
  }
};

// Key: (entry number, incident). The entry carries kEntryFlag2 in its second flags word while
// it is a shape end.
class FCSmartShapeEntryMark : public __FCEntryDetail {
 public:
  static constexpr uint32_t kSize = 10;
  static constexpr uint16_t kEntryFlag2 = tgf::kSmartShapeEnd;

  // A zeroed record, ready to be created.
  FCSmartShapeEntryMark();

  int ClassID() const override { return 88; }
  const char* ClassName() const override { return "FCSmartShapeEntryMark"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCSmartShapeEntryMark; }
  uint32_t GetEDataTag() override { return 0x65644578; }  // 'edEx'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  void SetEntryFlag(FCNoteEntry* entry, bool on) override { ChangeEntryFlags2(entry, kEntryFlag2, on); }

  uint16_t GetShapeNumber() const;
  void SetShapeNumber(uint16_t shape);
  // The mark's shape loaded, without its centre shapes; the caller owns it. Null for shape 0
  // or a shape that does not load.
  FCSmartShape* CreateSmartShape();

 private:
  uint8_t mRecord[kSize] = {};
};

class FCSmartShapeEntryMarks : public __FCCollectionEntryDetail {
 public:
  using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
  const char* ClassName() const override { return "FCSmartShapeEntryMarks"; }
  __FCBaseData* NewElement() override { return new FCSmartShapeEntryMark; }
  FCSmartShapeEntryMark* GetItemAt(int32_t index) const {
    return static_cast<FCSmartShapeEntryMark*>(__FCCollection::GetItemAt(index));
  }
};

#endif
