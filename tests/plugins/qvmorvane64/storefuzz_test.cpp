// The XML store reader over mutated copies of a small corpus, for a bounded time: no input may
// crash it (the native build runs with the sanitizers), reading never writes the store, and a
// store that does not parse is never written over.
#include <gtest/gtest.h>

#ifdef QV_CORPORA

#include <tinyxml2.h>

#include <string>
#include <vector>

#include "hostfixture.h"
#include "mutation.h"
#include "numbersettingsprofiles.h"
#include "settingsfolder.h"
#include "sourcepaths.h"

namespace {

const std::u16string kStoreFile = u"qvpluginstorage.xml";

using StoreFuzz = HostTest;

TEST_F(StoreFuzz, NumberProfileStore) {
  const std::vector<std::string> corpus = mutation::Corpus(SettingsCorpusFolder(), "store-");
  ASSERT_FALSE(corpus.empty());
  const int rounds = mutation::RunRounds(corpus, 25, [](int, const std::string& input) {
    settingsfolder::Write(kStoreFile, input);
    FCNumberSettingsProfiles profiles;
    profiles.LoadFromStore();
    ASSERT_EQ(settingsfolder::Read(kStoreFile), input);

    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError error = document.Parse(input.data(), input.size());
    if (error == tinyxml2::XML_SUCCESS || error == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) {
      // What was read is written back whole, and reads back the same.
      ASSERT_TRUE(profiles.SaveToStore());
      FCNumberSettingsProfiles again;
      again.LoadFromStore();
      ASSERT_EQ(again.GetCount(), profiles.GetCount());
    } else {
      ASSERT_FALSE(profiles.SaveToStore());
      ASSERT_EQ(settingsfolder::Read(kStoreFile), input);
    }
    ASSERT_EQ(settingsfolder::Names(), std::vector<std::u16string>{kStoreFile});
  });
  RecordProperty("rounds", rounds);
}

}  // namespace

#endif
