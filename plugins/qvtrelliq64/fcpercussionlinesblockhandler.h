// The "Percussion Lines" category: Add puts a note of one percussion note type into every entry
// of the percussion staves in the selection that lacks it, Delete removes the notes of the
// checked note types and Keep the notes of every other type. The note types offered are those
// of the percussion layouts in the selection, kept plug-in-wide as the current descriptions.
#ifndef QV_FCPERCUSSIONLINESBLOCKHANDLER_H
#define QV_FCPERCUSSIONLINESBLOCKHANDLER_H

#include <cstdint>
#include <vector>

#include "fccollection.h"
#include "fcpercussionmap.h"
#include "fcpercussionstaff.h"
#include "fcstring.h"
#include "fctrelliqtaskblockhandler.h"

class FCCtrlDataList;
class FCCtrlListBox;
class FCCurrentStaffSpec;
class FCNoteEntry;

// One percussion note type of the region, as a list row.
class FCPercussionNoteDescription : public __FCBase {
 public:
  FCPercussionNoteDescription(const FCString* name, uint16_t id) : mID(id) { mName.SetString(name); }

  const char* ClassName() const override { return "FCPercussionNoteDescription"; }
  // Equality: the same name (case counts) and the same id.
  bool IsSameClass(const __FCBase* other) const override;

  const FCString* GetName() const { return &mName; }
  uint16_t GetID() const { return mID; }

 private:
  FCString mName;
  uint16_t mID;
};

class FCPercussionNoteDescriptions : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCPercussionNoteDescriptions"; }
  FCPercussionNoteDescription* GetItemAt(int32_t index) const {
    return static_cast<FCPercussionNoteDescription*>(__FCCollection::GetItemAt(index));
  }
};

// The current descriptions, plug-in-wide.
FCPercussionNoteDescriptions* GetPercussionNoteDescriptions();
// Rebuilds the current descriptions from the note types of the percussion layouts in the
// selection; true when they changed (an empty selection empties them and counts as a change).
bool RefreshPercussionNoteDescriptions();
// Replaces the current descriptions by copies of the given ones.
void SetPercussionNoteDescriptions(const FCPercussionNoteDescriptions* descriptions);
// The note types Delete removes and Keep keeps, kept while the plug-in is loaded.
FCNumbers* GetPercussionDeleteList();
FCNumbers* GetPercussionKeepList();

// Selects the row of the first description with the id; none when no description has it.
void SelectDescriptionInList(FCCtrlListBox* list, uint16_t id);
// Checks the rows of the first description of each id, every other row unchecked.
void CheckDescriptionsInList(FCCtrlDataList* list, const FCNumbers* ids);
// The ids of the checked rows, each once.
void ReadCheckedDescriptions(FCCtrlDataList* list, FCNumbers* ids);

class FCPercussionLinesBlockHandler : public FCTrelliqTaskBlockHandler {
 public:
  using FCTrelliqTaskBlockHandler::FCTrelliqTaskBlockHandler;
  const char* ClassName() const override { return "FCPercussionLinesBlockHandler"; }

  // True when any entry changed; false too when the host refused a change or an added note
  // could not be given its percussion note type and pitch.
  bool Execute() override;
  void RegisterControls(FCTaskControlInfos* infos) override;
  void SetupControls() override;
  void StoreControls() override;
  bool Validate() override;
};

// The worker one percussion task runs over every note entry of the selection.
class FCPercEntryProcessingHandler : public FCIteratorHandler {
 public:
  // The second walk of Add: it gives the notes the first walk added their type and pitch.
  static constexpr int32_t kFinishAdded = 9001;

  // The task's options are read from the settings and the plug-in's lists here, once.
  explicit FCPercEntryProcessingHandler(int32_t taskId);

  bool Iterate(__FCBase* item) override;

  void SetTaskID(int32_t taskId) { mTaskID = taskId; }
  bool GetChanged() const { return mChanged; }
  // A refused record call, or an added note that could not be finished.
  bool Failed() const { return mFailed; }
  // Notes added and not finished yet.
  bool HasUnfinishedNotes() const { return !mPending.empty(); }

 private:
  struct PendingNote {
    uint32_t entry;
    int16_t noteID;
  };

  bool AddNote(FCNoteEntry* entry, FCCurrentStaffSpec* staff);
  bool FinishAddedNotes(FCNoteEntry* entry, FCCurrentStaffSpec* staff);
  bool RemoveNotes(FCNoteEntry* entry);
  // The note of the type to add in the map of the instrument playing the entry's layer; null
  // when it has none.
  FCPercussionMapNote* FindMapNote(FCNoteEntry* entry, FCCurrentStaffSpec* staff);

  FCPercussionMapNotesLookup mMaps;
  FCPercussionLayoutNotesLookup mLayouts;
  int32_t mTaskID;
  uint16_t mTypeToAdd;
  int32_t mFilter;
  int32_t mWorkingLayers;
  bool mChanged = false;
  bool mFailed = false;
  // The notes Add put in, still to be given their type and pitch.
  std::vector<PendingNote> mPending;
};

#endif
