// FCStavesSwapper: exchanges the music of the selection's top and bottom staves through two
// host clip files, optionally giving each staff its own clef back; the staves between stay.
#ifndef QV_FCSTAVESSWAPPER_H
#define QV_FCSTAVESSWAPPER_H

#include "fcbase.h"

class FCStavesSwapper : public __FCBase {
 public:
  const char* ClassName() const override { return "FCStavesSwapper"; }

  // False, telling nothing, for a selection of one staff, and when the host refused a copy, an
  // insert or a save: a swap is never half done, and every clip file is disposed of.
  bool Swap();
};

#endif
