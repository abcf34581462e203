// Rests and durations of note entries, shared by the plug-ins that regroup rests: whether a
// run of entries adds up to a value one symbol can show, whether an entry has articulations,
// the ways of cutting and combining rests, and the three passes that regroup a layer's rests
// to its time signatures.
#ifndef QV_RESTCOMBINING_H
#define QV_RESTCOMBINING_H

#include <cstdint>
#include <vector>

class FCMusicRegion;
class FCNoteEntry;
class FCNoteEntryLayer;
class FCTimeSignature;

// The notated durations of count entries from first (following the entry links) add up to a
// plain or single-dotted value from 1 to 12288 EDUs.
bool IsNotatableDuration(FCNoteEntry* first, int32_t count);

// The entry is flagged as having articulations and at least one loads.
bool EntryHasArticulations(FCNoteEntry* entry);

// Combines the rest with the longest notatable run of rests that follow it in its beat (to
// the end of the measure from the last beat). On true the rest's measure was saved and
// loaded again: every entry object of the layer is new, the rest included.
// A caller that knows the time signature of the rest's measure passes it (null: read it).
bool CombineRestsInBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region,
                        FCTimeSignature* signature = nullptr);

// In a plain measure of four units, combines the rest that starts at start with the rests
// after it into one rest of exactly value EDUs. On true the rest's measure was saved and
// loaded again.
bool CombineRestsToValue(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region, int32_t unit,
                         int32_t start, int32_t value, FCTimeSignature* signature = nullptr);

// Cuts the rest at the first beat start it crosses; the new rest follows it in the layer. True
// when cut; refused (when given) is set when the host would not make room for the new rest.
// A caller that knows the time signature of the rest's measure passes it (null: read it).
bool SplitRestAtBeat(FCNoteEntryLayer* layer, FCNoteEntry* rest, bool* refused = nullptr,
                     FCTimeSignature* signature = nullptr);

// Joins the rests from the rest on into a whole measure of four quarters, or, with
// halfMeasures, into the first or second half of a measure of four beats. On true the rest's
// measure was saved and loaded again.
bool CombineRestsToMeasure(FCNoteEntryLayer* layer, FCNoteEntry* rest, FCMusicRegion* region, bool halfMeasures);

// The three passes over the layer's rests inside the region that are no grace notes and
// carry no articulations: split at the beats, joined within each beat, joined into measures
// (or halves). Each pass walks the layer by index, so that rests it inserts are visited too,
// and the frames a pass changed are saved (and, before the next pass, the layer loaded again)
// after it. True when any pass changed the layer; failed (when given) is set when the host
// refused a save, a reload or an insertion.
bool SimplifyRests(FCNoteEntryLayer* layer, FCMusicRegion* region, bool halfMeasures, bool* failed = nullptr);

// The measures of the layer, in order, whose rests SimplifyRests would change, found without
// changing anything: a caller that has not had the layer's new entries numbered yet asks it
// to learn which measures need that.
std::vector<int32_t> MeasuresToSimplifyRests(FCNoteEntryLayer* layer, FCMusicRegion* region, bool halfMeasures);

#endif
