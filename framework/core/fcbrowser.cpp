/*
 * Walks the host's item-numbered records through one element object, handing each to the handler
 * in the order LoadFirst and then LoadNext give them. IterationDone is called only after
 * StartIteration succeeded, and an early refusal from PrepareIteration returns before anything is
 * made.
 */
#include "fcbrowser.h"

#include "hostbinding.h"

int32_t __FCBrowserNoInciOther::ForEach(FCIteratorHandler* handler) {
  // Every record of the walk is loaded from one document.
  FCCurrentDocumentHold document;
  if (!handler->PrepareIteration(nullptr)) return 0;
  __FCBaseData* element = NewElement();
  int32_t accepted = 0;
  if (element && element->LoadFirst() && handler->StartIteration()) {
    while (handler->Iterate(element)) {
      ++accepted;
      // The count is raised before LoadNext, so an accepted record counts even when no next record
      // follows.
      if (!element->LoadNext()) break;
    }
    handler->IterationDone();
  }
  handler->EndIteration();
  delete element;
  return accepted;
}

__FCBase* __FCBrowserNoInciOther::FindFirst(FCIteratorHandler* handler) {
  // Every record of the walk is loaded from one document.
  FCCurrentDocumentHold document;
  if (!handler->PrepareIteration(nullptr)) return nullptr;
  __FCBaseData* element = NewElement();
  if (element && element->LoadFirst() && handler->StartIteration()) {
    do {
      if (handler->IsMatch(element)) {
        handler->IterationDone();
        // The element itself is the result, so it is not deleted and EndIteration is not called on
        // this path.
        return element;
      }
    } while (element->LoadNext());
  }
  handler->EndIteration();
  delete element;
  return nullptr;
}
