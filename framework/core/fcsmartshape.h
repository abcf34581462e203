// Smart shapes: a line-like mark from one point of the score to another (a slur, a hairpin),
// kept by the host in records that must agree: the shape with its two ends, a measure mark in
// every measure it touches, a centre shape for each measure strictly between its first and
// last, and for a shape attached to note entries an entry mark on its first and last entry.
#ifndef QV_FCSMARTSHAPE_H
#define QV_FCSMARTSHAPE_H

#include <cstdint>
#include <set>

#include "fcbasedata.h"
#include "fccollection.h"
#include "fccollectiondata.h"

class FCSmartShape;

// One end of a shape: a view on 30 bytes of its shape's record, valid as long as the shape.
class FCSmartShapeSegment : public __FCBase {
 public:
  FCSmartShapeSegment(FCSmartShape* shape, uint8_t* segment, bool start)
      : mShape(shape), mSegment(segment), mStart(start) {}

  const char* ClassName() const override { return "FCSmartShapeSegment"; }
  // The end names the entry, which is marked as a shape end (its frame is not saved here);
  // null: no entry.
  void SetNoteEntry(FCNoteEntry* entry);

  FCSmartShape* GetShape() const { return mShape; }
  bool IsStart() const { return mStart; }
  uint16_t GetStaff() const;
  void SetStaff(uint16_t staff);
  uint16_t GetMeasure() const;
  void SetMeasure(uint16_t measure);
  // The entry number for a shape attached to entries, else the position in the measure.
  uint32_t GetEntryNumber() const;
  int32_t GetMeasurePos() const;
  void SetMeasurePos(int32_t position);
  int16_t GetOffset() const;
  void SetOffset(int16_t offset);
  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);

 private:
  FCSmartShape* mShape;
  uint8_t* mSegment;
  bool mStart;
};

// A centre piece of a shape in a measure strictly between its first and last. Key: (shape
// number, centre number, 0).
class FCCenterSmartShape : public __FCNoInciDetail {
 public:
  static constexpr uint32_t kSize = 22;

  // A zeroed record, ready to be created.
  FCCenterSmartShape();

  int ClassID() const override { return 13; }
  const char* ClassName() const override { return "FCCenterSmartShape"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCCenterSmartShape; }
  uint32_t GetEDataTag() override { return 0x44034378; }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  void SetKey(uint16_t shape, uint16_t centre);
  uint16_t GetShapeNumber() const;
  uint16_t GetCentreNumber() const;
  // Creates the record as a new centre piece of the shape; the key then holds the centre
  // number the host gave.
  bool SaveNewForShape(uint16_t shape);

 private:
  uint8_t mRecord[kSize] = {};
};

// Key: the shape number.
class FCSmartShape : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 92;
  static constexpr uint32_t kEntryAttached = 0x40000000;
  // Shape types of the two hairpins.
  static constexpr uint16_t kDiminuendo = 2;
  static constexpr uint16_t kCrescendo = 3;

  // A zeroed record with the flags of a new shape (0x00000200), ready to be created.
  FCSmartShape();
  ~FCSmartShape() override;

  int ClassID() const override { return 87; }
  const char* ClassName() const override { return "FCSmartShape"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCSmartShape; }
  uint32_t GetEDataTag() override { return 0x4F085378; }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // Creates the shape; the key then holds its number.
  bool SaveNew() override;
  // DeleteWithMarks: a shape never goes without its marks and centre shapes.
  bool DeepDelete() override { return DeleteWithMarks(); }

  // Made on first use and owned by the shape.
  FCSmartShapeSegment* GetStartSegment();
  FCSmartShapeSegment* GetEndSegment();
  // Creates the shape with a measure mark in every measure from its start to its end, centre
  // shapes in the measures between, and, for entries given, an entry mark on each. False when
  // the shape or any of its marks or centre shapes could not be made. flaggedMeasures, when
  // given, holds the measures known to be marked as having smart shapes (a run making many
  // shapes passes the same set): those are not loaded again, and those marked here join it.
  bool SaveNewWithMarks(FCNoteEntry* start, FCNoteEntry* end, std::set<int32_t>* flaggedMeasures = nullptr);
  // The centre shapes the shape's measure marks name, into the shape's own list.
  void LoadCenterShapes();
  // Deletes the marks, the centre shapes and the shape, and takes the has-smart-shapes flag off
  // the measures left without marks; false when any of them is not deleted or saved.
  bool DeleteWithMarks();

  // The centre shapes LoadCenterShapes found.
  __FCCollection* GetCenterShapes() { return &mCenterShapes; }
  uint16_t GetShapeType() const;
  void SetShapeType(uint16_t type);
  uint32_t GetFlags() const;
  void SetFlags(uint32_t flags);
  bool IsEntryAttached() const { return (GetFlags() & kEntryAttached) != 0; }
  bool IsHairpin() const { return GetShapeType() == kDiminuendo || GetShapeType() == kCrescendo; }
  // The custom line a shape of type kCustomLine draws.
  uint16_t GetCustomLineID() const;

  static constexpr uint16_t kCustomLine = 29;

 private:
  FCSmartShapeSegment* Segment(FCSmartShapeSegment** segment, uint32_t offset, bool start);
  // Creates the measure mark of measure m (and the centre shape it names) and marks the
  // measure as having smart shapes; false when the mark or centre shape could not be made.
  bool SaveMeasureMark(uint16_t shape, uint16_t measure, bool centre, std::set<int32_t>* flaggedMeasures);
  // Deletes the entry's marks of this shape, last to first; false when one is not deleted.
  bool DeleteEntryMarks(uint32_t entry);
  // Takes the has-smart-shapes flag off the measure; false when the host refused the save.
  static bool ClearMeasureFlag(uint16_t measure);

  uint8_t mRecord[kSize] = {};
  __FCCollection mCenterShapes;
  FCSmartShapeSegment* mStartSegment = nullptr;
  FCSmartShapeSegment* mEndSegment = nullptr;
};

#endif
