// FINALE.EXE run: a plug-in run as the host would make it, from the command line; and the sweep,
// which makes many such runs in one process.
#ifndef QV_FINALE_RUN_H
#define QV_FINALE_RUN_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// argv[0] is the program, argv[1] "run"; the exit code of the run.
int RunPlugin(int argc, char** argv);
// argv[0] is the program, argv[1] "sweep"; the exit code of the sweep (sweep.cpp).
int SweepPlugin(int argc, char** argv);

// UTF-8 text (a path from the command line) in UTF-16, for the wide calls.
std::wstring Wide(const std::string& text);

// A record tag as its four characters in quotes, or in hex when it has other bytes.
std::string TagText(uint32_t tag);

// Host calls by function, the record calls also by tag.
class CallCounter {
 public:
  void Begin();
  void End();
  void Print(const char* what) const;
  int Total() const { return mTotal; }
  const std::map<std::string, int>& ByFunction() const { return mByFunction; }

 private:
  size_t mMark = 0;
  int mTotal = 0;
  std::map<std::string, int> mByFunction;
  std::map<std::string, int> mByTag;
};

// An action of the user on the plug-in's window (docs/testhost.md lists them).
struct Action {
  std::string name;
  std::string value;
};

struct RunArguments {
  std::string library;
  std::string document, selection, settings, options, store, noteTypes, write, writeSettings, writeStore, hostVersion;
  // Documents opened beside the run's document, numbered 2, 3, ...
  std::vector<std::string> otherDocuments;
  // The window of the run's document: "page" or "scroll", the zoom, the page and measure shown.
  std::string view, viewPercent, viewPage, viewMeasure;
  std::vector<std::string> refusals;
  // "<map>=<file>:<map name>": the map's name document (copied into the folder) and its name.
  std::vector<std::string> percussionMaps;
  // Cells whose frames come locked: s<staff>m<measure>[L<layer>].
  std::vector<std::string> locks;
  // "<name>=<file>": files put into the settings folder before the run, and files of the
  // folder written out after it.
  std::vector<std::string> settingsFiles, writeSettingsFiles;
  // "empty": the host names its settings folder with the empty text; "none": it names none.
  std::string settingsFolder;
  bool countCalls = false;
  bool printBeeps = false;
  bool printMenu = false;
  bool invoke = true;
  std::vector<Action> actions;
};

// The arguments after "run" and the library, as FINALE.EXE run reads them.
bool ParseRunArguments(const std::vector<std::string>& arguments, RunArguments* run, std::string* error);

// What one run did.
struct RunOutcome {
  bool started = false;      // false: the arguments could not be put in place (failures say why)
  std::string before;        // the document as opened, and after the run
  std::string after;
  std::vector<std::string> failures;  // the reasons the run fails, script errors among them
  std::vector<std::string> scriptErrors;  // message boxes no --answer was given for, ...
  std::vector<int32_t> returned;          // what each Invoke returned
  std::vector<std::string> menuRecords;   // the texts of the menu records (--print-menu)
  bool applied = false;                   // an --apply ran
  bool applyFailed = false;               // an --apply ended no edit block
  bool windowActed = false;               // an action reached the plug-in's modeless window
  CallCounter counter;                    // every call of the plug-in
  CallCounter applyCounter;               // the calls while --apply ran
  // The run's writes (testhost::IsWriteCall) in the order made, each with its record tag (0
  // for a frame save, an entry insert and a clip call): the places --refuse place=N counts.
  struct Write {
    std::string function;
    uint32_t tag;
  };
  std::vector<Write> writes;
  bool openedEditBlock = false;  // the plug-in asked for an edit block (refused or not)
  // Every message box shown, in order: its text, and whether it was a notice (OK alone).
  struct Box {
    std::string text;
    bool notice;
  };
  std::vector<Box> boxes;
};

// Runs the plug-in over the document once, from a fresh host; writes the files --write and
// --write-settings name and prints what --print-window asks, nothing else.
void RunOnce(const RunArguments& run, RunOutcome* outcome);

#endif
