// The host's percussion files: the note-type text file and the percussion name document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "fcinstrumentdef.h"
#include "fcpercussionmap.h"
#include "fcpercussionnotetype.h"
#include "hostfixture.h"
#include "settingsfolder.h"
#include "testhost/percussion.h"

namespace {

// The file name that LoadFromFile reads from the settings folder; each case below overwrites it,
// so no content carries over from one case to the next.
const std::u16string kNoteTypeFile = u"percnotetypes.txt";
// The format mark as the first line of a file, so the lines after it are parsed as types; no case
// accepts a file unless its first line carries a mark like this.
const std::string kMark = "3544794624\n";

// Each type as "id/second id/name/values/flag".
std::vector<std::string> Listed(FCPercussionNoteTypes* types) {
  // Builds one string per type in list order, so a whole list can be checked with a single
  // EXPECT_EQ against the expected strings.
  std::vector<std::string> out;
  for (int32_t i = 0; i < types->GetCount(); ++i) {
    FCPercussionNoteType* t = types->GetItemAt(i);
    FCString name;
    // The name is copied into an FCString to get a C string; it is not trimmed, so leading and
    // trailing blanks in a name show up in the listing.
    name.SetString(t->GetName());
    std::string text = std::to_string(t->GetID()) + "/" + std::to_string(t->GetSecondID()) + "/" + name.GetCStr() + "/";
    // A comma goes only between values, so the four values of each expected string read as
    // "1,2,3,4" with nothing before the first.
    for (int v = 0; v < FCPercussionNoteType::kValueCount; ++v) text += (v ? "," : "") + std::to_string(t->GetValue(v));
    out.push_back(text + "/" + (t->GetFlag() ? "1" : "0"));
  }
  return out;
}

using NoteTypeFile = HostTest;

// Each case writes the file, loads it into a fresh list, and then checks the returned count, the
// loaded flag and the full listing.
TEST_F(NoteTypeFile, LinesOfTheFile) {
  struct Case {
    const char* what;
    std::string file;
    bool loaded;
    std::vector<std::string> types;
  };
  // Loaded means the mark was accepted, not that any types were found: "only the mark" is loaded
  // with no types. As "missing fields keep their defaults" shows, 12,5,Snare,9,8,7 lists 9,8,7,1
  // with flag 0, so the fourth value defaults to 1 and the flag to 0. Lines with id 0, an empty
  // name or a zero third value are dropped without failing the load.
  const Case cases[] = {
      {"all fields", kMark + "12,0,Snare,1,2,3,4,1\n", true, {"12/0/Snare/1,2,3,4/1"}},
      {"the other format mark", "3189592320\r\n12,0,Snare,1,2,3,4,1\r\n", true, {"12/0/Snare/1,2,3,4/1"}},
      {"a mark with a comma", "3544794624,0\n12,0,Snare,1,2,3,4,1\n", true, {"12/0/Snare/1,2,3,4/1"}},
      {"a wrong mark", "1.0\n12,0,Snare,1,2,3,4,1\n", false, {}},
      {"no mark", "12,0,Snare,1,2,3,4,1\n", false, {}},
      {"an empty file", "", false, {}},
      {"only the mark", kMark, true, {}},
      {"missing fields keep their defaults", kMark + "12,5,Snare,9,8,7\n", true, {"12/5/Snare/9,8,7,1/0"}},
      {"a missing field shifts the later ones", kMark + "12,,Snare,1,2,3\n", true, {}},
      {"blanks and tabs around the line, not in the name", kMark + " \t31, 2 , Kick drum ,0,0,1\t\r\n", true,
       {"31/2/ Kick drum /0,0,1,1/0"}},
      {"comments, groups, empty lines and a word",
       kMark + "/ 1,0,X,0,0,1\nGroups,1,Y,0,0,1\n\n\t\nabc\nGroup\n", true, {}},
      {"no id, no name or field 5 of 0", kMark + "0,1,X,0,0,1\n5,1,,,,\n6,1,Y,0,0,0\n", true, {}},
      {"fields that do not parse read as far as they go", kMark + "7x,+3,Cym,-4,y,12junk,z,0\n", true,
       {"7/3/Cym/-4,0,12,0/0"}},
      {"fields after the eighth are ignored", kMark + "8,0,Tom,0,0,1,0,2,99,100\n", true, {"8/0/Tom/0,0,1,0/1"}},
      {"numbers beyond 32 bits saturate", kMark + "99999999999,0,Big,0,0,-99999999999\n", true,
       {"2147483647/0/Big/0,0,-2147483648,1/0"}},
      {"a bad line between good ones", kMark + "1,0,A,0,0,1\n,,,\n2,0,B,0,0,1\n", true,
       {"1/0/A/0,0,1,1/0", "2/0/B/0,0,1,1/0"}},
      {"lone CR line ends", "3544794624\r1,0,A,0,0,1\r2,0,B,0,0,1", true, {"1/0/A/0,0,1,1/0", "2/0/B/0,0,1,1/0"}},
      {"an overlong line", kMark + "3,0," + std::string(70000, 'N') + ",0,0,1\n4,0,D,0,0,1\n", true,
       {"3/0/" + std::string(70000, 'N') + "/0,0,1,1/0", "4/0/D/0,0,1,1/0"}},
  };
  // All cases share one settings folder; c.what names the failing case in every message.
  for (const Case& c : cases) {
    settingsfolder::Write(kNoteTypeFile, c.file);
    FCPercussionNoteTypes types;
    // The return value is the number of types listed, which is 0 both for a rejected file and for
    // a mark with no lines.
    EXPECT_EQ(types.LoadFromFile(), static_cast<int32_t>(c.types.size())) << c.what;
    EXPECT_EQ(types.IsLoaded(), c.loaded) << c.what;
    EXPECT_EQ(Listed(&types), c.types) << c.what;
  }
}

TEST_F(NoteTypeFile, WithoutAFileNothingIsListed) {
  FCPercussionNoteTypes types;
  // With no file in the folder, the read lists nothing and does not count as loaded.
  EXPECT_EQ(types.LoadFromFile(), 0) << "no file written";
  EXPECT_FALSE(types.IsLoaded());

  // A successful read comes first, so the failure that follows is seen to clear earlier state.
  settingsfolder::Write(kNoteTypeFile, kMark + "1,0,A,0,0,1\n");
  ASSERT_EQ(types.LoadFromFile(), 1);
  ASSERT_TRUE(types.IsLoaded());
  // A list read before does not survive a failed read, nor does its loaded flag.
  testhost::SetPercussionFilesMissing(true);
  EXPECT_EQ(types.LoadFromFile(), 0);
  // The count is checked as well as the return value, because a return of 0 alone would not show
  // that the old list was emptied.
  EXPECT_EQ(types.GetCount(), 0);
  EXPECT_FALSE(types.IsLoaded());

  testhost::SetPercussionFilesMissing(false);
  // The library's global and the test host both get the older version, so that both sides agree on
  // it.
  gHostVersion = 0x18000000;
  testhost::SetHostVersion(0x18000000);
  EXPECT_EQ(types.LoadFromFile(), 0) << "older hosts have no note-type file";
  EXPECT_FALSE(types.IsLoaded());

  // The version is restored before the function is removed, so the only failure left is the
  // missing FX_GetFinalePath; the reset binds the functions again through testhost::Lookup, which
  // now reports it absent.
  gHostVersion = 0x19000000;
  testhost::SetFunctionPresent("FX_GetFinalePath", false);
  FXBindingResetForTests(&testhost::Lookup);
  EXPECT_EQ(types.LoadFromFile(), 0) << "a host without the function";
}

TEST_F(NoteTypeFile, DoubledSeparatorsAndANonLatinFolder) {
  // A settings folder name with Latin-1 and Japanese characters, so the path has to survive
  // conversion from UTF-16.
  testhost::SetSettingsFolderName(u"Schlagwerk \u00c4\u00df \u30c9\u30e9\u30e0");
  settingsfolder::Write(kNoteTypeFile, kMark + "1,0,A,0,0,1\n");
  // The host hands back the note-type path with doubled separators, and the file must still be
  // found.
  testhost::SetNoteTypePathDoubled(true);
  FCPercussionNoteTypes types;
  EXPECT_EQ(types.LoadFromFile(), 1);
  EXPECT_TRUE(types.IsLoaded());
}

// Read creates the notes through an instrument definition carrying the map id, which is the path
// callers use. The unique_ptr owns the result, which is null when the map cannot be read.
class MapDocument : public HostTest {
 protected:
  static std::unique_ptr<FCPercussionMapNotes> Read(uint16_t map) {
    FCInstrumentDef def;
    def.SetPercussionMapID(map);
    return std::unique_ptr<FCPercussionMapNotes>(def.CreatePercussionMapNotes());
  }
  // Each note as "number/type/name".
  static std::vector<std::string> Notes(FCPercussionMapNotes* notes) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < notes->GetCount(); ++i) {
      FCPercussionMapNote* n = notes->GetItemAt(i);
      FCString name;
      name.SetString(n->GetName());
      out.push_back(std::to_string(n->GetMidiNote()) + "/" + std::to_string(n->GetNoteType()) + "/" + name.GetCStr());
    }
    return out;
  }
};

// Built to test each reader rule. The first "Kit" list is the only one read, so both the earlier
// "Drums" list and the later "Kit" list are skipped. Inside that list, the Other element, the
// notes lacking a type or number and the one whose number is "x" are dropped, while " 46" reads as
// 46.
const std::string kDocument = R"(<?xml version="1.0"?>
<FinaleNameDocument>
  <MasterDeviceNames>
    <NoteNameList Name="Drums"><Note Number="1" PercNoteType="1" Name="wrong list"/></NoteNameList>
    <NoteNameList Name="Kit">
      <Note Number="38" PercNoteType="12" Name="Snare"/>
      <Other Number="39" PercNoteType="13"/>
      <Note Number="42" PercNoteType="4108" Name="Hi-Hat"/>
      <Note Number="44" Name="no type"/>
      <Note PercNoteType="14" Name="no number"/>
      <Note Number="x" PercNoteType="15"/>
      <Note Number=" 46" PercNoteType="16"/>
    </NoteNameList>
    <NoteNameList Name="Kit"><Note Number="2" PercNoteType="2"/></NoteNameList>
  </MasterDeviceNames>
</FinaleNameDocument>
)";

TEST_F(MapDocument, DocumentsAndMaps) {
  struct Case {
    const char* what;
    std::string document;
    std::string mapName;
    bool found;
    std::vector<std::string> notes;
  };
  // Map names match with case, a list with no notes is still found, and any document that does not
  // parse or lacks the expected root gives null.
  const Case cases[] = {
      {"the first list of the name", kDocument, "Kit", true, {"38/12/Snare", "42/4108/Hi-Hat", "46/16/"}},
      {"case counts", kDocument, "kit", false, {}},
      {"a map the document lacks", kDocument, "Orchestra", false, {}},
      {"a list without notes", "<FinaleNameDocument><MasterDeviceNames><NoteNameList Name=\"Kit\"/>"
                                "</MasterDeviceNames></FinaleNameDocument>", "Kit", true, {}},
      {"another root", "<NameDocument><MasterDeviceNames><NoteNameList Name=\"Kit\"/></MasterDeviceNames>"
                       "</NameDocument>", "Kit", false, {}},
      {"cut off", kDocument.substr(0, kDocument.size() / 2), "Kit", false, {}},
      {"not XML", "Kit,38,12\n", "Kit", false, {}},
      {"empty", "", "Kit", false, {}},
  };
  for (const Case& c : cases) {
    settingsfolder::Write(u"names.xml", c.document);
    // Tells the host that map 5 refers to this file and list name; Read(5) then asks the host for
    // both.
    testhost::SetPercussionMap(5, u"names.xml", c.mapName);
    const auto notes = Read(5);
    // ASSERT stops a case before a wrong null is dereferenced; cases that expect null end here.
    ASSERT_EQ(notes != nullptr, c.found) << c.what;
    if (!notes) continue;
    EXPECT_EQ(notes->GetMapID(), 5) << c.what;
    EXPECT_EQ(Notes(notes.get()), c.notes) << c.what;
  }
}

TEST_F(MapDocument, TheHostMustKnowTheMapAndItsFile) {
  settingsfolder::Write(u"names.xml", kDocument);
  testhost::SetPercussionMap(5, u"names.xml", "Kit");
  testhost::SetPercussionMap(6, u"absent.xml", "Kit");
  EXPECT_NE(Read(5), nullptr);
  // The last FX_GetPercMapRefData call shows what the reader passed to the host: the map id, 255
  // as the name buffer's size, and the current host version.
  const testhost::Call call = testhost::CallsOf("FX_GetPercMapRefData").back();
  EXPECT_EQ(call.args[0], 5);
  EXPECT_EQ(call.args[3], 255) << "the name buffer's size";
  EXPECT_EQ(call.version, 0x19000000u);
  EXPECT_EQ(Read(6), nullptr) << "the document is not there";
  EXPECT_EQ(Read(7), nullptr) << "a map the host does not know";
  testhost::SetPercussionFilesMissing(true);
  EXPECT_EQ(Read(5), nullptr);
  testhost::SetPercussionFilesMissing(false);
  testhost::SetFunctionPresent("FX_GetPercMapRefData", false);
  FXBindingResetForTests(&testhost::Lookup);
  EXPECT_EQ(Read(5), nullptr) << "a host without the function";

  // With the calls cleared, the empty list shows that an older host is refused before the function
  // is ever called.
  testhost::ClearCalls();
  gHostVersion = 0x18000000;
  EXPECT_EQ(Read(5), nullptr) << "older hosts";
  EXPECT_TRUE(testhost::CallsOf("FX_GetPercMapRefData").empty());
}

TEST_F(MapDocument, ANonLatinFolder) {
  testhost::SetSettingsFolderName(u"Schlagwerk \u00c4\u00df \u30c9\u30e9\u30e0");
  settingsfolder::Write(u"names \u00e9.xml", kDocument);
  testhost::SetPercussionMap(5, u"names \u00e9.xml", "Kit");
  const auto notes = Read(5);
  ASSERT_NE(notes, nullptr);
  // Three notes, the same as for the plain folder in DocumentsAndMaps.
  EXPECT_EQ(notes->GetCount(), 3);
}

// The lookup caches maps it could read and returns the same pointer again; a failed read is not
// cached, so once the file exists, a later lookup of that map succeeds.
TEST_F(MapDocument, TheLookupKeepsMapsItCouldRead) {
  settingsfolder::Write(u"names.xml", kDocument);
  testhost::SetPercussionMap(5, u"names.xml", "Kit");
  testhost::SetPercussionMap(6, u"later.xml", "Kit");
  FCInstrumentDef kit, later, none;
  kit.SetPercussionMapID(5);
  later.SetPercussionMapID(6);
  FCPercussionMapNotesLookup lookup;
  FCPercussionMapNotes* notes = lookup.GetForInstrument(&kit);
  ASSERT_NE(notes, nullptr);
  // Clearing the calls here makes the check below count only the cached lookup, which must not
  // reach the host.
  testhost::ClearCalls();
  EXPECT_EQ(lookup.GetForInstrument(&kit), notes);
  EXPECT_TRUE(testhost::CallsOf("FX_GetPercMapRefData").empty());
  // This instrument never had a map id set, so its map is 0 and nothing is read.
  EXPECT_EQ(lookup.GetForInstrument(&none), nullptr) << "map 0";
  EXPECT_EQ(lookup.GetForInstrument(nullptr), nullptr);
  EXPECT_EQ(lookup.GetForInstrument(&later), nullptr) << "its document is not there yet";
  settingsfolder::Write(u"later.xml", kDocument);
  FCPercussionMapNotes* read = lookup.GetForInstrument(&later);
  ASSERT_NE(read, nullptr) << "a failed read is tried again";
  EXPECT_EQ(read->GetMapID(), 6);
  // The count of 2 covers maps 5 and 6 only.
  EXPECT_EQ(lookup.GetCount(), 2);
}

// Works without the host: the document is parsed from memory, and the list is found and read
// directly.
TEST(NoteNameList, FindAndReadWithoutAFile) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(kDocument.c_str()), tinyxml2::XML_SUCCESS);
  const FCString drums("Drums");
  tinyxml2::XMLElement* list = FindNoteNameList(&document, &drums);
  ASSERT_NE(list, nullptr);
  FCPercussionMapNotes notes(9);
  // A note already in the collection, so the read is seen to replace the contents rather than add
  // to them.
  notes.Add(new FCPercussionMapNote(1, 1, "old"));
  ReadPercussionMapNotes(list, &notes);
  ASSERT_EQ(notes.GetCount(), 1) << "the old notes are replaced";
  EXPECT_EQ(notes.GetItemAt(0)->GetNoteType(), 1);
  // Either a null document or a null name gives a null list.
  EXPECT_EQ(FindNoteNameList(nullptr, &drums), nullptr);
  EXPECT_EQ(FindNoteNameList(&document, nullptr), nullptr);
}

}  // namespace
