// FCWispetSlasher: the grace-note slash command over one region: removes the slashes it made on
// grace notes and puts a fresh slash, sized and placed after the group's slope, on the first
// note of every beamed group of grace notes. A slash is an articulation whose main and flipped
// symbol are one shape: a single stroked line.
#ifndef QV_FCWISPETSLASHER_H
#define QV_FCWISPETSLASHER_H

#include <cstdint>
#include <map>

#include "fcarticulationdef.h"

class FCMusicRegion;
class FCNote;
class FCNoteEntry;
class FCUI;

// What a shape shows, as the slash test reads it: whether it is the slash's single line, that
// line's values, and whether it is flat in neither direction.
struct SlashShape {
  bool slash = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t lineWidth = 0;
  bool sloped = false;
};
// Reads the shape's instructions; a shape that does not load is no slash.
SlashShape ReadSlashShape(uint16_t shapeNumber);

// Handed to the host with every measure metrics request of a run: set at its start, cleared
// after the first request that succeeds.
extern bool MeasureMetricsRecalcFlag;

class FCWispetSlasher : public __FCBase {
 public:
  // Keeps, of the document's articulation definitions, those whose main and flipped symbols
  // are both shapes. ui and region are not owned.
  FCWispetSlasher(FCUI* ui, FCMusicRegion* region);

  const char* ClassName() const override { return "FCWispetSlasher"; }

  // True when a layer changed (a slash removed or added) and the host took every change; false
  // when nothing changed or the host refused a change (HasFailed), which the caller's edit
  // block then undoes.
  bool Run();
  bool HasFailed() const { return mFailed; }
  // The first kept definition that is a slash of exactly this line; null when none.
  FCArticulationDef* FindSlashDef(int32_t x, int32_t y, int32_t lineWidth);
  // FindSlashDef, else a new shape and a new definition for it (kept); null when either
  // cannot be created.
  FCArticulationDef* FindOrCreateSlashDef(int32_t x, int32_t y, int32_t lineWidth);
  // A new slash articulation on the entry, scaled by the percentages; false when no definition
  // is had or the articulation is not created.
  bool AddSlash(FCNoteEntry* entry, int32_t width, int32_t height, int32_t lineWidth, int32_t offsetBase,
                int32_t xPercent, int32_t yPercent);

  const FCArticulationDefs* GetSlashDefinitions() const { return &mDefinitions; }

 private:
  FCUI* mUI;
  FCMusicRegion* mRegion;
  FCArticulationDefs mDefinitions;
  // The kept definitions' shapes, by number, as read once a run.
  std::map<uint16_t, SlashShape> mShapes;
  bool mFailed = false;
};

// The definition shows the slash shape: with checkValues, of this line width and relative line
// (x, y); without, of any line that is not flat in either direction.
bool IsSlashDef(FCArticulationDef* definition, bool checkValues, int32_t x, int32_t y, int32_t lineWidth);
// Deletes the entry's slash articulations, clearing its articulation flag (in memory) when none
// is left; true when one was deleted. *failed is set when a deletion was refused.
bool RemoveSlashes(FCNoteEntry* entry, bool* failed);
// The scale of the slash on the first grace note of a group, after the slope of the group; false
// when the host's metrics give no height to compare (a zero scaling), so the group gets no slash.
bool ComputeSlashScale(FCNoteEntry* first, int32_t* xPercent, int32_t* yPercent);
// The note of the largest (smallest) displacement, ties to the larger (smaller) raise/lower;
// null for an entry without notes.
FCNote* FindHighestNote(FCNoteEntry* entry);
FCNote* FindLowestNote(FCNoteEntry* entry);
// The entry's height from its metrics, scaled by the measure's: -1 for a rest or when the
// metrics do not load. False, with no height, when the measure's scaling is 0.
bool CalcEntryHeightValue(FCNoteEntry* entry, int16_t* height);

#endif
