#include "fcdrevantblockhandler.h"

#include "fcfreezesystem.h"
#include "fcmeasure.h"
#include "fcmultimeasurerest.h"
#include "fcnoteentrylayer.h"
#include "fcpage.h"
#include "fcpart.h"
#include "fcstaffsystem.h"
#include "hostbinding.h"

namespace drevant {

namespace {

constexpr const char* kStaffCountCaption = "Error - Can't Copy";
constexpr const char* kRestEntriesCaption = "Multi-measure Rest Error";
constexpr const char* kRefusedCaption = "Error - Can't Copy";
constexpr const char* kRefusedMessage =
    "The layout could not be copied: a change to the current part was refused.\n\nThe current part keeps its "
    "layout.";
// The measure flag that the host keeps apart for each part, with the measure's width and the
// spaces at its start and end.
constexpr uint16_t kPartLayoutFlag = 0x0800;

int32_t LoadPartStaffCount() {
  FCSystemStaves staves;
  return staves.LoadAllForItem(0);
}

void AppendStaffCount(FCString* text, int32_t count) {
  text->AppendInteger(count);
  text->AppendCStr(count == 1 ? " staff" : " staves");
}

// Deletes the records from the index on, the last first; false at the first the host refuses.
bool DeleteFrom(__FCCollectionData* records, int32_t first) {
  for (int32_t i = records->GetCount() - 1; i >= first; --i) {
    if (!static_cast<__FCBaseData*>(records->GetItemAt(i))->DeleteData()) return false;
  }
  return true;
}

// The first measure of the part in view, among those a rest covers, whose cell on a staff of
// the part holds an entry in any layer; 0 when none does.
int32_t MeasureWithEntries(const FCMultiMeasureRest* rest, FCSystemStaves* staves) {
  for (int32_t measure = rest->GetStartMeasure(); measure < rest->GetEndMeasureWord(); ++measure) {
    for (int32_t s = 0; s < staves->GetCount(); ++s) {
      FCNoteEntryCell cell(static_cast<int16_t>(measure), static_cast<int16_t>(staves->GetItemAt(s)->GetStaff()));
      cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
      cell.Load();
      if (cell.GetCount() > 0) return measure;
    }
  }
  return 0;
}

// The destination measure takes the source's width, spaces and part layout flag.
bool CopyMeasureLayout(FCMeasure* source) {
  FCMeasure destination;
  if (!destination.LoadItem(source->GetItemNo())) return false;
  destination.SetWidth(source->GetWidth());
  destination.SetSpaceBefore(source->GetSpaceBefore());
  destination.SetSpaceAfter(source->GetSpaceAfter());
  const uint16_t flags = destination.GetFlagsC() & ~kPartLayoutFlag;
  destination.SetFlagsC(static_cast<uint16_t>(flags | (source->GetFlagsC() & kPartLayoutFlag)));
  return destination.Save();
}

}  // namespace

FCDrevantBlockHandler::FCDrevantBlockHandler(FCPart* source, bool copyMultimeasureRests)
    : mSource(source), mCopyMultimeasureRests(copyMultimeasureRests) {}

void FCDrevantBlockHandler::Refuse(const char* caption) { mCaption.SetCStr(caption); }

bool FCDrevantBlockHandler::Execute() {
  if (!mSource) return false;
  // What the source part lays out, read with the source in view.
  mSource->SwitchTo();
  const int32_t sourceStaves = LoadPartStaffCount();
  FX_UpdateLayout(1, 0);
  FCStaffSystems systems;
  systems.LoadAll();
  FCPages pages;
  pages.LoadAll();
  FCFreezeSystems freezes;
  for (int32_t i = 0; i < systems.GetCount(); ++i) {
    if (FCFreezeSystem* freeze = systems.GetItemAt(i)->CreateFreezeSystem()) freezes.Add(freeze);
  }
  FCMultiMeasureRests rests;
  if (mCopyMultimeasureRests) rests.LoadAll();
  FCMeasures measures;
  measures.LoadAll();
  mSource->SwitchBack();

  FCSystemStaves destinationStaves;
  const int32_t destinationCount = destinationStaves.LoadAllForItem(0);
  if (sourceStaves != destinationCount) {
    FCString name;
    GetPartDisplayName(mSource->GetID(), &name);
    mMessage.SetCStr("The '");
    mMessage.AppendString(&name);
    mMessage.AppendCStr("' part has ");
    AppendStaffCount(&mMessage, sourceStaves);
    mMessage.AppendCStr(".\nThis part has ");
    AppendStaffCount(&mMessage, destinationCount);
    mMessage.AppendCStr(
        ".\n\nThe layout can only be copied if the number of staves are identical in the source and destination "
        "parts.");
    Refuse(kStaffCountCaption);
    return false;
  }
  for (int32_t i = 0; mCopyMultimeasureRests && i < rests.GetCount(); ++i) {
    const int32_t measure = MeasureWithEntries(rests.GetItemAt(i), &destinationStaves);
    if (measure == 0) continue;
    mMessage.SetCStr("The current part has note/rest entries in measure #");
    mMessage.AppendInteger(measure);
    mMessage.AppendCStr(
        ", where a multi-measure rest needs to be placed.\n\nClear the measures that cover multi-measure rests "
        "before you copy the layout.");
    Refuse(kRestEntriesCaption);
    return false;
  }

  // From here on the part in view changes: a change the host refuses stops the copy, and the
  // edit block that is then cancelled gives the part its layout back.
  FCPages destinationPages;
  destinationPages.LoadAll();
  bool copied = DeleteFrom(&destinationPages, pages.GetCount()) && pages.SaveAll();
  if (copied && mCopyMultimeasureRests) {
    FCMultiMeasureRests destinationRests;
    destinationRests.LoadAll();
    for (int32_t i = 0; copied && i < destinationRests.GetCount(); ++i) {
      copied = destinationRests.GetItemAt(i)->DeleteData();
    }
    copied = copied && rests.SaveAll();
  }
  for (int32_t i = 0; copied && i < measures.GetCount(); ++i) {
    FCMeasure* measure = measures.GetItemAt(i);
    if (measure->GetItemNo() != 0) copied = CopyMeasureLayout(measure);
  }
  if (copied) {
    FCStaffSystems destinationSystems;
    destinationSystems.LoadAll();
    copied = DeleteFrom(&destinationSystems, systems.GetCount()) && systems.SaveAll();
  }
  if (copied) copied = freezes.SaveAll();
  if (!copied) {
    mMessage.SetCStr(kRefusedMessage);
    Refuse(kRefusedCaption);
  }
  return copied;
}

}  // namespace drevant
