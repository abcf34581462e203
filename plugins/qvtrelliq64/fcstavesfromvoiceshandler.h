// FCStavesFromVoicesHandler: layer 1 of one staff holds two voices; voice 1 ends on the upper
// and voice 2 on the lower of two staves. The staves handler runs the steps in order: Check,
// the copy of the staff to the other staff of the pair, KeepVoiceOne, KeepVoiceTwo.
#ifndef QV_FCSTAVESFROMVOICESHANDLER_H
#define QV_FCSTAVESFROMVOICESHANDLER_H

#include <cstdint>

#include "fcbase.h"
#include "fcstring.h"

class FCMusicRegion;

class FCStavesFromVoicesHandler : public __FCBase {
 public:
  const char* ClassName() const override { return "FCStavesFromVoicesHandler"; }

  // Music in layer 1 only, both voices there, and an empty staff beside it; false with the
  // message and the caption set.
  bool Check(const FCMusicRegion* region);
  // The source staff's music onto the other staff of the pair, without its hidden layers;
  // false when the host refused the copy or the insert.
  bool CopyToPartner(const FCMusicRegion* region);
  // On the upper staff: voice 2 goes. False when the host refused a change.
  bool KeepVoiceOne(const FCMusicRegion* region);
  // On the lower staff: voice 1 goes, or stays as notes beside no voice 2 with single notes as
  // unisons. False when the host refused a change.
  bool KeepVoiceTwo(const FCMusicRegion* region);

  int32_t GetVoiceCount() const { return mVoices; }
  FCString* GetMessageText() { return &mMessage; }
  FCString* GetCaption() { return &mCaption; }

 private:
  bool Fail(const char* message);

  int32_t mVoices = 0;
  FCString mMessage;
  FCString mCaption;
};

#endif
