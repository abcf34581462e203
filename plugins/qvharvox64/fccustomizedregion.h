// FCCustomizedRegion: the selection as the region expansion window grows it, side by side, to
// the next boundary of one kind (barlines, key and time changes, the document's ends,
// rehearsal marks, measure number regions, staff systems, pages). Every finder works on
// measures only, writes the label that names where it stopped, and makes the grown region the
// host's selection; a side that cannot grow beeps.
#ifndef QV_FCCUSTOMIZEDREGION_H
#define QV_FCCUSTOMIZEDREGION_H

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fcmusicregion.h"

class FCPages;
class FCString;
class FCUI;

class FCCustomizedRegion : public FCMusicRegion {
 public:
  explicit FCCustomizedRegion(FCUI* ui);
  ~FCCustomizedRegion() override;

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
  // A staff system as the finders read it: its first measure and the measure after its last.
  struct SystemSpan {
    bool loaded = false;
    int32_t first = 0;
    int32_t next = 0;
  };
  // A page as the page finder reads it: its first-system word, its last system (0 or less
  // when it has none) and its systems that loaded.
  struct PageSpan {
    int16_t firstSystem = 0;
    int32_t lastSystem = 0;
    std::vector<SystemSpan> systems;
  };
  const SystemSpan& LoadSystemSpan(uint16_t number);
  // The pages with their layout brought up to date, read at the first page search.
  const std::vector<PageSpan>& LoadPageSpans();
  int32_t FirstMeasureOfPage(const PageSpan& page);
  int32_t LastMeasureOfPage(const PageSpan& page);

  FCUI* mUI;
  // What the finders read of the layout while this region grows: they change nothing but the
  // selection, so both sides of one expansion read each system and each page once.
  std::map<uint16_t, SystemSpan> mSystems;
  std::unique_ptr<std::vector<PageSpan>> mPages;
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
