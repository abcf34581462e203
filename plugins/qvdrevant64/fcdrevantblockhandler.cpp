#include "fcdrevantblockhandler.h"

#include <cstring>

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
constexpr char kRefusedMessage[] = "The layout could not be copied: a change to the current part was refused.";
constexpr char kKeepsLayout[] = "\n\nThe current part keeps its layout.";
// The measure flag that the host keeps apart for each part, with the measure's width and the
// spaces at its start and end.
constexpr uint16_t kPartLayoutFlag = 0x0800;
constexpr int32_t kFullStaffSize = 100;

// The pieces of a part's layout in the order the copy replaces them, named as the user is told
// of them.
enum LayoutPiece : int32_t { kPagesPiece, kRestsPiece, kMeasuresPiece, kSystemsPiece, kLocksPiece, kPieceCount };
constexpr const char* kPieceNames[kPieceCount] = {"the pages", "the multimeasure rests", "the measure layout",
                                                  "the staff systems with their staff lists", "the system locks"};

// How far the copy got with each piece, over every pass.
struct CopyProgress {
  LayoutPiece piece = kPagesPiece;
  bool changed[kPieceCount] = {};
  bool copied[kPieceCount] = {};

  // Notes a write of the current piece; answers ok.
  bool Write(bool ok) {
    if (ok) changed[piece] = true;
    return ok;
  }
};

// The source part's layout, read while the source is in view.
struct SourceLayout {
  FCSystemStaves staves;  // the part's staff list
  FCStaffSystems systems;
  __FCCollection systemStaves;  // an FCSystemStaves per system, in the systems' order
  FCPages pages;
  FCFreezeSystems freezes;
  FCMultiMeasureRests rests;
  FCMeasures measures;
};

int32_t LoadPartStaffCount(FCSystemStaves* staves) { return staves->LoadAllForItem(0); }

void AppendStaffCount(FCString* text, int32_t count) {
  text->AppendInteger(count);
  text->AppendCStr(count == 1 ? " staff" : " staves");
}

// Deletes the records from the index on, the last first; false at the first the host refuses.
bool DeleteFrom(__FCCollectionData* records, int32_t first, CopyProgress* progress) {
  for (int32_t i = records->GetCount() - 1; i >= first; --i) {
    if (!progress->Write(static_cast<__FCBaseData*>(records->GetItemAt(i))->DeleteData())) return false;
  }
  return true;
}

// Saves every record in order; false at the first the host refuses.
bool SaveEach(const __FCCollectionData& records, CopyProgress* progress) {
  for (int32_t i = 0; i < records.GetCount(); ++i) {
    if (!progress->Write(static_cast<__FCBaseData*>(records.GetItemAt(i))->Save())) return false;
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

// The staff of the part in view at the slot the source staff has in the source part; a staff
// the source part does not list stays as it is.
uint16_t DestinationStaff(uint16_t staff, const FCSystemStaves& sourceStaves, const FCSystemStaves& destinationStaves) {
  for (int32_t i = 0; i < sourceStaves.GetCount() && i < destinationStaves.GetCount(); ++i) {
    if (sourceStaves.GetItemAt(i)->GetStaff() == staff) return destinationStaves.GetItemAt(i)->GetStaff();
  }
  return staff;
}

// Deletes the system's staff list and the staff sizes it sets, the last staff first.
bool DeleteStaffList(const FCSystemStaves& list, CopyProgress* progress) {
  for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
    FCSystemStaff* staff = list.GetItemAt(i);
    if (staff->GetStaffPercent() != kFullStaffSize && !progress->Write(staff->DeleteStaffPercent())) return false;
    if (!progress->Write(staff->DeleteData())) return false;
  }
  return true;
}

bool SameStaff(FCSystemStaff* a, FCSystemStaff* b) {
  return a->GetStaffPercent() == b->GetStaffPercent() &&
         std::memcmp(a->GetDataPtr(), b->GetDataPtr(), FCSystemStaff::kRecordSize) == 0;
}

// The system of the part in view gets the source system's staff list, each staff taken to the
// staff of the same slot; a list that is already so is left alone.
bool CopyStaffList(uint16_t system, const FCSystemStaves& source, const FCSystemStaves& sourceStaves,
                   const FCSystemStaves& destinationStaves, CopyProgress* progress) {
  FCSystemStaves wanted;
  for (int32_t i = 0; i < source.GetCount(); ++i) {
    auto* staff = new FCSystemStaff;
    staff->CopyDataFrom(source.GetItemAt(i));
    staff->SetStaff(DestinationStaff(source.GetItemAt(i)->GetStaff(), sourceStaves, destinationStaves));
    wanted.Add(staff);
  }
  FCSystemStaves current;
  current.LoadAllForItem(system);
  bool same = current.GetCount() == wanted.GetCount();
  for (int32_t i = 0; same && i < wanted.GetCount(); ++i) same = SameStaff(current.GetItemAt(i), wanted.GetItemAt(i));
  if (same) return true;
  if (!DeleteStaffList(current, progress)) return false;
  for (int32_t i = 0; i < wanted.GetCount(); ++i) {
    if (!progress->Write(wanted.GetItemAt(i)->SaveNewInci(system))) return false;
  }
  return true;
}

// The part in view gets the source's layout, piece by piece; false at the first change the
// host refuses. Run again it finishes what a refusal left, changing nothing it had done.
bool CopyPass(const SourceLayout& layout, const FCSystemStaves& destinationStaves, bool copyRests,
              CopyProgress* progress) {
  progress->piece = kPagesPiece;
  FCPages destinationPages;
  destinationPages.LoadAll();
  if (!DeleteFrom(&destinationPages, layout.pages.GetCount(), progress) || !SaveEach(layout.pages, progress)) {
    return false;
  }
  progress->copied[kPagesPiece] = true;

  if (copyRests) {
    progress->piece = kRestsPiece;
    FCMultiMeasureRests destinationRests;
    destinationRests.LoadAll();
    for (int32_t i = 0; i < destinationRests.GetCount(); ++i) {
      if (!progress->Write(destinationRests.GetItemAt(i)->DeleteData())) return false;
    }
    if (!SaveEach(layout.rests, progress)) return false;
    progress->copied[kRestsPiece] = true;
  }

  progress->piece = kMeasuresPiece;
  for (int32_t i = 0; i < layout.measures.GetCount(); ++i) {
    FCMeasure* measure = layout.measures.GetItemAt(i);
    if (measure->GetItemNo() != 0 && !progress->Write(CopyMeasureLayout(measure))) return false;
  }
  progress->copied[kMeasuresPiece] = true;

  // Systems beyond the source's go with their staff lists; the others take the source's.
  progress->piece = kSystemsPiece;
  FCStaffSystems destinationSystems;
  destinationSystems.LoadAll();
  for (int32_t i = destinationSystems.GetCount() - 1; i >= layout.systems.GetCount(); --i) {
    FCStaffSystem* system = destinationSystems.GetItemAt(i);
    FCSystemStaves list;
    list.LoadAllForItem(system->GetItemNo());
    if (!DeleteStaffList(list, progress) || !progress->Write(system->DeleteData())) return false;
  }
  if (!SaveEach(layout.systems, progress)) return false;
  for (int32_t i = 0; i < layout.systems.GetCount(); ++i) {
    const auto* list = static_cast<const FCSystemStaves*>(layout.systemStaves.GetItemAt(i));
    if (!CopyStaffList(layout.systems.GetItemAt(i)->GetItemNo(), *list, layout.staves, destinationStaves, progress)) {
      return false;
    }
  }
  progress->copied[kSystemsPiece] = true;

  // A lock where no source system starts would break the part's systems where the source's
  // do not break.
  progress->piece = kLocksPiece;
  FCFreezeSystems destinationLocks;
  destinationLocks.LoadAll();
  for (int32_t i = destinationLocks.GetCount() - 1; i >= 0; --i) {
    FCFreezeSystem* lock = destinationLocks.GetItemAt(i);
    bool kept = false;
    for (int32_t k = 0; !kept && k < layout.freezes.GetCount(); ++k) {
      kept = layout.freezes.GetItemAt(k)->GetItemNo() == lock->GetItemNo();
    }
    if (!kept && !progress->Write(lock->DeleteData())) return false;
  }
  if (!SaveEach(layout.freezes, progress)) return false;
  progress->copied[kLocksPiece] = true;
  return true;
}

// A line "<label><piece>, <piece>." of the pieces in the state asked for (copied, else changed
// or not), after the lines before it; nothing when no piece is in that state.
void AppendPieces(FCString* text, const FCString& label, const CopyProgress& progress, bool copyRests, bool copied,
                  bool changed, bool* firstLine) {
  bool any = false;
  for (int32_t piece = 0; piece < kPieceCount; ++piece) {
    if (piece == kRestsPiece && !copyRests) continue;
    if (progress.copied[piece] != copied || (!copied && progress.changed[piece] != changed)) continue;
    if (any) {
      text->AppendCStr(", ");
    } else {
      if (!*firstLine) text->AppendCStr("\n");
      text->AppendString(&label);
    }
    text->AppendCStr(kPieceNames[piece]);
    any = true;
  }
  if (!any) return;
  text->AppendCStr(".");
  *firstLine = false;
}

}  // namespace

FCDrevantBlockHandler::FCDrevantBlockHandler(FCPart* source, bool copyMultimeasureRests)
    : mSource(source), mCopyMultimeasureRests(copyMultimeasureRests) {}

void FCDrevantBlockHandler::Refuse(const char* caption) { mCaption.SetCStr(caption); }

bool FCDrevantBlockHandler::Execute() {
  if (!mSource) return false;
  const bool withoutEditBlock = GetUndoBlock() == nullptr;
  // What the source part lays out, read with the source in view.
  SourceLayout layout;
  mSource->SwitchTo();
  const int32_t sourceStaves = LoadPartStaffCount(&layout.staves);
  FX_UpdateLayout(1, 0);
  layout.systems.LoadAll();
  layout.pages.LoadAll();
  for (int32_t i = 0; i < layout.systems.GetCount(); ++i) {
    FCStaffSystem* system = layout.systems.GetItemAt(i);
    auto* list = new FCSystemStaves;
    list->LoadAllForItem(system->GetItemNo());
    layout.systemStaves.Add(list);
    if (FCFreezeSystem* freeze = system->CreateFreezeSystem()) layout.freezes.Add(freeze);
  }
  if (mCopyMultimeasureRests) layout.rests.LoadAll();
  layout.measures.LoadAll();
  mSource->SwitchBack();

  FCSystemStaves destinationStaves;
  const int32_t destinationCount = LoadPartStaffCount(&destinationStaves);
  FCString name;
  GetPartDisplayName(mSource->GetID(), &name);
  if (sourceStaves != destinationCount) {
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
  for (int32_t i = 0; mCopyMultimeasureRests && i < layout.rests.GetCount(); ++i) {
    const int32_t measure = MeasureWithEntries(layout.rests.GetItemAt(i), &destinationStaves);
    if (measure == 0) continue;
    mMessage.SetCStr("The current part has note/rest entries in measure #");
    mMessage.AppendInteger(measure);
    mMessage.AppendCStr(
        ", where a multi-measure rest needs to be placed.\n\nClear the measures that cover multi-measure rests "
        "before you copy the layout.");
    Refuse(kRestEntriesCaption);
    return false;
  }

  // From here on the part in view changes. A change the host refuses stops the copy, and the
  // edit block that is then cancelled gives the part its layout back. Without an edit block a
  // second pass finishes the copy when the host takes its changes this time; what it cannot
  // finish the user is told.
  CopyProgress progress;
  if (CopyPass(layout, destinationStaves, mCopyMultimeasureRests, &progress)) return true;
  if (withoutEditBlock && CopyPass(layout, destinationStaves, mCopyMultimeasureRests, &progress)) return true;
  mMessage.SetCStr(kRefusedMessage);
  Refuse(kRefusedCaption);
  bool changed = false;
  for (const bool piece : progress.changed) changed = changed || piece;
  if (!withoutEditBlock || !changed) {
    mMessage.AppendCStr(kKeepsLayout);
    return false;
  }
  mMessage.AppendCStr(" The host had opened no edit block to undo the copy.\n\n");
  FCString copiedLabel("Copied from '");
  copiedLabel.AppendString(&name);
  copiedLabel.AppendCStr("': ");
  bool firstLine = true;
  AppendPieces(&mMessage, copiedLabel, progress, mCopyMultimeasureRests, true, true, &firstLine);
  AppendPieces(&mMessage, FCString("Partly copied: "), progress, mCopyMultimeasureRests, false, true, &firstLine);
  AppendPieces(&mMessage, FCString("As they were: "), progress, mCopyMultimeasureRests, false, false, &firstLine);
  return false;
}

}  // namespace drevant
