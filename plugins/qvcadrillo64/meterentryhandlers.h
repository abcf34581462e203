// The walks of a meter transform over the note entries and the tuplets of one measure: the
// checks of note values and tuplet feels, the new note values, the doubled or halved tuplets,
// the tuplets a compound-meter conversion removes afterwards, and the tuplets it adds over the
// beat groups of the old meter.
#ifndef QV_METERENTRYHANDLERS_H
#define QV_METERENTRYHANDLERS_H

#include <cstdint>
#include <functional>

#include "fccollection.h"

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryCell;
class FCTuplet;
class FCTupletPrefs;

namespace cadrillo {

// A tuplet's ratio: number notes of unit EDUs in the time of referenceNumber notes of
// referenceUnit EDUs.
struct TupletRatio {
  int32_t number;
  int32_t unit;
  int32_t referenceNumber;
  int32_t referenceUnit;
};

TupletRatio RatioOf(FCTuplet* tuplet);
// Three in the time of two.
bool HasTripletFeel(const TupletRatio& ratio);
// Two in the time of three: notated as two halves of the reference (traditional) or as two
// of its thirds doubled (contemporary).
bool HasDupletFeel(const TupletRatio& ratio, bool contemporary);
// "QVCD_TRANSFORM_DUPLETMODE" is contemporary notation.
bool IsContemporaryDupletMode();

// Checks (check mode) or rewrites the note values of the entries it is handed; grace notes are
// passed over. In transform mode it asks the browser to save the frames it walked.
class FCNoteEntryProcessingHandler : public FCIteratorHandler {
 public:
  FCNoteEntryProcessingHandler(int32_t task, bool checkMode);
  const char* ClassName() const override { return "FCNoteEntryProcessingHandler"; }

  bool Iterate(__FCBase* item) override;
  bool CheckEntry(FCNoteEntry* entry);
  bool TransformEntry(FCNoteEntry* entry);

  uint32_t GetFailureReasons() const { return mFailureReasons; }
  bool GetFailureSeen() const { return mFailureSeen; }
  bool GetChanged() const { return mChanged; }

 private:
  uint32_t mFailureReasons = 0;
  bool mCheckMode;
  bool mFailureSeen = false;
  int32_t mTask;
  bool mChanged = false;
};

// Counts the tuplets' feels; in transform mode Double and Half Meter double or halve them.
class FCTupletProcessingHandler : public FCIteratorHandler {
 public:
  FCTupletProcessingHandler(int32_t task, bool checkMode) : mTask(task), mCheckMode(checkMode) {}
  const char* ClassName() const override { return "FCTupletProcessingHandler"; }

  bool Iterate(__FCBase* item) override;

  int32_t GetTupletsSeen() const { return mSeen; }
  int32_t GetTripletCount() const { return mTriplets; }
  int32_t GetDupletCount() const { return mDuplets; }
  bool GetSaveFailed() const { return mSaveFailed; }

 private:
  int32_t mTask;
  bool mCheckMode;
  bool mSaveFailed = false;
  int32_t mSeen = 0;
  int32_t mTriplets = 0;
  int32_t mDuplets = 0;
};

// After the note values changed: a conversion to triplets deletes the duplets, one to compound
// meter the triplets; contemporary duplets double their notated unit.
class FCTupletPostProcessingHandler : public FCIteratorHandler {
 public:
  FCTupletPostProcessingHandler(int32_t task, bool tripletToCompound)
      : mTask(task), mTripletToCompound(tripletToCompound) {}
  const char* ClassName() const override { return "FCTupletPostProcessingHandler"; }

  bool Iterate(__FCBase* item) override;
  // A change the host refused.
  bool GetSaveFailed() const { return mSaveFailed; }

 private:
  // Deletes the tuplet; an entry left without tuplets loses its tuplet flag. False when the
  // host refused a change.
  static bool DeleteTuplet(FCTuplet* tuplet);

  int32_t mTask;
  bool mTripletToCompound;
  bool mSaveFailed = false;
};

// A tuplet over every beat group of the old meter in each layer of the region's start
// measure, hidden layers included: triplets for a conversion from compound meter, duplets for
// one to it. cellOf gives the cell of a slot with every layer loaded. False when the host
// refused a tuplet or a frame save.
bool AddBeatTuplets(FCMusicRegion* region, bool toTriplets, const std::function<FCNoteEntryCell*(int16_t)>& cellOf);
// One tuplet of total / unit notes of unit in the time of two thirds (triplet) or three
// halves (duplet) of total, as a new tuplet of the entry, with the tuplet defaults given (the
// host's when null); nothing for the counts that the other direction's meter already groups.
// False when the host refused the tuplet.
bool CreateBeatTuplet(FCNoteEntry* entry, int32_t total, int32_t unit, bool triplet,
                      FCTupletPrefs* defaults = nullptr);

}  // namespace cadrillo

#endif
