// Staff steps the staves tasks share: a staff's own clef given back to the frame holds of music
// pasted onto it, copying a staff's music to a neighbouring staff through the host's clipboard,
// and what the score's staves hold.
#ifndef QV_STAFFTOOLS_H
#define QV_STAFFTOOLS_H

#include <cstdint>

class FCMusicRegion;
class FCString;

// The staff's own clef at the start of the measure (the low byte of its default clef word);
// -1 when its settings do not load.
int16_t GetOwnClef(int16_t staff, int16_t measure);
// Every frame hold of the region's cells that does not keep its clef takes the clef and is
// saved; false when the host refused a save.
bool GiveHoldsClef(FCMusicRegion* region, int16_t clef);
// The region's music narrowed to the staff, copied into a clip file and inserted offset slots
// below (downward) or above it, with the clefs the music brings; the clip is disposed of.
// Offset 0 does nothing. False when the host refused the copy or the insert.
bool CopyStaffToOffset(const FCMusicRegion* region, int16_t staff, int32_t offset, bool downward);
// Removes the entries of the staff's layers that the layer mode names (FCNoteEntryCell's) in
// the region's measures, with what hangs on them: a staff copy brings the source's hidden music,
// which no destination is to receive, and a clip replaces only the layers it holds music for.
// False when the host refused a change.
bool ClearStaffLayers(const FCMusicRegion* region, int16_t staff, int32_t layerMode);
// No cell of the staff in the region's measures holds an entry in any layer, hidden ones too.
bool IsStaffEmptyInRegion(const FCMusicRegion* region, int16_t staff);
// True when no cell of the staves in the slots, over the region's measures and in any layer, is
// locked nor holds an entry with a smart shape that ends in a locked cell; otherwise message and
// caption name the first locked cell: a task that moves music between staves changes none of
// them then.
bool CheckCellsUnlocked(const FCMusicRegion* region, int32_t firstSlot, int32_t lastSlot, FCString* message,
                        FCString* caption);
// The message and caption that name a locked measure of the staff in the slot.
void SetLockedMessage(int32_t measure, int32_t slot, FCString* message, FCString* caption);
// The staff of the slot in the region's start context; below 1 for a slot without one.
int16_t GetSlotStaff(const FCMusicRegion* region, int32_t slot);
// The last slot that holds a staff, asking slot 1, 2, ... until one holds none.
int16_t GetLastStaffSlot(int16_t context);
// Disposes of the region's clip file; the token is cleared when the host took it back.
void DisposeClip(FCMusicRegion* region);
// The region narrowed to one slot.
void NarrowToSlot(FCMusicRegion* region, int16_t slot);

#endif
