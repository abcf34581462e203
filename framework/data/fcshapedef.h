// FCShapeDef: one shape definition of the document, a variable-size host record of
// instructions and their data items; FCShapeDefInstruction is one instruction with its own
// copy of the data, FCShapeDefInstructions a list of them.
#ifndef QV_FCSHAPEDEF_H
#define QV_FCSHAPEDEF_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollection.h"
#include "fcshaperecord.h"

class FCShapeDefInstruction : public __FCBase {
 public:
  static constexpr int32_t kStart = 0x736F;         // 'so'
  static constexpr int32_t kRelativeMove = 0x726D;  // 'rm'
  static constexpr int32_t kLineWidth = 0x6C77;     // 'lw'
  static constexpr int32_t kDash = 0x7364;          // 'sd'
  static constexpr int32_t kRelativeLine = 0x726C;  // 'rl'
  static constexpr int32_t kStroke = 0x7374;        // 'st'
  static constexpr int32_t kEnd = 0;
  static constexpr int32_t kEmpty = 0x6E75;  // 'nu'

  // Tag 'nu', no data.
  FCShapeDefInstruction();
  // Copies count items of the running host's form from items (zeroed items when null).
  FCShapeDefInstruction(int32_t tag, int32_t count, const void* items);
  ~FCShapeDefInstruction() override;

  const char* ClassName() const override { return "FCShapeDefInstruction"; }

  int32_t GetTag() const { return mTag; }
  int32_t GetDataCount() const { return mCount; }
  // Replaces the data by n zeroed items.
  void SetDataCount(int32_t n);
  // The item holds the value as floating point and as integer, kind 0; nothing outside the data.
  void SetDataValue(int32_t index, int32_t value);
  // The integer form of the item; fallback outside the data.
  int32_t GetDataValue(int32_t index, int32_t fallback) const;
  // Same tag, same count and the same integer in every item.
  bool IsEqual(const FCShapeDefInstruction* other) const;
  // The instruction's table entry and its items at data.
  void WriteTo(uint8_t* entry, uint8_t* data, uint16_t firstData) const;

  // 'so' with its 11 items: 0, 0, -4, x, y, z, 1000, 1000, 0, 0, 0.
  void SetToStart(int32_t x, int32_t y, int32_t z);
  void SetToStroke();
  void SetToEnd();

 private:
  int32_t mTag = kEmpty;
  int32_t mCount = 0;
  uint8_t* mItems = nullptr;
};

class FCShapeDefInstructions : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCShapeDefInstructions"; }
  FCShapeDefInstruction* GetItemAt(int32_t index) const {
    return static_cast<FCShapeDefInstruction*>(__FCCollection::GetItemAt(index));
  }
  // The total of the instructions' data counts.
  int32_t CountData() const;
};

// Item number = shape number. A shape is stored as 'SOSD' with a companion 'otSD' record of the
// same number; a shape without instructions lives in its companion alone (the empty form).
class FCShapeDef : public __FCNoInciOther {
 public:
  static constexpr uint32_t kTag = 0x534F5344;         // 'SOSD'
  static constexpr uint32_t kStorageTag = 0x6F745344;  // 'otSD'

  FCShapeDef() = default;

  int ClassID() const override { return 83; }
  const char* ClassName() const override { return "FCShapeDef"; }
  // A new buffer of GetDataSize bytes.
  void* GetDataPtr() override;
  void FreeDynamicData() override;
  bool IsDynamicSize() override { return true; }
  __FCBaseData* NewInstance() override { return new FCShapeDef; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : kTag; }
  uint32_t GetEDataVersion() override;
  // The size the host reports for the key's record; a companion-sized record is the empty form.
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;
  // Refused for a protected shape.
  bool DeleteData() override;
  // Reads the companion first: it decides the form, and so the record, that is loaded.
  bool LoadItem(uint16_t item) override;
  // The host makes the companion with the shape.
  bool SaveNew() override;

  // Whether the item has a companion record; emptyForm tells whether it holds nothing but its
  // words 1 and 2.
  bool ProbeStorage(uint16_t item, bool* emptyForm);
  // The companion's storage word; -1 when it does not load.
  int32_t LoadStorageWord();
  bool IsProtected();

  bool IsEmptyForm() const { return mEmptyForm; }
  int32_t GetStorageWord() const { return mStorage; }

  // 0 in the empty form; -1 for a header that claims more than kMaxInstructions or whose tables
  // do not lie inside the loaded record.
  int32_t GetInstructionCount();
  // 0 outside 0 to count - 1.
  int32_t GetInstructionTag(int32_t index);
  // -1 outside 0 to count - 1.
  int32_t GetInstructionDataCount(int32_t index);
  // The instruction's first data item; null outside 0 to count - 1.
  const uint8_t* GetInstructionData(int32_t index);
  // One instruction per table entry, in order; empty when nothing readable is loaded. The caller
  // owns the list.
  FCShapeDefInstructions* CreateInstructions();
  // Replaces the record by one built from the list (not stored: the caller creates it); false
  // for an empty list.
  bool CreateFromInstructions(const FCShapeDefInstructions* instructions);

 private:
  const uint8_t* Record() const { return static_cast<const uint8_t*>(GetDataPointer()); }
  // The instruction table entry; null outside the readable table.
  const uint8_t* Entry(int32_t index);
  // Every offset the header and the instruction entries give lies inside the loaded record.
  bool TablesFit();

  bool mEmptyForm = true;
  int32_t mStorage = -1;
};

#endif
