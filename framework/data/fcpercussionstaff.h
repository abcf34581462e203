// Percussion staves: a staff's percussion record and the percussion layout it names, which
// puts each percussion note type on a staff position; with a cache of layouts by id.
//
// A percussion note type id is 16-bit: the low 12 bits name the note type, the high 4 bits
// count copies of one type on the same staff.
#ifndef QV_FCPERCUSSIONSTAFF_H
#define QV_FCPERCUSSIONSTAFF_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"

class FCStaff;
class FCPercussionLayoutNotes;

constexpr uint16_t kPercussionNoteTypeMask = 0x0FFF;

// Tag: the custom tag when set, else 'otDS'.
class FCPercussionStaff : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 12;

  FCPercussionStaff();

  int ClassID() const override { return 65; }
  const char* ClassName() const override { return "FCPercussionStaff"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCPercussionStaff; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x6F744453; }
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  // 0 when the staff has no layout.
  uint16_t GetLayoutID() const;
  void SetLayoutID(uint16_t layout);

  // The percussion record that the staff (an FCStaff or FCCurrentStaffSpec, loaded) names;
  // the caller owns it. Null when the staff names none or it does not load.
  static FCPercussionStaff* CreateForStaff(FCStaff* staff);
  // The notes of the staff's layout; the caller owns them. Null for layout 0.
  FCPercussionLayoutNotes* CreateLayoutNotes();

 private:
  uint8_t mRecord[kSize] = {};
};

// One note type of a layout; item = layout id, one incident per note type. 20 bytes ('SODi')
// from host 0x11000000, 12 bytes (0x4F024469) below; the same two leading words in both.
class FCPercussionLayoutNote : public __FCInciOther {
 public:
  static constexpr uint32_t kSize = 20;
  static constexpr uint32_t kOldSize = 12;

  int ClassID() const override { return 64; }
  const char* ClassName() const override { return "FCPercussionLayoutNote"; }
  void* GetDataPtr() override;
  __FCBaseData* NewInstance() override { return new FCPercussionLayoutNote; }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override;
  void CopyDataFrom(__FCBaseData* other) override;

  // The stored note type id, all 16 bits.
  uint16_t GetNoteType();
  void SetNoteType(uint16_t type);
  int16_t GetStaffPosition();
  void SetStaffPosition(int16_t position);

 private:
  uint8_t mRecord[kSize] = {};
  uint8_t mOldRecord[kOldSize] = {};
};

class FCPercussionLayoutNotes : public __FCCollectionInciOther {
 public:
  const char* ClassName() const override { return "FCPercussionLayoutNotes"; }
  __FCBaseData* NewElement() override { return new FCPercussionLayoutNote; }
  // Remembers the layout id, then loads every note type of the layout.
  int32_t LoadAllForItem(uint16_t layout) override;

  // The first note whose stored type, cut to its low 12 bits, equals id as a whole.
  FCPercussionLayoutNote* FindByNoteType(uint16_t id) const;
  uint16_t GetLayoutID() const { return mLayoutID; }
  FCPercussionLayoutNote* GetItemAt(int32_t index) const {
    return static_cast<FCPercussionLayoutNote*>(__FCCollection::GetItemAt(index));
  }

 private:
  uint16_t mLayoutID = 0;
};

// Owns one FCPercussionLayoutNotes per layout id asked for.
class FCPercussionLayoutNotesLookup : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCPercussionLayoutNotesLookup"; }
  // The notes of the staff's layout, loaded once per layout (also when it has none) and owned
  // here; null for a null staff or layout 0.
  FCPercussionLayoutNotes* GetForPercussionStaff(FCPercussionStaff* staff);
};

#endif
