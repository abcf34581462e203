// FCMeasureGroupsBlockHandler: the "Measure Groups" tasks: Merge (the selected measures into
// one), Repeated Merge (every complete group of N selected measures) and Set Time Signature
// (the time signatures of a text pattern).
#ifndef QV_FCMEASUREGROUPSBLOCKHANDLER_H
#define QV_FCMEASUREGROUPSBLOCKHANDLER_H

#include <cstdint>

#include "fcmetertaskblockhandler.h"

class FCMeasureMerger;
class FCMusicRegion;

class FCMeasureGroupsBlockHandler : public FCMeterTaskBlockHandler {
 public:
  using FCMeterTaskBlockHandler::FCMeterTaskBlockHandler;

  // Runs the task on the current selection; true when it merged or set something.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
  bool Validate() override;

  // True when every measure of the region, on every staff, may be merged: no composite time
  // signature, no layer longer than its measure, one key signature. With a ui, a failing check
  // tells the user why. A merger given reads the cells for the merge that follows.
  static bool CheckMergeRegion(const FCMusicRegion* region, FCUI* ui, FCMeasureMerger* merger = nullptr);
  // Merges the region's 2 to 5 measures (with the merger given, else a merger of its own); on
  // success the region becomes its first measure and, in the current document, the host's
  // selection.
  static bool MergeSelection(FCMusicRegion* region, FCMeasureMerger* merger = nullptr);
  // Gives the region's measures the time signatures of the pattern option, rebeaming when asked.
  static bool SetTimeSignatures(FCMusicRegion* region);
  // Merges every complete group of N measures, the last group first; the selection shrinks to
  // the merged measures. True when a group was merged; false when a group that passed the
  // checks did not merge, since it may have changed the document part-way.
  bool RepeatedMerge(FCMusicRegion* region);
  // Under mismatch mode 0, every group must pass the checks (the first failure is shown).
  bool CheckRepeatedMerge(const FCMusicRegion* region, int32_t mismatchMode, int32_t groupSize);

  int32_t GetSkippedGroupCount() const { return mSkippedGroups; }

 private:
  int32_t mSkippedGroups = 0;
};

#endif
