// Mutated copies of a small corpus, for the readers that run over them in the native build for
// a bounded time.
#ifndef QV_TESTS_MUTATION_H
#define QV_TESTS_MUTATION_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace mutation {

// The contents of the folder's files whose names start with prefix.
inline std::vector<std::string> Corpus(const char* folder, const std::string& prefix) {
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return inputs;
}

// One to four edits: bytes changed, inserted or removed, pieces repeated or cut off, and
// tokens that matter to the formats put in.
inline std::string Mutate(std::string input, std::mt19937& random) {
  static const char* const kTokens[] = {",", ",,", "\r", "\n", "\r\n", "%d", "%g", "/", "Group", "-", "+",
                                        "99999999999", "3544794624", "-2147483648", "<", ">", "/>", "</", "\"",
                                        "=", "==", "<Note Number=\"1\" PercNoteType=\"2\"/>", "<NoteNameList Name=\"",
                                        "<QVMorvane>", "<NumberSettingsProfile StartAt=\"", "&", "&#", "<!--",
                                        "<![CDATA[", "\x1a", "\x00", "\xff"};
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits; ++e) {
    const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 6) {
      case 0:
        if (!input.empty()) input[random() % input.size()] = static_cast<char>(random());
        break;
      case 1:
        input.insert(at, 1, static_cast<char>(random()));
        break;
      case 2:
        input.erase(at, random() % 16);
        break;
      case 3: {
        const size_t from = input.empty() ? 0 : random() % input.size();
        input.insert(at, input.substr(from, random() % 64));
        break;
      }
      case 4:
        input.resize(at);
        break;
      default: {
        const char* token = kTokens[random() % std::size(kTokens)];
        input.insert(at, token, token[0] ? std::char_traits<char>::length(token) : 1);
      }
    }
  }
  return input;
}

// Runs check(round, input) over mutated copies of the corpus for a bounded time, and stops at
// the first fatal failure, naming the input. The number of rounds run.
template <typename Check>
int RunRounds(const std::vector<std::string>& corpus, uint32_t seed, Check check) {
  constexpr auto kTime = std::chrono::milliseconds(1500);
  constexpr int kMaxRounds = 20000;
  std::mt19937 random(seed);
  const auto end = std::chrono::steady_clock::now() + kTime;
  int round = 0;
  for (; !corpus.empty() && round < kMaxRounds && std::chrono::steady_clock::now() < end; ++round) {
    const std::string input = Mutate(corpus[round % corpus.size()], random);
    check(round, input);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "input: " << ::testing::PrintToString(input);
      break;
    }
  }
  return round;
}

}  // namespace mutation

#endif
