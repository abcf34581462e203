// FCStaffAutoSplitter: splits one staff measure by measure, a measure of several layers by its
// layers and any other measure by its chords, with the stored options of both splits.
#ifndef QV_FCSTAFFAUTOSPLITTER_H
#define QV_FCSTAFFAUTOSPLITTER_H

#include "fcbase.h"
#include "fcstring.h"

class FCMusicRegion;

class FCStaffAutoSplitter : public __FCBase {
 public:
  const char* ClassName() const override { return "FCStaffAutoSplitter"; }

  // False, with the failing split's message and caption, at the first measure that fails.
  bool Run(const FCMusicRegion* region);

  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  FCString mMessage;
  FCString mCaption;
};

#endif
