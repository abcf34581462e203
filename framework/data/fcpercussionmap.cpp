/*
 * Builds, per instrument, the list of MIDI notes and names that its percussion map gives, read
 * from the XML name document the host points to. GetForInstrument first searches the lists it
 * already owns by map id and only on a miss calls FCInstrumentDef::CreatePercussionMapNotes. That
 * call asks the host for the document's path and the map's name, loads the XML, finds the
 * NoteNameList with that name via FindNoteNameList and fills a new list via
 * ReadPercussionMapNotes. Any failed step gives null, and a null result is not stored.
 */
#include "fcpercussionmap.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include <tinyxml2.h>

#include "decimaltext.h"
#include "fcinstrumentdef.h"
#include "hostbinding.h"

FCPercussionMapNote::FCPercussionMapNote(int32_t midiNote, int32_t noteType, const char* name)
    : mMidiNote(midiNote), mNoteType(noteType) {
  mName.SetCStr(name ? name : "");
}

FCPercussionMapNotes* FCPercussionMapNotesLookup::GetForInstrument(FCInstrumentDef* def) {
  // Map id 0 means the instrument has no map, so nothing is searched or read for it.
  if (!def || def->GetPercussionMapID() == 0) return nullptr;
  const uint16_t map = def->GetPercussionMapID();
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto* notes = static_cast<FCPercussionMapNotes*>(GetItemAt(i));
    if (notes->GetMapID() == map) return notes;
  }
  // On a miss the map is read from disk; a null result is not added, so the next call for that map
  // reads it again.
  FCPercussionMapNotes* notes = def->CreatePercussionMapNotes();
  if (notes) Add(notes);
  return notes;
}

tinyxml2::XMLElement* FindNoteNameList(tinyxml2::XMLDocument* document, const FCString* mapName) {
  if (!document || !mapName) return nullptr;
  tinyxml2::XMLElement* root = document->FirstChildElement("FinaleNameDocument");
  tinyxml2::XMLElement* names = root ? root->FirstChildElement("MasterDeviceNames") : nullptr;
  if (!names) return nullptr;
  for (tinyxml2::XMLElement* list = names->FirstChildElement("NoteNameList"); list;
       list = list->NextSiblingElement("NoteNameList")) {
    const char* name = list->Attribute("Name");
    if (!name) continue;
    const FCString listName(name);
    if (listName.IsEqual(mapName)) return list;
  }
  return nullptr;
}

void ReadPercussionMapNotes(tinyxml2::XMLElement* list, FCPercussionMapNotes* notes) {
  if (!notes) return;
  // The list is emptied before the null check, so a null element still leaves an empty list.
  notes->ClearAll();
  if (!list) return;
  for (tinyxml2::XMLElement* note = list->FirstChildElement("Note"); note; note = note->NextSiblingElement("Note")) {
    const int32_t number = ReadDecimal(note->Attribute("Number"));
    const int32_t type = ReadDecimal(note->Attribute("PercNoteType"));
    // A Note whose Number or PercNoteType reads as 0 is left out.
    if (number == 0 || type == 0) continue;
    notes->Add(new FCPercussionMapNote(number, type, note->Attribute("Name")));
  }
}

FCPercussionMapNotes* FCInstrumentDef::CreatePercussionMapNotes() {
  // Below host version 0x19000000 no map is read at all.
  if (gHostVersion < 0x19000000) return nullptr;
  // One unit and one byte more than the host fills, so a cut-off answer can be told.
  char16_t path[kPercMapPathUnits + 1] = {};
  char name[kPercMapNameSize + 1] = {};
  const auto map = static_cast<int16_t>(GetPercussionMapID());
  // A zero answer from the host means it gave no path or name for this map id.
  if (FX_GetPercMapRefData(map, path, name) == 0) return nullptr;
  // A path without its zero inside the host's buffer may be cut off and name another file.
  if (path[kPercMapPathUnits - 1] != 0 || path[0] == 0) return nullptr;
  const FCString mapName(name);
  // Opened from the UTF-16 path itself, so folders with any characters work.
  FILE* file = _wfopen(reinterpret_cast<const WCHAR*>(path), reinterpret_cast<const WCHAR*>(u"rb"));
  if (!file) return nullptr;
  tinyxml2::XMLDocument document;
  // The document parses the whole file here, so the file can be closed before its elements are
  // searched.
  const tinyxml2::XMLError error = document.LoadFile(file);
  std::fclose(file);
  if (error != tinyxml2::XML_SUCCESS) return nullptr;
  tinyxml2::XMLElement* list = FindNoteNameList(&document, &mapName);
  if (!list) return nullptr;
  // The list carries the instrument's map id so that GetForInstrument can find it by that id on
  // later calls.
  auto* notes = new FCPercussionMapNotes(GetPercussionMapID());
  ReadPercussionMapNotes(list, notes);
  return notes;
}
