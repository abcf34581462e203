// Record browsers: visit the host's records of one class one at a time, holding one record
// object however many they visit, without building a collection.
#ifndef QV_FCBROWSER_H
#define QV_FCBROWSER_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollection.h"

class __FCBrowserBase : public __FCIteratorBase {};

class __FCBrowserBaseData : public __FCBrowserBase {
 public:
  // A new empty record object to visit with; the caller owns it.
  virtual __FCBaseData* NewElement() = 0;
};

// Browses item-numbered records: the first (LoadFirst), then every next the host reports.
class __FCBrowserNoInciOther : public __FCBrowserBaseData {
 public:
  // How many records Iterate accepted before it refused one or the records ran out.
  int32_t ForEach(FCIteratorHandler* handler) override;
  // The first record that IsMatch accepts, as a new object the caller owns; null when none.
  __FCBase* FindFirst(FCIteratorHandler* handler) override;
};

#endif
