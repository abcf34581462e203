/*
 * Fills record collections from the host by walking one temporary element. The element is made
 * with the collection's custom tag and loaded record by record; each loaded state is cloned into
 * the collection, and the element is then deleted. Incident collections walk an item or a range of
 * items, cell collections walk cells, and entry collections walk one entry's details.
 */
#include "fccollectiondata.h"

#include <vector>

#include "fccell.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcstaff.h"
#include "hostbinding.h"

__FCBaseData* __FCCollectionData::NewTaggedElement() {
  __FCBaseData* element = NewElement();
  if (element) element->SetCustomTag(mCustomTag);
  return element;
}

void __FCCollectionData::AppendClone(__FCBaseData* element) {
  // A null clone is skipped, leaving the collection as it was.
  __FCBaseData* copy = element->Clone();
  if (copy) Add(copy);
}

void __FCCollectionData::AppendFirstAndNext(__FCBaseData* element) {
  // Every record of the walk is loaded from one document.
  FCCurrentDocumentHold document;
  if (!element->LoadFirst()) return;
  do {
    AppendClone(element);
  } while (element->LoadNext());
}

int32_t __FCCollectionData::LoadAll() {
  // Earlier items are deleted first; the walking element is deleted afterwards, while its clones
  // stay.
  ClearAll();
  __FCBaseData* element = NewTaggedElement();
  if (!element) return 0;
  AppendFirstAndNext(element);
  delete element;
  return GetCount();
}

bool __FCCollectionData::SaveAll() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto* item = static_cast<__FCBaseData*>(GetItemAt(i));
    if (!item) continue;
    item->SetCustomTag(mCustomTag);
    if (!item->Save()) return false;
  }
  return true;
}

int32_t __FCCollectionInciOther::LoadAllForItem(uint16_t item) {
  ClearAll();
  return AppendAllForItem(item);
}

int32_t __FCCollectionInciOther::AppendAllForItem(uint16_t item) {
  __FCInciOther* element = NewInciElement();
  if (!element) return GetCount();
  FCCurrentDocumentHold document;
  for (bool loaded = element->LoadItemInciFrom(item, 0); loaded; loaded = element->LoadNextInci()) {
    AppendClone(element);
  }
  delete element;
  return GetCount();
}

int32_t __FCCollectionInciOther::AppendAllForItems(uint16_t first, uint16_t last) {
  __FCInciOther* element = NewInciElement();
  if (!element) return GetCount();
  FCCurrentDocumentHold document;
  // A 32-bit item number lets ++item pass 65535 without wrapping, so a range ending at 65535 still
  // ends.
  uint32_t item = first;
  int16_t incident = 0;
  while (item <= last && element->LoadItemInciFromUpTo(static_cast<uint16_t>(item), incident, last)) {
    AppendClone(element);
    // The load may skip ahead to the next item that has records, so the walk continues from the
    // record found. After item 3, incident 2, the next try is item 3, incident 3.
    item = element->GetItemNo();
    incident = static_cast<int16_t>(element->GetIncident() + 1);
    // Past the last incident a key can name, the item ends.
    if (static_cast<uint16_t>(element->GetIncident()) >= kLastIncident) {
      ++item;
      incident = 0;
    }
  }
  delete element;
  return GetCount();
}

bool __FCCollectionInciOther::DeleteAllForItem(uint16_t item) {
  __FCInciOther* element = NewInciElement();
  if (!element) return true;
  FCCurrentDocumentHold document;
  // All incidents are collected before any deletion, so deleting does not disturb the walk that
  // finds them.
  std::vector<int16_t> incidents;
  for (bool loaded = element->LoadItemInciFrom(item, 0); loaded; loaded = element->LoadNextInci()) {
    incidents.push_back(element->GetIncident());
  }
  // Highest first, so that a host that closes up incidents moves none still to be deleted.
  bool deleted = true;
  for (auto it = incidents.rbegin(); deleted && it != incidents.rend(); ++it) {
    // The loop stops at the first incident that fails to load or delete.
    deleted = element->LoadItemInci(item, *it) && element->DeleteData();
  }
  delete element;
  return deleted;
}

bool __FCCollectionInciOther::SaveAllForItem(uint16_t item) {
  // When the delete fails, nothing is saved; when a save fails, the elements saved before it stay
  // in the host.
  if (!DeleteAllForItem(item)) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto* element = static_cast<__FCInciOther*>(GetItemAt(i));
    if (!element) continue;
    element->SetCustomTag(GetCustomTag());
    if (!element->SaveNewInci(item)) return false;
  }
  return true;
}

// A null entry or entry number 0 makes LoadAll load nothing and makes SaveAllNew return false.
bool __FCCollectionEntryDetail::HasEntryRecord() const { return mEntry && mEntry->GetEntryNumber() != 0; }

int32_t __FCCollectionEntryDetail::LoadAll() {
  ClearAll();
  if (!HasEntryRecord()) return 0;
  auto* element = static_cast<__FCEntryDetail*>(NewTaggedElement());
  if (!element) return 0;
  element->SetNoteEntry(mEntry);
  AppendFirstAndNext(element);
  delete element;
  // Each clone is bound to the collection's entry again, whatever the clone carried.
  for (int32_t i = 0; i < GetCount(); ++i) static_cast<__FCEntryDetail*>(GetItemAt(i))->SetNoteEntry(mEntry);
  return GetCount();
}

bool __FCCollectionEntryDetail::SaveAllNew() {
  if (!HasEntryRecord()) return false;
  bool saved = true;
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto* element = static_cast<__FCEntryDetail*>(GetItemAt(i));
    if (!element) continue;
    element->SetCustomTag(GetCustomTag());
    element->SetNoteEntry(mEntry);
    // The &= goes on after a refusal, so every element is tried.
    saved &= element->SaveNew();
  }
  return saved;
}

void __FCCollectionCellDetail::AppendAllInCell(FCCell* cell) {
  auto* element = static_cast<__FCCellDetail*>(NewTaggedElement());
  if (!element) return;
  element->SetCell(cell);
  AppendFirstAndNext(element);
  delete element;
}

int32_t __FCCollectionCellDetail::LoadAllInCell(FCCell* cell) {
  ClearAll();
  if (cell) AppendAllInCell(cell);
  return GetCount();
}

int32_t __FCCollectionCellDetail::LoadAllInRegion(FCMusicRegion* region) {
  ClearAll();
  if (!region || region->IsEmpty()) return 0;
  FCCurrentDocumentHold document;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext());
    for (int32_t measure = region->GetStartMeasure(); measure <= region->GetEndMeasure(); ++measure) {
      FCCell cell(measure, staff);
      AppendAllInCell(&cell);
    }
  }
  return GetCount();
}

int32_t __FCCollectionCellDetail::LoadAll() {
  ClearAll();
  FCCurrentDocumentHold document;
  FCStaves staves;
  FCMeasures measures;
  staves.LoadAll();
  measures.LoadAll();
  // The walk takes measures outside and staves inside, by item number rather than index. Two
  // measures and three staves give cells (m1,s1), (m1,s2), (m1,s3), then (m2,s1), and so on.
  for (int32_t m = 0; m < measures.GetCount(); ++m) {
    for (int32_t s = 0; s < staves.GetCount(); ++s) {
      FCCell cell(measures.GetItemAt(m)->GetItemNo(), staves.GetItemAt(s)->GetItemNo());
      AppendAllInCell(&cell);
    }
  }
  return GetCount();
}
