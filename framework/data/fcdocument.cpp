/*
 * Captures the host's current document id at construction; equality also requires matching ids.
 */
#include "fcdocument.h"

#include "hostbinding.h"

FCDocument::FCDocument() : mID(static_cast<uint16_t>(FX_GetCurrentEnigmaDocument())) {}

bool FCDocument::IsSameClass(const __FCBase* other) const {
  return __FCBase::IsSameClass(other) && static_cast<const FCDocument*>(other)->mID == mID;
}
