/*
 * Runs the Percussion Lines tasks: the block handler sets up, stores and checks the dialog
 * controls, and Execute walks every note entry of the selection with an
 * FCPercEntryProcessingHandler. Add works in two walks: the first inserts a note marked with an
 * unfinished alteration and records its entry number and note id, and the second gives each
 * recorded note its percussion note type and pitch. Delete and Keep mark notes deleted according
 * to the plug-in-wide lists. The descriptions and the delete and keep lists are file-level globals
 * shared by the dialog helpers and the worker.
 */
#include "fcpercussionlinesblockhandler.h"

#include <memory>

#include "fcbrowserregion.h"
#include "fcchordlinesblockhandler.h"
#include "fcctrldatalist.h"
#include "fcctrlpopup.h"
#include "fcctrlstatic.h"
#include "fcentrydetailmods.h"
#include "fcinstrumentdef.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcpercussionnotetype.h"
#include "fcstaff.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"
#include "fcui.h"
#include "hostbinding.h"
#include "trelliqsettings.h"

namespace {

enum PercussionTask : int32_t { kAddNoteTypes = 1301, kDeleteNoteTypes = 1302, kKeepNoteTypes = 1303 };

constexpr int32_t kPercussionBelow = -1;
// The alteration of a note Add put in and has still to finish.
constexpr int16_t kUnfinished = -3;
// The pitch of a note whose instrument's map lacks the type.
constexpr int16_t kFallbackMidiKey = 61;

// Dialog rows stand for these descriptions by index, so the list helpers below depend on
// SetupControls adding rows in description order.
FCPercussionNoteDescriptions gDescriptions;
FCNumbers gDeleteList;
FCNumbers gKeepList;

// A null list counts as empty; the whole value is compared, not only the masked note type.
bool Contains(const FCNumbers* numbers, int32_t value) {
  for (int32_t i = 0; numbers && i < numbers->GetCount(); ++i) {
    if (numbers->GetItemAt(i)->GetInt() == value) return true;
  }
  return false;
}

// The note's percussion note type; false when it has no modifier that loads.
bool GetNoteType(FCNote* note, uint16_t* type) {
  // A fresh modifier for each note, so a failed load leaves *type as the caller set it.
  FCPercussionNoteMod mod;
  if (!mod.LoadForNote(note)) return false;
  *type = mod.GetNoteType();
  return true;
}

// Only the bits kept by kPercussionNoteTypeMask are compared, so ids naming different copies of
// one type match.
bool SameNoteType(int32_t a, int32_t b) { return (a & kPercussionNoteTypeMask) == (b & kPercussionNoteTypeMask); }

// The staves whose entries the task works on: percussion staves.
bool LoadPercussionStaff(FCCurrentStaffSpec* staff, FCNoteEntry* entry) {
  // False for a staff that is not percussion as well as for a failed load; Iterate skips the entry
  // in both cases.
  return staff->LoadForEntry(entry) && staff->IsPercussion();
}

}  // namespace

bool FCPercussionNoteDescription::IsSameClass(const __FCBase* other) const {
  const auto* description = dynamic_cast<const FCPercussionNoteDescription*>(other);
  // A null or differently typed other gives false through the failed dynamic_cast.
  return description && description->mID == mID && description->mName.IsEqual(&mName);
}

FCPercussionNoteDescriptions* GetPercussionNoteDescriptions() { return &gDescriptions; }
FCNumbers* GetPercussionDeleteList() { return &gDeleteList; }
FCNumbers* GetPercussionKeepList() { return &gKeepList; }

void SetPercussionNoteDescriptions(const FCPercussionNoteDescriptions* descriptions) {
  // Without this return, clearing gDescriptions would empty the source before it is copied.
  if (descriptions == &gDescriptions) return;
  gDescriptions.ClearAll();
  // A null pointer leaves the current descriptions empty.
  for (int32_t i = 0; descriptions && i < descriptions->GetCount(); ++i) {
    const FCPercussionNoteDescription* d = descriptions->GetItemAt(i);
    gDescriptions.Add(new FCPercussionNoteDescription(d->GetName(), d->GetID()));
  }
}

bool RefreshPercussionNoteDescriptions() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  if (region.IsEmpty()) {
    gDescriptions.ClearAll();
    return true;
  }
  // Ids are kept in first-seen order over slots and then measures, each once.
  std::vector<uint16_t> ids;
  FCPercussionLayoutNotesLookup layouts;
  for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
    const int16_t staffID = FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartContext());
    for (int32_t measure = region.GetStartMeasure(); measure <= region.GetEndMeasure(); ++measure) {
      FCCurrentStaffSpec staff;
      // The staff spec is read per measure, so a staff that is percussion in only some measures
      // adds types only from those.
      if (!staff.LoadAt(static_cast<uint16_t>(staffID), static_cast<uint16_t>(measure), 0) || !staff.IsPercussion())
        continue;
      std::unique_ptr<FCPercussionStaff> percussion(FCPercussionStaff::CreateForStaff(&staff));
      FCPercussionLayoutNotes* notes = layouts.GetForPercussionStaff(percussion.get());
      for (int32_t i = 0; notes && i < notes->GetCount(); ++i) {
        const uint16_t id = notes->GetItemAt(i)->GetNoteType();
        bool known = false;
        for (uint16_t seen : ids) known = known || seen == id;
        if (!known) ids.push_back(id);
      }
    }
  }
  FCPercussionNoteDescriptions found;
  for (uint16_t id : ids) {
    const FCPercussionNoteType* type = FindPercussionNoteType(id);
    // Ids without a known note type get no description.
    if (!type) continue;
    FCString name;
    // The second argument is the id's bits above the low 12, plus one: an id below 4096 gives 1,
    // and each further 4096 adds one.
    type->GetDisplayName(&name, (id >> 12) + 1);
    found.Add(new FCPercussionNoteDescription(&name, id));
  }
  // Order counts: the same ids in another order are a change, because rows are matched to
  // descriptions by index.
  bool same = found.GetCount() == gDescriptions.GetCount();
  for (int32_t i = 0; same && i < found.GetCount(); ++i) same = found.GetItemAt(i)->IsSameClass(gDescriptions.GetItemAt(i));
  // False means the descriptions were left as they were, so callers need not rebuild their lists.
  if (same) return false;
  SetPercussionNoteDescriptions(&found);
  return true;
}

void SelectDescriptionInList(FCCtrlListBox* list, uint16_t id) {
  if (!list) return;
  // Stays -1 when no description has the id, and -1 is passed to the list as is.
  int32_t row = -1;
  for (int32_t i = 0; i < gDescriptions.GetCount() && row < 0; ++i) {
    if (gDescriptions.GetItemAt(i)->GetID() == id) row = i;
  }
  list->SetSelectedItem(row);
}

void CheckDescriptionsInList(FCCtrlDataList* list, const FCNumbers* ids) {
  if (!list) return;
  const int32_t rows = list->GetRowCount();
  // Every row is unchecked first, so an id with no description leaves nothing checked for it.
  for (int32_t i = 0; i < rows; ++i) list->GetRow(i)->SetChecked(false);
  for (int32_t k = 0; ids && k < ids->GetCount(); ++k) {
    // Row i stands for description i; the loop stops at the shorter of the two.
    for (int32_t i = 0; i < gDescriptions.GetCount() && i < rows; ++i) {
      if (gDescriptions.GetItemAt(i)->GetID() == ids->GetItemAt(k)->GetInt()) {
        list->GetRow(i)->SetChecked(true);
        break;
      }
    }
  }
  list->Redraw();
}

void ReadCheckedDescriptions(FCCtrlDataList* list, FCNumbers* ids) {
  ids->ClearAll();
  if (!list) return;
  // Rows past the descriptions' count are ignored; Contains keeps an id that appears twice from
  // being stored twice.
  for (int32_t i = 0; i < list->GetRowCount() && i < gDescriptions.GetCount(); ++i) {
    FCDataListRow* row = list->GetRow(i);
    const uint16_t id = gDescriptions.GetItemAt(i)->GetID();
    if (row && row->GetChecked() && !Contains(ids, id)) ids->AddInt(id);
  }
}

void FCPercussionLinesBlockHandler::RegisterControls(FCTaskControlInfos* infos) {
  const FCTrelliqTaskControls& c = mControls;
  // Any other task id registers nothing; the layer list and the process popup are shared by all
  // three tasks.
  if (mTaskID == kAddNoteTypes) {
    infos->AddInfo(c.label1, 0, 55, 5);
    infos->AddInfo(c.listBox, 0, 55, kPercussionBelow);
  } else if (mTaskID == kDeleteNoteTypes || mTaskID == kKeepNoteTypes) {
    infos->AddInfo(c.label1, 0, 50, 5);
    infos->AddInfo(c.noteList, 0, 55, kPercussionBelow);
  } else {
    return;
  }
  infos->AddInfo(c.label2, 60, 40, 5);
  infos->AddInfo(c.layerList, 60, 40, kPercussionBelow);
  infos->AddInfo(c.label3, 0, 55, 80);
  infos->AddInfo(c.popup1, 0, 55, kPercussionBelow);
}

void FCPercussionLinesBlockHandler::SetupControls() {
  const FCTrelliqTaskControls& c = mControls;
  if (mTaskID == kAddNoteTypes) {
    SetControlCaption(c.label1, "Note Type to Add:");
    c.listBox->Clear();
    for (int32_t i = 0; i < gDescriptions.GetCount(); ++i) {
      FCString name;
      name.SetString(gDescriptions.GetItemAt(i)->GetName());
      c.listBox->AddItem(&name);
    }
    // The stored id is looked up among the current descriptions, so a type no longer in the
    // selection leaves no row selected.
    SelectDescriptionInList(c.listBox, static_cast<uint16_t>(GetSettingInt(TrelliqSetting::PercLinesAddNote)));
  } else if (mTaskID == kDeleteNoteTypes || mTaskID == kKeepNoteTypes) {
    SetControlCaption(c.label1, mTaskID == kDeleteNoteTypes ? "Note Types to Delete:" : "Note Types to Keep:");
    c.noteList->DeleteAllRows();
    for (int32_t i = 0; i < gDescriptions.GetCount(); ++i) {
      auto* row = new FCDataListRow;
      row->AddCopy(gDescriptions.GetItemAt(i)->GetName());
      c.noteList->AddRow(row);
    }
    CheckDescriptionsInList(c.noteList, mTaskID == kDeleteNoteTypes ? &gDeleteList : &gKeepList);
  } else {
    return;
  }
  SetControlCaption(c.label2, "Process Layers:");
  SetControlCaption(c.label3, "Process Notes:");
  FillProcessNotesPopup(c.popup1, GetSettingInt(TrelliqSetting::PercLinesProcessMode));
  SetLayerChecks(GetSettingInt(TrelliqSetting::PercLinesWorkingLayers));
}

void FCPercussionLinesBlockHandler::StoreControls() {
  const FCTrelliqTaskControls& c = mControls;
  if (mTaskID == kAddNoteTypes) {
    const int32_t row = c.listBox->GetSelectedItem();
    const bool inList = row >= 0 && row < gDescriptions.GetCount();
    // With no valid row the setting becomes 0, which AddNote treats as nothing to add.
    SetSettingInt(TrelliqSetting::PercLinesAddNote, inList ? gDescriptions.GetItemAt(row)->GetID() : 0);
  } else if (mTaskID == kDeleteNoteTypes || mTaskID == kKeepNoteTypes) {
    // The chosen list is cleared and refilled from the checked rows, so unchecked types leave it.
    ReadCheckedDescriptions(c.noteList, mTaskID == kDeleteNoteTypes ? &gDeleteList : &gKeepList);
  } else {
    return;
  }
  SetSettingInt(TrelliqSetting::PercLinesProcessMode, GetProcessNotesValue(c.popup1));
  SetSettingInt(TrelliqSetting::PercLinesWorkingLayers, GetLayerChecks());
}

bool FCPercussionLinesBlockHandler::Validate() {
  const FCTrelliqTaskControls& c = mControls;
  if (CountCheckedRows(c.layerList) == 0) {
    mUI->ShowErrorC("Please select at least one layer to work with.", "No layer selected");
    return false;
  }
  // Both lists are filled from the descriptions, so an empty list means no percussion layout was
  // found in the selection.
  const bool empty = mTaskID == kAddNoteTypes ? c.listBox->GetItemCount() == 0 : c.noteList->GetRowCount() == 0;
  if (empty) {
    mUI->ShowErrorC("Please select at least one staff with percussion in the document to work with.",
                    "No Percussion Staff Selected");
    return false;
  }
  if (mTaskID == kAddNoteTypes && c.listBox->GetSelectedItem() < 0) {
    mUI->ShowErrorC("Please select a percussion note type from the list.", "No Note Selected");
    return false;
  }
  if (mTaskID != kAddNoteTypes && CountCheckedRows(c.noteList) == 0) {
    mUI->ShowErrorC("Please check at least one percussion note from the list.", "No Notes Selected");
    return false;
  }
  return true;
}

bool FCPercussionLinesBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  FCBrowserNoteEntries browser;
  FCPercEntryProcessingHandler worker(mTaskID);
  browser.ForEachCellInRegion(&worker, &region);
  // The same worker runs again so that the notes AddNote recorded in mPending reach
  // FinishAddedNotes; it runs only after the first walk changed something without failing.
  if (worker.GetChanged() && mTaskID == kAddNoteTypes && !worker.Failed()) {
    worker.SetTaskID(FCPercEntryProcessingHandler::kFinishAdded);
    browser.ForEachCellInRegion(&worker, &region);
  }
  // A refusal or an unfinished note fails the task, so that its edit block is cancelled.
  if (worker.Failed() || worker.HasUnfinishedNotes() || browser.GetFrameSaveRefused() || !worker.GetChanged())
    return false;
  // Respacing happens only after a successful change.
  if (GetSettingBool(TrelliqSetting::RespaceIfNecessary)) RespaceStavesOfRegion(region);
  return true;
}

FCPercEntryProcessingHandler::FCPercEntryProcessingHandler(int32_t taskId)
    : mTaskID(taskId),
      mTypeToAdd(static_cast<uint16_t>(GetSettingInt(TrelliqSetting::PercLinesAddNote))),
      mFilter(GetSettingInt(TrelliqSetting::PercLinesProcessMode)),
      mWorkingLayers(GetSettingInt(TrelliqSetting::PercLinesWorkingLayers)) {
  SetSaveFrames(true);
}

bool FCPercEntryProcessingHandler::Iterate(__FCBase* item) {
  auto* entry = static_cast<FCNoteEntry*>(item);
  // A locked frame is never saved: its notes keep everything, their note types included.
  if (!entry || !entry->IsNote() || entry->IsInLockedFrame()) return true;
  // The finishing walk ignores the filter, so an entry that holds a pending note is never skipped
  // because of it.
  if (mTaskID != kFinishAdded && !entry->MatchesProcessNotesFilter(mFilter)) return true;
  FCCurrentStaffSpec staff;
  if (!LoadPercussionStaff(&staff, entry)) return true;
  const int16_t layer = entry->GetLayerIndex();
  // Bit n of mWorkingLayers selects 0-based layer n; e.g. layer 2 is tested by bit 2 (value 4).
  // The range check keeps the shift inside the 32-bit value.
  if (layer < 0 || layer > 30 || (mWorkingLayers >> layer & 1) == 0) return true;
  bool changed = false;
  switch (mTaskID) {
    case kAddNoteTypes:
      changed = AddNote(entry, &staff);
      break;
    case kFinishAdded:
      changed = FinishAddedNotes(entry, &staff);
      break;
    case kDeleteNoteTypes:
    case kKeepNoteTypes:
      changed = RemoveNotes(entry);
      break;
    default:
      break;
  }
  mChanged = mChanged || changed;
  return true;
}

FCPercussionMapNote* FCPercEntryProcessingHandler::FindMapNote(FCNoteEntry* entry, FCCurrentStaffSpec* staff) {
  std::unique_ptr<FCInstrumentDef> instrument(FCInstrumentDef::CreateForStaffLayer(staff, entry->GetLayerIndex() + 1));
  FCPercussionMapNotes* map = mMaps.GetForInstrument(instrument.get());
  // The whole id first; a later copy of a type the map names only once plays as its first.
  FCPercussionMapNote* sameType = nullptr;
  // An exact id match returns at once; otherwise the first map note of the same masked type is
  // kept.
  for (int32_t i = 0; map && i < map->GetCount(); ++i) {
    FCPercussionMapNote* note = map->GetItemAt(i);
    if (note->GetNoteType() == mTypeToAdd) return note;
    if (!sameType && SameNoteType(note->GetNoteType(), mTypeToAdd)) sameType = note;
  }
  return sameType;
}

bool FCPercEntryProcessingHandler::AddNote(FCNoteEntry* entry, FCCurrentStaffSpec* staff) {
  if (entry->GetCount() == 0 || mTypeToAdd == 0) return false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    uint16_t type = 0;
    // An entry that already holds a note of this exact id is left unchanged, so a second run of
    // Add adds nothing there.
    if (GetNoteType(entry->GetItemAt(i), &type) && type == mTypeToAdd) return false;
  }
  std::unique_ptr<FCPercussionStaff> percussion(FCPercussionStaff::CreateForStaff(staff));
  const FCPercussionLayoutNotes* layout = mLayouts.GetForPercussionStaff(percussion.get());
  // The layout knows a type by its low 12 bits, whichever copy the id names.
  bool inLayout = false;
  for (int32_t i = 0; layout && i < layout->GetCount() && !inLayout; ++i) {
    inLayout = SameNoteType(layout->GetItemAt(i)->GetNoteType(), mTypeToAdd);
  }
  // The note is added only where the staff's layout shows the type and the layer's instrument map
  // plays it.
  if (!inLayout || !FindMapNote(entry, staff)) return false;
  // The new note copies the first note's tie start, so a tied chord stays tied with the added
  // note.
  const bool tied = entry->GetItemAt(0)->IsTieStart();
  FCNote* note = entry->AddNewNote();
  if (!note) return false;
  note->SetDisplacement(0);
  note->SetRaiseLower(kUnfinished);
  note->SetTieStart(tied);
  // The entry number and note id let the second walk find this note again.
  mPending.push_back({entry->GetEntryNumber(), note->GetNoteID()});
  return true;
}

bool FCPercEntryProcessingHandler::FinishAddedNotes(FCNoteEntry* entry, FCCurrentStaffSpec* staff) {
  const uint32_t number = entry->GetEntryNumber();
  bool finished = false;
  // k is advanced only when nothing is erased, since erase moves the next pending note to index k.
  for (size_t k = 0; k < mPending.size();) {
    if (mPending[k].entry != number) {
      ++k;
      continue;
    }
    FCNote* note = nullptr;
    for (int32_t i = 0; i < entry->GetCount() && !note; ++i) {
      if (entry->GetItemAt(i)->GetNoteID() == mPending[k].noteID) note = entry->GetItemAt(i);
    }
    const FCPercussionMapNote* mapNote = FindMapNote(entry, staff);
    FCPercussionNoteMod mod;
    mod.SetNoteType(mTypeToAdd);
    // kFallbackMidiKey gives the pitch when the map lookup finds nothing on this walk.
    const auto key = static_cast<int16_t>(mapNote ? mapNote->GetMidiNote() : kFallbackMidiKey);
    // A failure stops here with this note and any later ones still pending, so Execute fails the
    // task.
    if (!note || !mod.SaveForNote(note) || !note->SetPitchFromMidiKey(key)) {
      mFailed = true;
      return finished;
    }
    mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(k));
    finished = true;
  }
  return finished;
}

bool FCPercEntryProcessingHandler::RemoveNotes(FCNoteEntry* entry) {
  bool removed = false;
  for (int32_t i = 0; i < entry->GetCount(); ++i) {
    FCNote* note = entry->GetItemAt(i);
    FCPercussionNoteMod mod;
    // Notes without a percussion modifier are never removed.
    if (!mod.LoadForNote(note)) continue;
    const bool listed = Contains(mTaskID == kDeleteNoteTypes ? &gDeleteList : &gKeepList, mod.GetNoteType());
    // The note is removed when its listing matches the task: Delete removes listed types, Keep
    // removes unlisted ones.
    if (listed != (mTaskID == kDeleteNoteTypes)) continue;
    // The modifier's data goes before the note is marked deleted; a refusal stops at this note
    // with mFailed set.
    if (!mod.DeleteData()) {
      mFailed = true;
      return removed;
    }
    note->SetDeleted(true);
    removed = true;
  }
  if (removed) entry->ClearUnusedNoteDetailsFlag();
  return removed;
}
