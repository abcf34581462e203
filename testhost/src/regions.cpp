// The regions FX_GetCurERegions reports: the selection and the whole document.
#include <array>
#include <cstring>
#include <optional>

#include "hoststate.h"

namespace testhost {

namespace {

using Record = std::array<unsigned char, 20>;

// Each region is held as its own copy of a 20-byte record. An empty optional means no region was
// given.
struct Regions {
  std::optional<Record> selection;
  std::optional<Record> document;
};

Regions& Current() {
  static Regions regions;
  return regions;
}

// Copies exactly 20 bytes from record; a null record gives no region.
std::optional<Record> Copy(const unsigned char* record) {
  if (!record) return std::nullopt;
  Record copy;
  std::memcpy(copy.data(), record, copy.size());
  return copy;
}

}  // namespace

void SetCurrentRegions(const unsigned char* selection, const unsigned char* document) {
  Current().selection = Copy(selection);
  Current().document = Copy(document);
}

// Each held region goes into its non-null destination, 20 bytes each. The answer is 1 only when a
// selection is held, whether or not a document region was copied.
int16_t CopyCurrentRegions(void* selection, void* document) {
  const Regions& regions = Current();
  if (regions.selection && selection) std::memcpy(selection, regions.selection->data(), regions.selection->size());
  if (regions.document && document) std::memcpy(document, regions.document->data(), regions.document->size());
  return regions.selection ? 1 : 0;
}

void ResetRegions() { Current() = Regions{}; }

}  // namespace testhost
