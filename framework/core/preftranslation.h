// Preference records ('pf..') made of the words of the host's 12-byte option records ('ot..'):
// a gather builds a preference record field by field, a scatter writes changed fields back.
// Two sets of tables drive it: the host-call set behind FX_LoadEData and FX_SaveEData, and the
// set the preference classes consult before a plain load or save.
#ifndef QV_PREFTRANSLATION_H
#define QV_PREFTRANSLATION_H

#include <cstddef>
#include <cstdint>

// Option records: six 16-bit words under the key (item, incident).
constexpr uint32_t kOptionRecordSize = 12;
constexpr uint16_t kOptionItem = 0xFFFE;  // the item of every option record a table names by 0
constexpr uint32_t kOptionVersion = 0x19000000;

enum class PrefTransform : uint8_t {
  kWord,          // the word
  kLongHighFirst,  // 32 bits: word w high, word w+1 low
  kLongLowFirst,   // 32 bits: word w low, word w+1 high
  kInverted,      // 1 when the word is 0, else 0
  kLowByte,       // the word's low byte; written back sign-extended
};

// One field of a preference record and the option-record word(s) it lives in.
struct PrefField {
  uint16_t destination;  // byte offset in the preference record
  uint16_t optionTag;    // third and fourth character of the option record's tag
  uint16_t word;         // 0-5
  PrefTransform transform;
  uint16_t item;  // 0 stands for kOptionItem
  int16_t incident;
  uint32_t minVersion;  // the field takes part only from this host version on

  constexpr PrefField At(int16_t n) const { return {destination, optionTag, word, transform, item, n, minVersion}; }
  constexpr PrefField Item(uint16_t k) const { return {destination, optionTag, word, transform, k, incident, minVersion}; }
  constexpr PrefField From(uint32_t v) const { return {destination, optionTag, word, transform, item, incident, v}; }
  constexpr uint16_t Size() const {
    return transform == PrefTransform::kLongHighFirst || transform == PrefTransform::kLongLowFirst ? 4 : 2;
  }
  constexpr uint16_t End() const { return static_cast<uint16_t>(destination + Size()); }
};

// Which preference numbers a table serves.
enum class PrefNumbers : uint8_t { kAny, kZero, kNonZero };

struct PrefTable {
  uint32_t tag;
  PrefNumbers numbers;
  const PrefField* fields;
  size_t count;
  // What the table says of itself: its field count, the sum of the field sizes and the byte
  // its fields reach.
  uint16_t claimedCount;
  uint16_t claimedSize;
  uint16_t claimedExtent;
};

struct PrefTableList {
  const PrefTable* tables;
  size_t count;
};

PrefTableList PrefHostCallTables();
PrefTableList PrefClassTables();
// The tuplet preferences' extra fields, counted from the end of their 30-byte record.
const PrefTable& PrefTupletExtraTable();

const PrefTable* FindPrefHostCallTable(uint32_t tag, uint16_t number);
const PrefTable* FindPrefClassTable(uint32_t tag, uint16_t number);

// The byte the table's fields reach: the size a gather reports and needs.
constexpr uint32_t PrefTableExtent(const PrefTable& table) {
  uint32_t extent = 0;
  for (size_t i = 0; i < table.count; ++i) {
    if (table.fields[i].End() > extent) extent = table.fields[i].End();
  }
  return extent;
}

// Why a table is not what it claims; kNone when it is.
enum class PrefTableProblem {
  kNone,
  kCount,       // it has another number of fields than it claims
  kSize,        // its field sizes do not add up to the size it claims
  kExtent,      // its fields reach another byte than it claims
  kOverlap,     // two fields share bytes
  kWord,        // a field reads past the sixth word of its option record
};
constexpr PrefTableProblem CheckPrefTable(const PrefTable& table) {
  if (table.count != table.claimedCount) return PrefTableProblem::kCount;
  uint32_t size = 0;
  for (size_t i = 0; i < table.count; ++i) {
    const PrefField& f = table.fields[i];
    size += f.Size();
    if (f.word + f.Size() / 2 > 6) return PrefTableProblem::kWord;
    for (size_t j = 0; j < i; ++j) {
      const PrefField& g = table.fields[j];
      if (f.destination < g.End() && g.destination < f.End()) return PrefTableProblem::kOverlap;
    }
  }
  if (size != table.claimedSize) return PrefTableProblem::kSize;
  if (PrefTableExtent(table) != table.claimedExtent) return PrefTableProblem::kExtent;
  return PrefTableProblem::kNone;
}

// Gathers the table's fields from the option records into data. Without data only *size is
// set, to the extent. False without size and when *size is below the extent; on success
// *size is the extent. Fields whose host version is not met keep their bytes.
bool GatherPrefs(const PrefTable& table, void* data, uint32_t* size);
// Writes every changed field of data back to its option record. False without data, when
// size is below the extent and when the host refused a save.
bool ScatterPrefs(const PrefTable& table, const void* data, uint32_t size);

// The host-call translation of FX_LoadEData and FX_SaveEData: true when the tag is one it
// answers, with the answer in *result.
bool TranslatePrefsLoad(uint32_t tag, const void* key, void* data, uint32_t* size, int32_t* result);
bool TranslatePrefsSave(uint32_t tag, const void* key, const void* data, uint32_t size, uint32_t version,
                        int32_t* result);

#endif
