// FCStavesToLayersHandler: the layer-1 music of each selected staff moves into its own layer of
// one destination staff, the top or the bottom staff of the selection: the k-th staff from the
// top ends in layer k.
#ifndef QV_FCSTAVESTOLAYERSHANDLER_H
#define QV_FCSTAVESTOLAYERSHANDLER_H

#include "fcbase.h"
#include "fclayertoolkit.h"
#include "fcstring.h"

class FCStavesToLayersHandler : public __FCBase {
 public:
  const char* ClassName() const override { return "FCStavesToLayersHandler"; }

  // No more staves than the host has layers, and music in layer 1 only; false with the message
  // and the caption set otherwise. Both read the current selection.
  bool Check();
  // Check, then the moves; false when the check failed or the host refused a change.
  bool Run();

  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  FCLayerToolkit mToolkit;
  FCString mMessage;
  FCString mCaption;
};

#endif
