// FCExpression: an expression placed in a measure, naming a text or shape expression
// definition; FCExpressions holds those of a measure or of one cell.
#ifndef QV_FCEXPRESSION_H
#define QV_FCEXPRESSION_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCCell;
class FCTextExpressionDef;

// Key: (measure, incident).
class FCExpression : public __FCInciOther {
 public:
  static constexpr uint32_t kSize = 24;
  static constexpr uint16_t kScoreOnly = 0x0800;
  static constexpr uint16_t kPartsOnly = 0x1000;
  static constexpr uint16_t kShape = 0x2000;
  static constexpr uint16_t kVisibilityPerPart = 0x4000;

  // A zeroed record, ready to be created.
  FCExpression();

  int ClassID() const override { return 30; }
  const char* ClassName() const override { return "FCExpression"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCExpression; }
  uint32_t GetEDataTag() override { return 0x534F4459; }  // 'SODY'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // Deletes the expression; the measure it leaves without expressions loses its flag that it
  // has them. False when the host refused the delete or the measure's save.
  bool DeleteData() override;
  // Deletes the expression and leaves the measure's flag, for a run that may place another
  // expression in the measure before it calls UnflagMeasureIfEmpty (a flag taken off and put
  // back is two measure saves for nothing).
  bool DeleteLeavingMeasureFlag();
  // Takes the has-expressions flag off a measure that has no expressions; false when the host
  // refused the measure's save.
  static bool UnflagMeasureIfEmpty(uint16_t measure);

  // The text expression definition the expression names; null for a shape expression (with
  // no host call) or when it does not load. The caller owns it.
  FCTextExpressionDef* CreateTextExpressionDef();
  // A text expression whose definition's description holds the instrument change marker;
  // false for a shape expression.
  bool IsInstrumentChangeMarked();
  // The definition of a marked expression, loaded; null for any other. The caller owns it.
  FCTextExpressionDef* CreateInstrumentChangeDef();
  // Places the expression on the cell's staff as a new incident of its measure, and marks the
  // measure as having expressions; false for measure 0, a measure that does not load, or a
  // save the host refuses.
  bool SaveNewInCell(FCCell* cell);
  // SaveNewInCell for a measure already marked as having expressions (by an earlier placing
  // of the same run): no measure load.
  bool SaveNewInMarkedCell(FCCell* cell);

  // A text expression definition, or a shape expression definition with kShape.
  uint16_t GetDefinitionNumber() const;
  void SetDefinitionNumber(uint16_t number);
  // The horizontal position in the measure.
  int32_t GetMeasurePos() const;
  void SetMeasurePos(int32_t position);
  uint16_t GetStaff() const;
  void SetStaff(uint16_t staff);
  uint16_t GetFlags() const;
  void SetFlags(uint16_t flags);
  bool IsShape() const { return (GetFlags() & kShape) != 0; }

 private:
  uint8_t mRecord[kSize] = {};
};

class FCExpressions : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCExpressions"; }
  __FCBaseData* NewElement() override { return new FCExpression; }
  // The expressions of the cell's measure on the cell's staff, in incident order; the count.
  virtual int32_t LoadAllForCell(FCCell* cell);

  FCExpression* GetItemAt(int32_t index) const {
    return static_cast<FCExpression*>(__FCCollection::GetItemAt(index));
  }
};

#endif
