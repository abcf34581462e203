// FINALE.EXE sweep [--shard <i>/<n>] [--places <n>] [--no-block-places <n>] <file.fxt> <document>
// <tasks>: every task of the table runs over the document plainly, once with each refusal of
// the calls its plain run made (each call whole, each record call by tag, each write by its
// place), without an edit block (alone and with writes refused by place), and once with a
// locked cell in its region. docs/testhost.md, "The sweeps", gives what each run must do.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fcbytes.h"
#include "run.h"
#include "testhost/check.h"
#include "testhost/document.h"
#include "testhost/entries.h"
#include "testhost/records.h"

namespace {

// A refusal of FINALE.EXE run, and the calls of a plain run that make it worth a run: a run
// that made none of them would not see the refusal.
struct Refusal {
  const char* name;
  std::vector<const char*> calls;
};
const Refusal kRefusals[] = {
    {"save", {"FX_SaveEData", "FX_SaveTGF"}},
    {"create", {"FX_CreateEData"}},
    {"delete", {"FX_DeleteEData"}},
    {"frames", {"FX_SaveTGF"}},
    {"insert", {"FX_InsertEXENTRY"}},
    {"clipboard", {"FX_CopyCutMusic", "FX_InsertMergeMusic"}},
};

// The reasons a refused or locked run may fail for: the task fails, and tells the user.
bool Tolerated(const std::string& failure) {
  return failure == "the task failed: its edit block was cancelled" ||
         failure == "the task did not run: no edit block was opened" ||
         failure == "a message box that was to be answered never came" ||
         failure.rfind("unexpected message box: ", 0) == 0;
}

// The record calls refused by tag, as --refuse names them.
const std::pair<const char*, const char*> kTagCalls[] = {
    {"FX_SaveEData", "save"}, {"FX_CreateEData", "create"}, {"FX_DeleteEData", "delete"}};

// How many writes a row refuses by place, with its edit block and without (the defaults of
// --places and --no-block-places; docs/testhost.md, "The sweeps").
constexpr int kPlaces = 5;
constexpr int kNoBlockPlaces = 2;

// The places (from 1) of the writes to refuse out of a run's writes: every one while they are
// at most most, else the first, the last and an even spread between them, most in all.
std::vector<int> Places(int writes, int most) {
  std::vector<int> places;
  if (writes <= most) {
    for (int k = 1; k <= writes; ++k) places.push_back(k);
    return places;
  }
  if (most < 1) return places;
  if (most == 1) return {1};
  for (int i = 0; i < most; ++i) {
    places.push_back(1 + static_cast<int>(static_cast<long long>(i) * (writes - 1) / (most - 1)));
  }
  return places;
}

// A write as the reason lines name it: "FX_DeleteEData 'txxp'", "FX_SaveTGF".
std::string WriteText(const RunOutcome::Write& write) {
  return write.function + (write.function.find("EData") != std::string::npos ? " " + TagText(write.tag) : "");
}

// A window task succeeded when every Apply ended its edit block; window actions without an
// Apply (buttons that only move the view or the selection) when the run did; a window run
// without actions (a panel) when its window opened; a command when every Invoke answered that
// it ran.
bool Succeeded(const RunOutcome& outcome) {
  if (!outcome.started) return false;
  if (outcome.applied) return !outcome.applyFailed;
  if (outcome.windowActed) return outcome.failures.empty();
  if (outcome.counter.ByFunction().count("FX_Dialog") != 0) return true;
  return !outcome.returned.empty() &&
         std::all_of(outcome.returned.begin(), outcome.returned.end(), [](int32_t r) { return r != 0; });
}

// The words of a line; a text in double quotes is one word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// The first line in which two documents differ, for the report.
// The document text without its selection line.
std::string SweepWithoutSelection(const std::string& document) {
  std::string kept;
  size_t start = 0;
  while (start < document.size()) {
    size_t end = document.find('\n', start);
    end = end == std::string::npos ? document.size() : end + 1;
    if (document.compare(start, 7, "select ") != 0) kept.append(document, start, end - start);
    start = end;
  }
  return kept;
}

std::string FirstDifference(const std::string& want, const std::string& have) {
  std::istringstream a(want), b(have);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, x));
    const bool moreB = static_cast<bool>(std::getline(b, y));
    if (!moreA && !moreB) return "";
    if (moreA && moreB && x == y) continue;
    // Where one document ends, the first line of the other that is not blank says more than
    // the blank line before it.
    std::istringstream& rest = moreA ? a : b;
    std::string& shown = moreA ? x : y;
    std::string next = shown;
    while (next.empty() && !(moreA && moreB) && std::getline(rest, next)) {
    }
    if (!(moreA && moreB) && !next.empty()) shown = next;
    return "line " + std::to_string(line) + ": " + (moreA ? "\"" + x + "\"" : "(the end)") + " became " +
           (moreB ? "\"" + y + "\"" : "(the end)");
  }
}

// A locked cell's entries and every record keyed to one of them, as the host holds them now.
struct CellContents {
  std::vector<testhost::EntryBytes> entries;
  std::map<std::pair<uint32_t, testhost::RecordKey>, testhost::RecordBytes> details;
  bool operator==(const CellContents& other) const { return entries == other.entries && details == other.details; }
};

CellContents ContentsOf(int16_t staff, int16_t measure, int16_t layer) {
  CellContents contents;
  contents.entries = testhost::CellEntries(staff, measure, layer);
  std::set<int64_t> numbers;
  for (const testhost::EntryBytes& e : contents.entries) numbers.insert(GetRecordLong(e.data(), 0));
  for (const auto& [id, bytes] : testhost::SnapshotRecords()) {
    const auto& [document, part, tag, key] = id;
    // Entry-keyed tags: their first key field is a 32-bit entry number.
    const bool entryKeyed = (tag >> 24 == 'e' && (tag >> 16 & 0xFF) == 'd') || tag >> 16 == 0x4502 || tag >> 16 == 0x4503;
    if (entryKeyed && numbers.count(key[0])) contents.details[{tag, key}] = bytes;
  }
  return contents;
}

class Sweep {
 public:
  Sweep(std::string library, std::string document) : mLibrary(std::move(library)), mDocument(std::move(document)) {}

  // One row: "<name>: <arguments of FINALE.EXE run>"; --lock names the cell of its locked run,
  // --kept-problem a problem of the integrity check its runs keep on purpose.
  bool Row(const std::string& name, std::vector<std::string> words) {
    mName = name;
    mFailed = false;
    mKept.clear();
    mKeptSeen.clear();
    std::string lock;
    for (size_t i = 0; i + 1 < words.size();) {
      if (words[i] == "--lock") {
        lock = words[i + 1];
      } else if (words[i] == "--kept-problem") {
        mKept.push_back(words[i + 1]);
      } else {
        ++i;
        continue;
      }
      words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
    }
    words.insert(words.begin(), {mLibrary, "--document", mDocument});
    RunArguments run;
    std::string error;
    if (!ParseRunArguments(words, &run, &error)) return Fail(error);
    if (lock.empty()) lock = DefaultLock(run.selection);
    if (lock.empty()) return Fail("no cell to lock: the row selects no region and names no --lock");

    RunOutcome plain;
    RunOnce(run, &plain);
    for (const std::string& failure : plain.failures) Fail("the plain run: " + failure);
    if (!Succeeded(plain)) Fail("the plain run did not succeed");
    // Without an edit block the user could not undo a change: only the selection may move.
    if (!plain.applied && plain.windowActed && SweepWithoutSelection(plain.after) != SweepWithoutSelection(plain.before)) {
      Fail("window actions without an edit block changed the document, " +
           FirstDifference(SweepWithoutSelection(plain.before), SweepWithoutSelection(plain.after)));
    }
    ++mRuns["plain"];
    if (mFailed) return false;
    NoNewProblems("the plain run", plain);

    mRun = run;
    mPlain = &plain;
    mUnchangedWords.clear();
    mChangedWords.clear();
    mWithoutBlock.clear();
    if (plain.after != plain.before) Notices(plain, &mChangedWords);

    // Each call kind refused for the whole run.
    std::vector<std::string> whole;
    for (const Refusal& refusal : kRefusals) {
      const auto& calls = plain.counter.ByFunction();
      if (std::none_of(refusal.calls.begin(), refusal.calls.end(), [&](const char* c) { return calls.count(c) != 0; })) {
        continue;
      }
      Refused(std::string("refused ") + refusal.name, {refusal.name}, "whole call");
      whole.push_back(refusal.name);
    }
    std::string done = "plain";
    if (!whole.empty()) {
      done += "; whole call:";
      for (const std::string& name : whole) done += " " + name;
    }

    // Each record call refused for one tag, every (call, tag) pair of the plain run's writes. A
    // pair whose call the plain run made with no other tag is the whole-call refusal already
    // (a save only when the run saved no frame).
    std::map<std::string, std::set<uint32_t>> tags;
    bool savedFrames = false;
    for (const RunOutcome::Write& write : plain.writes) {
      if (write.function == "FX_SaveTGF") savedFrames = true;
      for (const auto& [function, call] : kTagCalls) {
        if (write.function == function) tags[call].insert(write.tag);
      }
    }
    int byTag = 0;
    for (const auto& [function, call] : kTagCalls) {
      const std::set<uint32_t>& of = tags[call];
      if (of.size() == 1 && (std::string(call) != "save" || !savedFrames)) continue;
      for (const uint32_t tag : of) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08X", tag);
        const std::string quoted = TagText(tag);
        const std::string shown = quoted[0] == '\'' ? quoted.substr(1, quoted.size() - 2) : quoted;
        Refused("refused " + std::string(call) + "=" + shown, {std::string(call) + "=" + number}, "by tag");
        ++byTag;
      }
    }
    if (byTag) done += "; by tag: " + std::to_string(byTag);

    // Each write refused alone by its place among the run's writes.
    const std::vector<int> places = Places(static_cast<int>(plain.writes.size()), mPlaceCount);
    for (const int k : places) {
      Refused("refused place " + std::to_string(k) + " (" + WriteText(plain.writes[k - 1]) + ")",
              {"place=" + std::to_string(k)}, "by place");
    }
    if (!plain.writes.empty()) {
      done += "; by place: " + std::to_string(places.size()) + " of " + std::to_string(plain.writes.size()) + " writes";
    }

    // Both edit-block starts refused: the run goes on without a block, alone and with each write
    // (of its own run) refused by place.
    if (plain.openedEditBlock) {
      RunOutcome alone;
      WithoutBlock("no edit block", {}, &alone);
      const std::vector<int> spread = Places(static_cast<int>(alone.writes.size()), mNoBlockPlaceCount);
      for (const int k : spread) {
        RunOutcome outcome;
        WithoutBlock("no edit block + place " + std::to_string(k) + " (" + WriteText(alone.writes[k - 1]) + ")",
                     {"place=" + std::to_string(k)}, &outcome);
      }
      done += "; no edit block: alone and " + std::to_string(spread.size()) + " by place of " +
              std::to_string(alone.writes.size()) + " writes";
      JudgeWordsWithoutBlock();
    }

    RunArguments locked = run;
    locked.locks.push_back(lock);
    RunOutcome outcome;
    RunOnce(locked, &outcome);
    ++mRuns["locked"];
    const std::string what = "locked " + lock;
    Tolerable(what, outcome);
    int staff = 0, measure = 0, layer = 1;
    std::sscanf(lock.c_str(), "s%dm%dL%d", &staff, &measure, &layer);
    const auto cell = [&] {
      return ContentsOf(static_cast<int16_t>(staff), static_cast<int16_t>(measure), static_cast<int16_t>(layer - 1));
    };
    const CellContents after = cell();
    NoNewProblems(what, outcome);
    testhost::LoadDocument(outcome.before);
    if (!(cell() == after)) Fail(what + ": the locked cell's entries or their details changed");
    done += "; " + what;
    for (const std::string& kept : mKept) {
      if (!mKeptSeen.count(kept)) Fail("--kept-problem names a problem no run has any more: " + kept);
    }

    if (!mFailed) std::printf("PASS %s (%s)\n", mName.c_str(), done.c_str());
    return !mFailed;
  }

  void SetPlaces(int places, int noBlockPlaces) {
    mPlaceCount = places;
    mNoBlockPlaceCount = noBlockPlaces;
  }

  // The runs each family made, by family.
  const std::map<std::string, int>& Runs() const { return mRuns; }

 private:
  // A run of the row with the refusals given, judged as a refused run with its edit block: it
  // fails with the document (and its selection) byte for byte as before, or succeeds with
  // exactly the plain run's document; a command leaves the document as it was or as the plain
  // run left it.
  void Refused(const std::string& what, const std::vector<std::string>& refusals, const char* family) {
    RunArguments refused = mRun;
    for (const std::string& r : refusals) refused.refusals.push_back(r);
    RunOutcome outcome;
    RunOnce(refused, &outcome);
    ++mRuns[family];
    const RunOutcome& plain = *mPlain;
    Tolerable(what, outcome, true);
    if (!outcome.applied) {
      // A command has no edit block to fail: it leaves the document as it was or as the plain
      // run left it.
      if (outcome.after != outcome.before && outcome.after != plain.after) {
        Fail(what + ": the command left another document than the plain run's, " +
             FirstDifference(plain.after, outcome.after));
      }
    } else if (Succeeded(outcome) && outcome.after != plain.after) {
      Fail(what + ": the task succeeded with another document than the plain run's, " +
           FirstDifference(plain.after, outcome.after));
    } else if (!Succeeded(outcome) && outcome.after != outcome.before) {
      Fail(what + ": the task failed and left the document changed, " + FirstDifference(outcome.before, outcome.after));
    }
    // The notices of a run with its block that left the document as it was, or as the plain run
    // left it.
    if (outcome.after == outcome.before && outcome.after != plain.after) Notices(outcome, &mUnchangedWords);
    if (outcome.after != outcome.before && outcome.after == plain.after) Notices(outcome, &mChangedWords);
  }

  // A run of the row without an edit block (both starts answer 0), with the refusals given: it
  // leaves the document as it was or as the plain run left it. Its notices are judged when the
  // row's runs are done (JudgeWordsWithoutBlock).
  void WithoutBlock(const std::string& what, const std::vector<std::string>& refusals, RunOutcome* outcome) {
    RunArguments run = mRun;
    run.refusals.push_back("edit-block");
    for (const std::string& r : refusals) run.refusals.push_back(r);
    RunOnce(run, outcome);
    ++mRuns[refusals.empty() ? "no edit block" : "no edit block + place"];
    Tolerable(what, *outcome, true);
    const RunOutcome& plain = *mPlain;
    if (outcome->after != outcome->before && outcome->after != plain.after) {
      Fail(what + ": the run without an edit block left another document than before or the plain run's, " +
           FirstDifference(plain.after, outcome->after));
    }
    std::set<std::string> notices;
    Notices(*outcome, &notices);
    mWithoutBlock.push_back({what, outcome->after != outcome->before, std::move(notices)});
  }

  // A run without an edit block that changed the document must not show a notice that only runs
  // with their block showed, and only when they left the document as it was ("The document is
  // as it was."): it would tell the user that nothing changed.
  void JudgeWordsWithoutBlock() {
    for (const WithoutBlockRun& run : mWithoutBlock) {
      if (!run.changed) continue;
      for (const std::string& notice : run.notices) {
        if (mUnchangedWords.count(notice) && !mChangedWords.count(notice)) {
          Fail(run.what + ": the document changed, yet the run showed what a refused run with its edit block "
                          "shows when it leaves the document as it was: \"" + notice + "\"");
        }
      }
    }
  }

  // The texts of the notices (message boxes with OK alone) a run showed.
  static void Notices(const RunOutcome& outcome, std::set<std::string>* into) {
    for (const RunOutcome::Box& box : outcome.boxes) {
      if (box.notice) into->insert(box.text);
    }
  }

  // The cell of layer 1 in the middle measure of the selection, on the staff of its first slot
  // (a sweep document numbers its staves as their slots).
  static std::string DefaultLock(const std::string& selection) {
    int first = 0, last = 0, slot = 0;
    if (std::sscanf(selection.c_str(), "m%d-%d/s%d", &first, &last, &slot) != 3) {
      if (std::sscanf(selection.c_str(), "m%d/s%d", &first, &slot) != 2) return "";
      last = first;
    }
    return "s" + std::to_string(slot) + "m" + std::to_string((first + last) / 2);
  }

  bool Fail(const std::string& reason) {
    std::printf("FAIL %s: %s\n", mName.c_str(), reason.c_str());
    mFailed = true;
    return false;
  }

  // A refused or locked run may fail and tell the user so; nothing else may go wrong. Where the
  // document is judged by itself (a refused run), that it changed although the run failed is
  // left to that judgement: a command that showed a box and left the plain run's document is
  // no fault.
  void Tolerable(const std::string& what, const RunOutcome& outcome, bool documentJudged = false) {
    for (const std::string& failure : outcome.failures) {
      if (Tolerated(failure) || (documentJudged && failure == "the document changed all the same")) continue;
      Fail(what + ": " + failure);
    }
  }

  // The document the run left (the host's current one) has no problem the document before it
  // did not have.
  void NoNewProblems(const std::string& what, const RunOutcome& outcome) {
    const std::vector<std::string> after = testhost::DocumentProblems();
    auto known = mProblems.find(outcome.before);
    if (known == mProblems.end()) {
      testhost::LoadDocument(outcome.before);
      known = mProblems.emplace(outcome.before, testhost::DocumentProblems()).first;
    }
    for (const std::string& problem : after) {
      if (std::find(known->second.begin(), known->second.end(), problem) != known->second.end()) continue;
      const auto kept = std::find_if(mKept.begin(), mKept.end(),
                                     [&](const std::string& k) { return problem.find(k) != std::string::npos; });
      if (kept != mKept.end()) {
        mKeptSeen.insert(*kept);
      } else {
        Fail(what + ": the document has a problem it did not have: " + problem);
      }
    }
  }

  std::string mLibrary;
  std::string mDocument;
  std::string mName;
  bool mFailed = false;
  std::vector<std::string> mKept;  // problems the row's runs keep on purpose
  std::set<std::string> mKeptSeen;
  std::map<std::string, std::vector<std::string>> mProblems;  // of each document before a run
  int mPlaceCount = kPlaces;
  int mNoBlockPlaceCount = kNoBlockPlaces;
  std::map<std::string, int> mRuns;
  // The row's run arguments and plain run, while its refused runs are made.
  RunArguments mRun;
  const RunOutcome* mPlain = nullptr;
  // The notices the row's runs with their edit block showed over the document as it was, and
  // over the plain run's document (the plain run's own among them).
  std::set<std::string> mUnchangedWords, mChangedWords;
  struct WithoutBlockRun {
    std::string what;
    bool changed;
    std::set<std::string> notices;
  };
  std::vector<WithoutBlockRun> mWithoutBlock;
};

}  // namespace

int SweepPlugin(int argc, char** argv) {
  std::vector<std::string> args(argv + 2, argv + argc);
  int shard = 1, shards = 1;
  long places = kPlaces, noBlockPlaces = kNoBlockPlaces;
  bool good = true;
  while (good && args.size() > 3 && args[0].rfind("--", 0) == 0) {
    if (args[0] == "--shard" && std::sscanf(args[1].c_str(), "%d/%d", &shard, &shards) == 2) {
      good = shards >= 1 && shard >= 1 && shard <= shards && args[1] == std::to_string(shard) + "/" + std::to_string(shards);
    } else if (args[0] == "--places" || args[0] == "--no-block-places") {
      char* end = nullptr;
      const long n = std::strtol(args[1].c_str(), &end, 10);
      good = !args[1].empty() && *end == 0 && n >= 0 && n <= 100000;
      (args[0] == "--places" ? places : noBlockPlaces) = n;
    } else {
      good = false;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  if (!good || args.size() != 3) {
    std::fprintf(stderr,
                 "usage: FINALE.EXE sweep [--shard <i>/<n>] [--places <n>] [--no-block-places <n>] <file.fxt> "
                 "<document> <tasks>\n");
    return 2;
  }
  std::ifstream table(Wide(args[2]).c_str());
  if (!table) {
    std::fprintf(stderr, "sweep: cannot read %s\n", args[2].c_str());
    return 2;
  }
  Sweep sweep(args[0], args[1]);
  sweep.SetPlaces(static_cast<int>(places), static_cast<int>(noBlockPlaces));
  int rows = 0, failed = 0, seen = 0;
  for (std::string line; std::getline(table, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    // A shard sweeps every n-th row, from its i-th on.
    if (seen++ % shards != shard - 1) continue;
    ++rows;
    if (!sweep.Row(line.substr(0, colon), Words(line.substr(colon + 1)))) ++failed;
  }
  std::string runs;
  for (const char* family : {"plain", "whole call", "by tag", "by place", "no edit block", "no edit block + place", "locked"}) {
    const auto it = sweep.Runs().find(family);
    runs += std::string(runs.empty() ? "" : ", ") + family + " " + std::to_string(it == sweep.Runs().end() ? 0 : it->second);
  }
  std::printf("runs: %s\n", runs.c_str());
  std::printf("%d tasks swept, %d failed\n", rows, failed);
  return failed || rows == 0 ? 1 : 0;
}
