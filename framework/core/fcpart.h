// Linked parts: the part record 'otpD' (item = part id; 0 is the score) of one document, the
// switch of the host's view into a part and back, and FCParts.
#ifndef QV_FCPART_H
#define QV_FCPART_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollection.h"
#include "fcstring.h"

class FCPart : public __FCNoInciOther {
 public:
  // -1: the part in view. The part belongs to the current document.
  explicit FCPart(int16_t partId = -1);

  int ClassID() const override { return 71; }
  const char* ClassName() const override { return "FCPart"; }
  // Also the same part of the same document.
  bool IsSameClass(const __FCBase* other) const override;
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCPart(-1); }
  uint32_t GetEDataTag() override;
  uint32_t GetDataSize() override { return kRecordSize; }
  void CopyDataFrom(__FCBaseData* other) override;

  int16_t GetID() const { return mPartId; }
  int16_t GetPartDocumentID() const { return mDocumentId; }
  bool IsInCurrentDocument() const;
  // The record word that orders the parts.
  int16_t GetOrder() const;
  uint16_t GetOrderWord() const { return static_cast<uint16_t>(GetOrder()); }
  // The part's name, empty until someone fills it.
  FCString* GetName() { return &mName; }

  // Puts the part in view, remembering the part that was; false when the part is of another
  // document or already switched into.
  bool SwitchTo();
  // Puts the remembered part back in view; false when there is none.
  bool SwitchBack();
  bool IsSwitchedTo() const { return mPreviousPart != kNotSwitched; }

  static constexpr uint32_t kRecordSize = 12;

 private:
  static constexpr int16_t kNotSwitched = -2;

  uint8_t mRecord[kRecordSize] = {};
  FCString mName;
  int16_t mPartId;
  int16_t mDocumentId;
  int16_t mPreviousPart = kNotSwitched;
};

class FCParts : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCParts"; }
  FCPart* GetItemAt(int32_t index) const { return static_cast<FCPart*>(__FCCollection::GetItemAt(index)); }
  // The score (part 0), then every part the host names next, up to the first that does not
  // load; the count.
  int32_t LoadAll();
  // Shows each part of the current document in turn while the handler's Iterate runs on it, and
  // the part that was in view again after it; stops when Iterate answers false. Then the
  // handler's EndIteration; the number of parts Iterate accepted.
  int32_t ForEachSwitchingPart(FCIteratorHandler* handler);
  // The part in view of the current document; null when the collection does not hold it.
  FCPart* FindCurrentPart() const;
};

// Orders parts by their record's order word, as __FCCollection::Sort asks.
class __FCPartSorterByID : public FCIteratorHandler {
 public:
  const char* ClassName() const override { return "__FCPartSorterByID"; }
  int32_t Compare(__FCBase* a, __FCBase* b) override;
};

// The part's name as the user reads it: 8-bit from host 0x11000000, UTF-16 from 0x12040000;
// older hosts name no part. Replaces the text of name.
void GetPartDisplayName(int16_t partId, FCString* name);

#endif
