/*
 * Compares classes by name string, so distinct types sharing a ClassName match.
 */
#include "fcbase.h"

#include <cstring>

bool __FCBase::IsSameClass(const __FCBase* other) const {
  return other != nullptr && std::strcmp(other->ClassName(), ClassName()) == 0;
}
