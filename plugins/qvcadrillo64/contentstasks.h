// The engines of the "Transform to Contents" tasks and what they share: the staves a task
// measures, the duration a cell's contents fill, the beat unit that duration or the beaming
// suggests. Each engine reads the current selection and the plug-in's settings itself.
#ifndef QV_CONTENTSTASKS_H
#define QV_CONTENTSTASKS_H

#include <cstdint>
#include <vector>

class FCBeamBeatInfo;
class FCBeamBeatInfoElement;
class FCBeamBeatInfos;
class FCMusicRegion;
class FCNoteEntryCell;
class FCTimeSignature;

// Each measure (or cell with its own signature) gets the signature of its longest layer; true
// when one was written.
bool CreateTimeSignaturesFromContents();
// Each measure gets the signature of its contents and shows the one it had; true when one
// changed.
bool SetTimeSignaturesKeepingDisplay();
// Each layer of a cell whose contents miss the measure's duration becomes one tuplet that
// fits it. True.
bool ResizeContentsToSignature();

// The staff slots a task measures: the selection's, or with "Full Measure Stack" every
// occupied slot from 1 on.
struct ContentsStaves {
  int16_t firstSlot;
  int16_t lastSlot;
  int16_t context;
  // The staff id of a slot.
  int16_t StaffAt(int16_t slot) const;
};
ContentsStaves GetContentsStaves(const FCMusicRegion& selection, bool wholeStack);
// The longest contents, in the measure, of the staves of the score outside the range that
// follow the measure's signature (a staff with its own is left out); 0 when there are none.
int32_t LongestUnselectedContents(const FCMusicRegion& selection, const ContentsStaves& staves, int16_t measure);
// The longest of the cell's layers in EDUs; 0 when no layer holds anything.
int32_t GetContentsDuration(int16_t measure, int16_t staff);
// A cell of the range that holds something, and whether its staff gives it a signature of its
// own.
struct ContentsCell {
  int16_t staff;
  int32_t duration;
  bool ownSignature;
};
std::vector<ContentsCell> GetContentsCells(const ContentsStaves& staves, int16_t measure);
// The first of the usual beat units that divides the duration; 0 for none.
int32_t GetContentsBeatUnit(int32_t duration);
// The signature becomes the duration in beats of the unit, neither part composite.
void SetContentsSignature(FCTimeSignature* signature, int32_t duration, int32_t unit);

// Beaming analysis: the beam groups of every layer of a cell, their common starts and the
// beat unit they suggest.
void CollectLayerBeamGroups(int16_t measure, int16_t staff, FCBeamBeatInfos* lists);
void AddEntryBeamInfo(FCBeamBeatInfo* list, FCNoteEntryCell* entries);
void MergeBeamGroupStarts(FCBeamBeatInfos* lists, FCBeamBeatInfo* merged);
// Some layer has an entry at the element's position that continues a beam group.
bool HasContinuingEntryAt(FCBeamBeatInfos* lists, FCBeamBeatInfoElement* element);
// The longest beat unit every position is a multiple of; 0 for none.
int32_t FindBeatUnit(FCBeamBeatInfo* list);
// The unit of the group starts up to the measure's end; 0 when fewer than two groups start.
int32_t AnalyzeBeatUnit(FCBeamBeatInfos* lists, int32_t duration);

#endif
