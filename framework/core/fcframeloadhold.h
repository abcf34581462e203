// FCFrameLoadHold: while one is alive, the host's answers that no task changes while it runs
// (its layer count, which layers it shows, each staff's slot and each slot's staff) are asked
// once and kept, and so is the current document (it holds an FCCurrentDocumentHold). Tasks that
// load many cells hold one over their run; the queries below ask the host each time when none
// is alive.
#ifndef QV_FCFRAMELOADHOLD_H
#define QV_FCFRAMELOADHOLD_H

#include <cstdint>
#include <memory>

class FCCurrentDocumentHold;

class FCFrameLoadHold {
 public:
  FCFrameLoadHold();
  ~FCFrameLoadHold();
  FCFrameLoadHold(const FCFrameLoadHold&) = delete;
  FCFrameLoadHold& operator=(const FCFrameLoadHold&) = delete;

  // FX_GetMaxLayers.
  static int32_t LayerCount();
  // FX_GetShowLayer of the 0-based layer, as a bool.
  static bool IsLayerShown(int16_t layer);
  // The staff's slot in the score (FX_InstToSlot in context 0).
  static int16_t SlotOfStaff(int16_t staff);
  // The staff of the slot in the context, as FX_SlotToInst answers it.
  static int16_t StaffOfSlot(int16_t slot, int16_t context);

 private:
  std::unique_ptr<FCCurrentDocumentHold> mDocument;
};

#endif
