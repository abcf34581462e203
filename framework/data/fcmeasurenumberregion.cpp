#include "fcmeasurenumberregion.h"

#include "fcbytes.h"
#include "hostbinding.h"

// Where the fields lie in each of the host's three layouts.
struct FCMeasureNumberRegion::Layout {
  uint32_t fromVersion;
  uint32_t size;
  uint32_t version;
  size_t enclosures[kEnclosureCount];
  size_t startMeasure;
  size_t endMeasure;
};

const FCMeasureNumberRegion::Layout& FCMeasureNumberRegion::LayoutOf(uint32_t hostVersion) {
  // Newest first; the last row takes every older host.
  static constexpr Layout kLayouts[] = {
      {0x11000000, 350, 0x11000000, {18, 88, 30, 100}, 140, 142},
      {0x0F000000, 196, 0x0F000200, {18, 84, 30, 96}, 132, 134},
      {0, 88, 0x0A000000, {70, 70, 70, 70}, 6, 8},
  };
  for (const Layout& layout : kLayouts) {
    if (hostVersion >= layout.fromVersion) return layout;
  }
  return kLayouts[2];
}

FCMeasureNumberRegion::FCMeasureNumberRegion()
    : mLayout(LayoutOf(gHostVersion)),
      mEnclosures{FCEnclosure(mRecord + mLayout.enclosures[0]), FCEnclosure(mRecord + mLayout.enclosures[1]),
                  FCEnclosure(mRecord + mLayout.enclosures[2]), FCEnclosure(mRecord + mLayout.enclosures[3])} {
  SetDataPointer(mRecord, false);
  SetLoadedSize(mLayout.size);
}

uint32_t FCMeasureNumberRegion::GetEDataVersion() { return mLayout.version; }

uint32_t FCMeasureNumberRegion::GetDataSize() { return mLayout.size; }

void FCMeasureNumberRegion::CopyDataFrom(__FCBaseData* other) {
  if (other && other->ClassID() == ClassID()) CopyRecordInto(mRecord, mLayout.size, other);
}

int16_t FCMeasureNumberRegion::GetStartMeasure() const {
  return static_cast<int16_t>(GetRecordWord(mRecord, mLayout.startMeasure));
}

void FCMeasureNumberRegion::SetStartMeasure(int16_t measure) {
  SetRecordWord(mRecord, mLayout.startMeasure, static_cast<uint16_t>(measure));
}

int16_t FCMeasureNumberRegion::GetEndMeasure() const {
  return static_cast<int16_t>(GetRecordWord(mRecord, mLayout.endMeasure));
}

void FCMeasureNumberRegion::SetEndMeasure(int16_t measure) {
  SetRecordWord(mRecord, mLayout.endMeasure, static_cast<uint16_t>(measure));
}
