// FCCustomizedRegion: the selection as the region expansion window grows it, side by side, to
// the next boundary of one kind (barlines, key and time changes, the document's ends,
// rehearsal marks, measure number regions, staff systems, pages). Every finder works on
// measures only, writes the label that names where it stopped, and makes the grown region the
// host's selection; a side that cannot grow beeps.
#ifndef QV_FCCUSTOMIZEDREGION_H
#define QV_FCCUSTOMIZEDREGION_H

#include <cstdint>

#include "fcmusicregion.h"

class FCString;
class FCUI;

class FCCustomizedRegion : public FCMusicRegion {
 public:
  explicit FCCustomizedRegion(FCUI* ui) : mUI(ui) {}

  const char* ClassName() const override { return "FCCustomizedRegion"; }
  FCUI* GetUI() const { return mUI; }

  // The whole measures start to end on the same staves, their slots given in context 0, made
  // the host's selection when the region belongs to the current document. Beeps, and changes
  // nothing, when the region already spans exactly those measures.
  bool SetMeasureRange(int32_t start, int32_t end);

  // The finder of the boundary kind (an index of the kinds' table) for one side; false, with
  // nothing done, for an index outside the table.
  bool ExpandToBoundary(int32_t kind, bool left, FCString* label);

  // To the measure after the previous matching barline (left), or to the measure ending with
  // the next one (right), or to the document's edge.
  void ExpandToBarline(bool doubleBarline, bool finalBarline, bool left, FCString* label);
  // Over the whole key (time signature) area next to the side.
  void ExpandToKeyChange(bool left, FCString* label);
  void ExpandToTimeChange(bool left, FCString* label);
  // To measure 1, or to the document's last measure.
  void ExpandToDocumentEnd(bool left, FCString* label);
  // Left: back to the previous automatic rehearsal mark; right: up to the measure before the
  // next mark after the measure that follows the region.
  void ExpandToRehearsalMark(bool left, FCString* label);
  // To the nearest first or last measure of a measure number region.
  void ExpandToRegionBoundary(bool left, FCString* label);
  // To the edge of the staff system that holds the side, or of the next system when the side
  // is at that edge already.
  void ExpandToSystemBoundary(bool left, FCString* label);
  // The same with pages; the host lays the pages out first.
  void ExpandToPageBoundary(bool left, FCString* label);

 private:
  FCUI* mUI;
};

// The boundary kinds in the order the window offers them; the index is the stored mode.
struct FCBoundaryKind {
  const char* text;
  void (*expand)(FCCustomizedRegion* region, bool left, FCString* label);
};
extern const FCBoundaryKind kBoundaryKinds[];
constexpr int32_t kBoundaryKindCount = 10;

// The text of the automatic rehearsal mark the measure holds (the first expression of a
// rehearsal-mark definition that gives one); false without such a mark, for measure 0 and a
// measure that does not load.
bool GetAutoRehearsalMarkText(int32_t measure, FCString* out);
// The first or last measure of the staff system; 0 when it does not load.
int32_t GetSystemEdgeMeasure(bool first, int32_t system);

#endif
