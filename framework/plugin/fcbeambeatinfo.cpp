/*
 * Builds the beat starts of a time signature and finds the beat that a position falls in. A plain
 * signature gives evenly spaced starts. A composite top gives one start per packed entry, each
 * advanced by the entry's value times its group's beat duration.
 */
#include "fcbeambeatinfo.h"

#include "fctimesignature.h"

void FCBeamBeatInfo::FillFromTimeSignature(FCTimeSignature* signature) {
  ClearAll();
  if (!signature) return;
  if (!signature->GetCompositeTop()) {
    const int32_t unit = signature->GetBeatDuration();
    for (int32_t beat = 0; beat < signature->GetBeats(); ++beat) {
      Add(new FCBeamBeatInfoElement(FCBeamBeatInfoElement::kBeatStart, beat * unit));
    }
    return;
  }
  FCCompositeTimeSigTop* top = signature->CreateCompositeTop();
  FCCompositeTimeSigBottom* bottom = signature->CreateCompositeBottom();
  const bool composedBottom = signature->GetCompositeBottom();
  // A composite bottom whose group count differs from the top's leaves the list empty. A plain
  // bottom uses the signature's beat duration for every group.
  if (!composedBottom || bottom->GetGroupCount() == top->GetGroupCount()) {
    int32_t start = 0;
    int32_t group = -1;
    for (int32_t i = 0; i < top->GetPackedCount(); ++i) {
      if (top->IsPackedGroupStart(i)) ++group;
      // Entries ahead of the first group belong to none.
      if (group < 0) continue;
      const int32_t unit = composedBottom ? bottom->GetBeatDuration(group, 0) : signature->GetBeatDuration();
      Add(new FCBeamBeatInfoElement(FCBeamBeatInfoElement::kBeatStart, start));
      // Entry values 2 and 3 with a unit of 512 give starts at 0 and 1024.
      start += unit * top->GetPackedValue(i);
    }
  }
  delete top;
  delete bottom;
}

int32_t FCBeamBeatInfo::FindBeatIndex(int32_t position) const {
  if (GetCount() == 0) return -1;
  int32_t beat = 0;
  // The scan begins at 1 because beat 0 is the fallback. It keeps the last start not after the
  // position, which assumes the starts rise.
  for (int32_t i = 1; i < GetCount(); ++i) {
    if (GetItemAt(i)->GetStart() <= position) beat = i;
  }
  return beat;
}
