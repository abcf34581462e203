// FCTextBlock: the layout of a text on the page or of an expression, naming the raw text that
// holds its characters.
#ifndef QV_FCTEXTBLOCK_H
#define QV_FCTEXTBLOCK_H

#include <cstdint>
#include <map>

#include "fcbasedata.h"

class FCString;

// While one is alive, which blocks name each raw text and which text expression definitions
// name each block are each read from the host once, at the first question, and kept as blocks
// and definitions are saved and deleted: a task that deletes many texts nothing else names holds
// one over its run, so that each delete does not walk every block and definition again.
class FCTextUsersHold {
 public:
  FCTextUsersHold();
  ~FCTextUsersHold();
  FCTextUsersHold(const FCTextUsersHold&) = delete;
  FCTextUsersHold& operator=(const FCTextUsersHold&) = delete;

  // Whether one is alive.
  static bool IsHeld();
  // The outermost hold alive, told apart from every earlier one: a table read under another is
  // read again.
  static uint32_t Holding();
};

// One table of a hold: the value each item of a record class has, read by one walk of the class
// the first time it is asked while a hold is alive, then kept by the class's writes.
template <typename Value>
class FCTextUsersTable {
 public:
  // After a write the host took; nothing while the table was not read under the hold alive.
  void Keep(uint16_t item, const Value& value) {
    if (IsRead()) mValues[item] = value;
  }
  void Forget(uint16_t item) {
    if (IsRead()) mValues.erase(item);
  }
  // Whether an item other than except has the value: under a hold from the table, else by a walk
  // of the records that stops at the first.
  template <typename Record, typename ValueOf>
  bool HasAnother(uint16_t except, const Value& value, ValueOf valueOf) {
    const bool held = FCTextUsersHold::IsHeld();
    if (!IsRead()) {
      mValues.clear();
      Record other;
      for (bool found = other.LoadFirst(); found; found = other.LoadNext()) {
        const Value its = valueOf(other);
        if (held) {
          mValues[other.GetItemNo()] = its;
        } else if (other.GetItemNo() != except && its == value) {
          return true;
        }
      }
      if (!held) return false;
      mHolding = FCTextUsersHold::Holding();
    }
    for (const auto& [item, its] : mValues) {
      if (item != except && its == value) return true;
    }
    return false;
  }

 private:
  bool IsRead() const { return FCTextUsersHold::IsHeld() && mHolding == FCTextUsersHold::Holding(); }

  uint32_t mHolding = 0;
  std::map<uint16_t, Value> mValues;
};

class FCTextBlock : public __FCNoInciOther {
 public:
  static constexpr uint32_t kSize = 26;
  static constexpr uint16_t kBlockText = 0x626C;       // 'bl'
  static constexpr uint16_t kExpressionText = 0x7870;  // 'xp'

  // The defaults of a new block, ready to be created.
  FCTextBlock();

  int ClassID() const override { return 104; }
  const char* ClassName() const override { return "FCTextBlock"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCTextBlock; }
  uint32_t GetEDataTag() override { return 0x534F5458; }  // 'SOTX'
  uint32_t GetDataSize() override { return kSize; }
  void CopyDataFrom(__FCBaseData* other) override;
  // Deletes the block's raw text, unless another block of its text type names it, then the
  // block. False when the host refuses either delete; after a refused raw text the block stays.
  bool DeepDelete() override;
  // The writes keep an FCTextUsersHold's table of which block names which raw text.
  bool Save() override;
  bool SaveAs(uint16_t item) override;
  bool SaveNew() override;
  bool DeleteData() override;

  uint16_t GetRawTextNumber() const;
  void SetRawTextNumber(uint16_t number);
  // Two characters, such as 'bl' or 'xp'; the raw text's tag is 'tx' and these.
  uint16_t GetTextType() const;
  void SetTextType(uint16_t type);

  // A new string with the characters of the block's raw text ('tx' and the block's text type),
  // commands and all; empty when the raw text does not load. The caller owns it.
  FCString* CreateRawTextString();
  // The same for the block of that number; empty when the block does not load.
  static FCString* CreateRawTextStringOf(uint16_t block);
  // The name the host shows for a staff's or a group's name block: from host 0x11000000 the
  // host's automatically numbered name for the owner staff; else, and when the host gives
  // none, the raw text without font commands, "^flat()" as "b" and "^sharp()" as "#". The
  // caller owns it.
  static FCString* CreateDisplayNameStringOf(uint16_t block, uint16_t ownerStaff);

 private:
  // Another block of the document names this block's raw text.
  bool IsRawTextShared();

  uint8_t mRecord[kSize] = {};
};

#endif
