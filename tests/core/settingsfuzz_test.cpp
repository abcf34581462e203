// The settings-file reader over mutated copies of a small corpus, for a bounded time: no input
// may crash it (the native build runs with the sanitizers), and reading never writes the file.
#include <gtest/gtest.h>

#ifdef QV_CORPORA

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fcsettings.h"
#include "hostfixture.h"
#include "mutation.h"
#include "settingsfolder.h"
#include "sourcepaths.h"

namespace {

using SettingsFuzz = HostTest;

TEST_F(SettingsFuzz, SettingsFile) {
  const std::vector<std::string> corpus = mutation::Corpus(SettingsCorpusFolder(), "prefs-");
  ASSERT_FALSE(corpus.empty());
  const int rounds = mutation::RunRounds(corpus, 25, [](int round, const std::string& input) {
    const bool prefs = round % 2 == 0;
    const std::u16string name = prefs ? u"qvpluginprefs.txt" : u"qvpluginoptions.txt";
    settingsfolder::Write(name, input);
    std::unique_ptr<FCSettingsPairs> pairs(LoadSettingsFile(prefs));
    ASSERT_NE(pairs, nullptr);
    // Every key read is found again, and its first pair is the one found.
    for (int32_t i = 0; i < pairs->GetCount(); ++i) {
      const FCSettingsPair* found = pairs->Find(pairs->GetItemAt(i)->GetKey());
      int32_t first = 0;
      while (first <= i && pairs->GetItemAt(first) != found) ++first;
      ASSERT_LE(first, i);
    }
    ASSERT_EQ(settingsfolder::Read(name), input);
    ASSERT_EQ(settingsfolder::Names(), std::vector<std::u16string>{name});
    std::filesystem::remove(settingsfolder::PathOf(name));
  });
  RecordProperty("rounds", rounds);
}

}  // namespace

#endif
