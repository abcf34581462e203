// The stand-in host: every FX_ function the framework binds, exported under its own name,
// over a model that tests set up, switch and read back.
#ifndef QV_TESTHOST_H
#define QV_TESTHOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "testhost/records.h"

namespace testhost {

// One call of a host function: its name, its arguments widened to 64 bits (pointers as
// addresses, doubles as their value truncated), and the version word it was given.
struct Call {
  std::string function;
  std::vector<int64_t> args;
  uint32_t version;
};

// Back to a fresh host: every function present, no forced results, empty log. In the native
// build this also makes GetModuleHandleA("FINALE.EXE") answer the test host.
void Reset();

// The address of an exported host function by name; null when unknown or switched off.
// Counts every lookup.
void* Lookup(const char* name);
int LookupCount(const std::string& function);

// Switches a function off (a host that lacks it) or on again.
void SetFunctionPresent(const std::string& function, bool present);
const std::vector<std::string>& FunctionNames();

// The version word the host hands to FinaleExtensionVersion.
void SetHostVersion(uint32_t version);
uint32_t HostVersion();

// Makes a function answer a fixed value (widened or narrowed to its result type).
void ForceResult(const std::string& function, int64_t value);

const std::vector<Call>& Calls();
void ClearCalls();
// The calls of one function, in order.
std::vector<Call> CallsOf(const std::string& function);

// Edit blocks: the name of every block opened (UTF-8), and the blocks open now.
const std::vector<std::string>& EditBlockNames();
int OpenEditBlocks();
int EndedEditBlocks();
int CancelledEditBlocks();
// When true the host refuses to open an edit block (the start functions answer 0).
void SetRefuseEditBlocks(bool refuse);

// The writes of a run: record saves, creates and deletes, frame saves, entry inserts, clip
// copies and inserts (FX_SaveEData, FX_CreateEData, FX_DeleteEData, FX_SaveTGF,
// FX_InsertEXENTRY, FX_CopyCutMusic, FX_InsertMergeMusic), every call of them counted in the
// order made since Reset, whatever it answers.
bool IsWriteCall(const std::string& function);
// The write at that place (from 1) answers 0 and changes nothing; every other write goes
// through. 0: none is refused.
void RefuseWriteAt(int place);

// The settings folder, answered for path kind 15 of FX_GetFinalePath: a fresh temporary
// folder for each test (the default), the empty text, no folder at all (the call fails), or a
// path longer than the field, of which the host writes the first 260 units and no zero (the
// first 259 name the temporary folder itself: see docs/testhost.md).
enum class SettingsFolderKind { kTemporary, kEmpty, kNone, kUnterminated };
void SetSettingsFolderKind(SettingsFolderKind kind);
// The last part of the temporary folder's name (at first "settings"); set it before the
// folder is first made.
void SetSettingsFolderName(const std::u16string& name);
// The temporary settings folder, made on first use.
std::u16string SettingsFolder();
// Keeps a file of the settings folder open as another program might: kShareRead lets others
// read it but neither replace nor delete it; kExclusive lets nobody open it; kDenyRead lets
// others write, replace and delete it but not read it. kNone closes it.
enum class FileHold { kNone, kShareRead, kExclusive, kDenyRead };
// False when the file cannot be held (it does not exist, or is held already by someone else).
bool HoldSettingsFile(const std::u16string& fileName, FileHold hold);

}  // namespace testhost

#endif
