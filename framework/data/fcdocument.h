// FCDocument: which of the host's open documents was current when the object was made, so
// that a window notices when the user has switched documents.
#ifndef QV_FCDOCUMENT_H
#define QV_FCDOCUMENT_H

#include <cstdint>

#include "fcbase.h"

class FCDocument : public __FCBase {
 public:
  // The host's current document.
  FCDocument();

  const char* ClassName() const override { return "FCDocument"; }
  // Another FCDocument of the same document; false for null and for objects of another class.
  bool IsSameClass(const __FCBase* other) const override;

  uint16_t GetID() const { return mID; }
  void SetID(uint16_t id) { mID = id; }
  // A second word kept with the id, 0 when made; users take the current document again only
  // while it is 0.
  uint16_t GetSecondWord() const { return mSecondWord; }
  void SetSecondWord(uint16_t word) { mSecondWord = word; }

 private:
  uint16_t mID;
  uint16_t mSecondWord = 0;
};

#endif
