// FCDrevantBlockHandler: the copy of one linked part's layout (pages, multimeasure rests,
// measure layout words, staff systems with their staff lists and locks) into the part in view,
// as one undoable action; the part keeps nothing of its own layout.
#ifndef QV_DREVANT_FCDREVANTBLOCKHANDLER_H
#define QV_DREVANT_FCDREVANTBLOCKHANDLER_H

#include "fcstring.h"
#include "fcundoblock.h"

class FCPart;

namespace drevant {

class FCDrevantBlockHandler : public __FCUndoBlockHandler {
 public:
  FCDrevantBlockHandler(FCPart* source, bool copyMultimeasureRests);

  // True when the layout was copied; false when the copy was refused (with the message and
  // caption to show) or a change the host refused stopped it. Without an edit block a refused
  // change is followed by a second pass, and the message then says what was copied.
  bool Execute() override;

  FCString* GetMessage() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  void Refuse(const char* caption);

  FCPart* mSource;
  FCString mMessage;
  FCString mCaption;
  bool mCopyMultimeasureRests;
};

}  // namespace drevant

#endif
