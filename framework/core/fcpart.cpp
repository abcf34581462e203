/*
 * Reads, compares and orders the linked-part records of the current document, and moves the host's
 * view into a part and back. An FCPart fixes its id and document at construction. SwitchTo stores
 * the part in view in mPreviousPart and SwitchBack restores it, so the two calls pair on the same
 * object while its document is current. FCParts::LoadAll starts at the score (id 0) and follows
 * the host's next-part chain. ForEachSwitchingPart wraps each handler call in that switch pair.
 */
#include "fcpart.h"

#include "fcbytes.h"
#include "hostbinding.h"

namespace {

// Older hosts give wrong part names.
constexpr const char* kPartNameUnavailable = "Not available (due to a bug)";

}  // namespace

// An id of -1 is resolved here to the part in view, and the document is taken now, so later calls
// under another document see a foreign part.
FCPart::FCPart(int16_t partId)
    : mPartId(partId == -1 ? static_cast<int16_t>(FX_GetCurrentPartID()) : partId),
      mDocumentId(static_cast<int16_t>(FX_GetCurrentEnigmaDocument())) {}

bool FCPart::IsSameClass(const __FCBase* other) const {
  // Both id and document must match: part 2 of two documents are different parts.
  if (!__FCNoInciOther::IsSameClass(other)) return false;
  const auto* part = static_cast<const FCPart*>(other);
  return part->mPartId == mPartId && part->mDocumentId == mDocumentId;
}

uint32_t FCPart::GetEDataTag() { return MakeEDataTag('o', 't', 'p', 'D'); }

void FCPart::CopyDataFrom(__FCBaseData* other) {
  // Only the record bytes are copied; id, document and switch state stay this object's.
  if (__FCNoInciOther::IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

bool FCPart::IsInCurrentDocument() const { return mDocumentId == FX_GetCurrentEnigmaDocument(); }

int16_t FCPart::GetOrder() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }

bool FCPart::SwitchTo() {
  // Refusing a second SwitchTo keeps mPreviousPart from being overwritten with this part's own id.
  if (IsSwitchedTo() || !IsInCurrentDocument()) return false;
  mPreviousPart = static_cast<int16_t>(FX_GetCurrentPartID());
  FX_SetCurrentPartID(mPartId);
  return true;
}

bool FCPart::SwitchBack() {
  if (!IsSwitchedTo() || !IsInCurrentDocument()) return false;
  FX_SetCurrentPartID(mPreviousPart);
  // Resetting lets a later SwitchTo remember the view afresh.
  mPreviousPart = kNotSwitched;
  return true;
}

int32_t FCParts::LoadAll() {
  ClearAll();
  int32_t partId = 0;
  while (true) {
    auto* part = new FCPart(static_cast<int16_t>(partId));
    // The part that fails to load ends the walk and is not kept.
    if (!part->LoadItem(static_cast<uint16_t>(partId))) {
      delete part;
      break;
    }
    Add(part);
    partId = FX_GetNextPartID(static_cast<int16_t>(partId));
    if (partId == -1) break;
  }
  return GetCount();
}

int32_t FCParts::ForEachSwitchingPart(FCIteratorHandler* handler) {
  if (!handler) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCPart* part = GetItemAt(i);
    if (!part) continue;
    part->SwitchTo();
    // The view is restored before a stop is honoured, and the part that stopped the walk is not
    // counted.
    const bool goOn = handler->Iterate(part);
    part->SwitchBack();
    if (!goOn) break;
    ++count;
  }
  handler->EndIteration();
  return count;
}

FCPart* FCParts::FindCurrentPart() const {
  const int32_t inView = FX_GetCurrentPartID();
  const int32_t document = FX_GetCurrentEnigmaDocument();
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCPart* part = GetItemAt(i);
    if (part && part->GetID() == inView && part->GetPartDocumentID() == document) return part;
  }
  return nullptr;
}

int32_t __FCPartSorterByID::Compare(__FCBase* a, __FCBase* b) {
  // Compared unsigned: an order of -1 reads as 65535 and sorts after 1.
  const uint16_t first = static_cast<FCPart*>(a)->GetOrderWord();
  const uint16_t second = static_cast<FCPart*>(b)->GetOrderWord();
  if (first < second) return -1;
  return first > second ? 1 : 0;
}

void GetPartDisplayName(int16_t partId, FCString* name) {
  if (gHostVersion < 0x11000000) {
    name->SetCStr(kPartNameUnavailable);
  } else if (gHostVersion < 0x12040000) {
    name->SetCStr(FX_GetPartName(partId));
  } else {
    name->SetUTF16Text(FX_GetPartName_UTF16(partId));
  }
}
