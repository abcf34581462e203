// Both readers of the host's percussion files over mutated copies of a small corpus, for a
// bounded time: no input may crash them (the native build runs with the sanitizers) or list
// a type or note that breaks the readers' rules.
#include <gtest/gtest.h>

#ifdef QV_CORPORA

#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "fcinstrumentdef.h"
#include "fcpercussionmap.h"
#include "fcpercussionnotetype.h"
#include "hostfixture.h"
#include "mutation.h"
#include "settingsfolder.h"
#include "sourcepaths.h"
#include "testhost/percussion.h"

namespace {

// Every this many rounds the input goes through the file and the host's path too.
constexpr int kFileRoundEvery = 16;

std::vector<std::string> Corpus(const std::string& prefix) { return mutation::Corpus(PercussionCorpusFolder(), prefix); }

void ExpectOnlyValidTypes(FCPercussionNoteTypes* types) {
  for (int32_t i = 0; i < types->GetCount(); ++i) {
    FCPercussionNoteType* type = types->GetItemAt(i);
    ASSERT_NE(type->GetID(), 0);
    ASSERT_NE(type->GetValue(2), 0);
    ASSERT_FALSE(type->GetName()->IsEmpty());
  }
}

void ExpectOnlyValidNotes(FCPercussionMapNotes* notes) {
  for (int32_t i = 0; i < notes->GetCount(); ++i) {
    ASSERT_NE(notes->GetItemAt(i)->GetMidiNote(), 0);
    ASSERT_NE(notes->GetItemAt(i)->GetNoteType(), 0);
  }
}

using PercussionFuzz = HostTest;

TEST_F(PercussionFuzz, NoteTypeFile) {
  const std::vector<std::string> corpus = Corpus("notetypes-");
  ASSERT_FALSE(corpus.empty());
  const int rounds = mutation::RunRounds(corpus, 21, [](int round, const std::string& input) {
    FCPercussionNoteTypes types;
    if (round % kFileRoundEvery == 0) {
      settingsfolder::Write(u"percnotetypes.txt", input);
      const int32_t count = types.LoadFromFile();
      ASSERT_EQ(count, types.GetCount());
      ASSERT_TRUE(types.IsLoaded() || count == 0);
    } else {
      // The same rules line by line, without the file.
      FCString text;
      text.SetCStr(input.c_str());
      std::unique_ptr<FCStrings> lines(text.SplitLines());
      for (int32_t i = 1; i < lines->GetCount(); ++i) {
        lines->GetItemAt(i)->TrimWhitespace();
        types.AddFromLine(lines->GetItemAt(i));
      }
      if (lines->GetCount() > 0) FCPercussionNoteTypes::IsFormatMark(lines->GetItemAt(0));
    }
    ExpectOnlyValidTypes(&types);
  });
  RecordProperty("rounds", rounds);
}

TEST_F(PercussionFuzz, PercussionNameDocument) {
  const std::vector<std::string> corpus = Corpus("names-");
  ASSERT_FALSE(corpus.empty());
  testhost::SetPercussionMap(3, u"names.xml", "Standard Kit");
  const FCString mapName("Standard Kit");
  FCInstrumentDef def;
  def.SetPercussionMapID(3);
  const int rounds = mutation::RunRounds(corpus, 21, [&](int round, const std::string& input) {
    std::unique_ptr<FCPercussionMapNotes> notes;
    if (round % kFileRoundEvery == 0) {
      settingsfolder::Write(u"names.xml", input);
      notes.reset(def.CreatePercussionMapNotes());
    } else {
      tinyxml2::XMLDocument document;
      if (document.Parse(input.data(), input.size()) == tinyxml2::XML_SUCCESS) {
        if (tinyxml2::XMLElement* list = FindNoteNameList(&document, &mapName)) {
          notes = std::make_unique<FCPercussionMapNotes>(3);
          ReadPercussionMapNotes(list, notes.get());
        }
      }
    }
    if (notes) ExpectOnlyValidNotes(notes.get());
  });
  RecordProperty("rounds", rounds);
}

}  // namespace

#endif
