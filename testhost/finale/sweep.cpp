// FINALE.EXE sweep <file.fxt> <document> <tasks>: every task of the table runs over the document
// plainly, once with each refusal of the calls its plain run made, and once with a locked cell
// in its region. docs/testhost.md, "The sweeps", gives what each run must do.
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

// A window task succeeded when every Apply ended its edit block; a command when every Invoke
// answered that it ran.
bool Succeeded(const RunOutcome& outcome) {
  if (!outcome.started) return false;
  if (outcome.applied) return !outcome.applyFailed;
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
std::string FirstDifference(const std::string& want, const std::string& have) {
  std::istringstream a(want), b(have);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, x));
    const bool moreB = static_cast<bool>(std::getline(b, y));
    if (!moreA && !moreB) return "";
    if (!moreA || !moreB || x != y) {
      return "line " + std::to_string(line) + ": \"" + (moreA ? x : "") + "\" became \"" + (moreB ? y : "") + "\"";
    }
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
    if (mFailed) return false;
    NoNewProblems("the plain run", plain);
    std::string done = "plain";

    for (const Refusal& refusal : kRefusals) {
      const auto& calls = plain.counter.ByFunction();
      if (std::none_of(refusal.calls.begin(), refusal.calls.end(), [&](const char* c) { return calls.count(c) != 0; })) {
        continue;
      }
      RunArguments refused = run;
      refused.refusals.push_back(refusal.name);
      RunOutcome outcome;
      RunOnce(refused, &outcome);
      const std::string what = std::string("refused ") + refusal.name;
      Tolerable(what, outcome);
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
      done += std::string(", ") + refusal.name;
    }

    RunArguments locked = run;
    locked.locks.push_back(lock);
    RunOutcome outcome;
    RunOnce(locked, &outcome);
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
    done += ", " + what;
    for (const std::string& kept : mKept) {
      if (!mKeptSeen.count(kept)) Fail("--kept-problem names a problem no run has any more: " + kept);
    }

    if (!mFailed) std::printf("PASS %s (%s)\n", mName.c_str(), done.c_str());
    return !mFailed;
  }

 private:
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

  // A refused or locked run may fail and tell the user so; nothing else may go wrong.
  void Tolerable(const std::string& what, const RunOutcome& outcome) {
    for (const std::string& failure : outcome.failures) {
      if (!Tolerated(failure)) Fail(what + ": " + failure);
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
};

}  // namespace

int SweepPlugin(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: FINALE.EXE sweep <file.fxt> <document> <tasks>\n");
    return 2;
  }
  std::ifstream table(Wide(argv[4]).c_str());
  if (!table) {
    std::fprintf(stderr, "sweep: cannot read %s\n", argv[4]);
    return 2;
  }
  Sweep sweep(argv[2], argv[3]);
  int rows = 0, failed = 0;
  for (std::string line; std::getline(table, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    ++rows;
    if (!sweep.Row(line.substr(0, colon), Words(line.substr(colon + 1)))) ++failed;
  }
  std::printf("%d tasks swept, %d failed\n", rows, failed);
  return failed || rows == 0 ? 1 : 0;
}
