// Percussion maps: for each note type of an instrument's map, its MIDI note and name, read from
// the host's percussion name document (XML); with a cache of maps by id.
#ifndef QV_FCPERCUSSIONMAP_H
#define QV_FCPERCUSSIONMAP_H

#include <cstdint>

#include "fccollection.h"
#include "fcstring.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

class FCInstrumentDef;

class FCPercussionMapNote : public __FCBase {
 public:
  // name: 8-bit text, each byte one unit; null for none.
  FCPercussionMapNote(int32_t midiNote, int32_t noteType, const char* name);

  int32_t GetMidiNote() const { return mMidiNote; }
  // The whole 16-bit percussion note type id.
  int32_t GetNoteType() const { return mNoteType; }
  const FCString* GetName() const { return &mName; }

 private:
  int32_t mMidiNote;
  int32_t mNoteType;
  FCString mName;
};

class FCPercussionMapNotes : public __FCCollection {
 public:
  explicit FCPercussionMapNotes(uint16_t mapID = 0) : mMapID(mapID) {}

  const char* ClassName() const override { return "FCPercussionMapNotes"; }
  uint16_t GetMapID() const { return mMapID; }
  FCPercussionMapNote* GetItemAt(int32_t index) const {
    return static_cast<FCPercussionMapNote*>(__FCCollection::GetItemAt(index));
  }

 private:
  uint16_t mMapID;
};

// Owns one FCPercussionMapNotes per map id read.
class FCPercussionMapNotesLookup : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCPercussionMapNotesLookup"; }
  // The instrument's map, read once and owned here; null for a null instrument, map 0 or a
  // map that cannot be read (which is tried again on the next call).
  FCPercussionMapNotes* GetForInstrument(FCInstrumentDef* def);
};

// In the document's "FinaleNameDocument" / "MasterDeviceNames", the first "NoteNameList" whose
// "Name" is the map name exactly (each byte one unit; case counts); null when none.
tinyxml2::XMLElement* FindNoteNameList(tinyxml2::XMLDocument* document, const FCString* mapName);
// Replaces the notes by the list's "Note" elements that have a nonzero "Number" and
// "PercNoteType".
void ReadPercussionMapNotes(tinyxml2::XMLElement* list, FCPercussionMapNotes* notes);

#endif
