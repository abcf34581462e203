// The test host's function registry, switches and call log.
#include <algorithm>

#include "chordanalysis.h"
#include "clipstore.h"
#include "dialogservice.h"
#include "entrystore.h"
#include "hoststate.h"
#include "percussionfiles.h"
#include "recordstore.h"
#include "scoremodel.h"
#include "settingsfolder.h"
#include "texts_internal.h"
#include "viewmodel.h"
#ifndef _WIN32
#include "qvplatform.h"
#endif

namespace testhost {

namespace {

// Pairs a host function's name with its address, so that a name given to Lookup can be matched to
// the function to hand back.
struct FunctionEntry {
  const char* name;
  void* address;
};

// One entry per function listed by QV_HOST_FUNCTIONS: TH_ENTRY turns each name into its text and
// the address of the global function of that name, in list order.
const FunctionEntry kFunctionEntries[] = {
#define TH_ENTRY(name, ...) {#name, reinterpret_cast<void*>(&::name)},
    QV_HOST_FUNCTIONS(TH_ENTRY)
#undef TH_ENTRY
};

}  // namespace

// Built on the first call; every switch, counter and call log in this file reads and writes this
// one object.
HostState& State() {
  static HostState state;
  return state;
}

// Replaces the shared state with a default one, then resets each store of the host. Outside
// Windows it also passes Lookup to qvplatform::RegisterModule under the name "FINALE.EXE".
void Reset() {
  State() = HostState{};
  ResetRecords();
  ResetScore();
  ResetEntries();
  ResetSettingsFolder();
  ResetPercussionFiles();
  ResetTexts();
  ResetAutoNames();
  ResetViews();
  ResetChords();
  ResetClipboard();
  dialogs::Reset();
#ifndef _WIN32
  qvplatform::RegisterModule("FINALE.EXE", &Lookup);
#endif
}

// Every non-null name is counted, including names switched off or not in the table, so LookupCount
// also shows failed lookups. A switched-off name answers null before the table is searched.
void* Lookup(const char* name) {
  if (!name) return nullptr;
  ++State().lookups[name];
  if (State().absent.count(name)) return nullptr;
  for (const FunctionEntry& entry : kFunctionEntries) {
    if (std::string(entry.name) == name) return entry.address;
  }
  return nullptr;
}

// Uses find rather than operator[], so asking about a name never looked up answers 0 without
// adding it to the map.
int LookupCount(const std::string& function) {
  auto it = State().lookups.find(function);
  return it == State().lookups.end() ? 0 : it->second;
}

// The absent set holds the switched-off names, so repeating either call changes nothing.
void SetFunctionPresent(const std::string& function, bool present) {
  if (present) {
    State().absent.erase(function);
  } else {
    State().absent.insert(function);
  }
}

// Built once from the table on the first call, in table order; Reset leaves it as it is.
const std::vector<std::string>& FunctionNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const FunctionEntry& entry : kFunctionEntries) out.emplace_back(entry.name);
    return out;
  }();
  return names;
}

void SetHostVersion(uint32_t version) { State().hostVersion = version; }
uint32_t HostVersion() { return State().hostVersion; }

// A later call for the same function replaces the earlier value.
void ForceResult(const std::string& function, int64_t value) { State().forced[function] = value; }

// Leaves *value untouched when the function has no forced result.
bool Forced(const char* function, int64_t* value) {
  auto it = State().forced.find(function);
  if (it == State().forced.end()) return false;
  *value = it->second;
  return true;
}

const std::vector<Call>& Calls() { return State().calls; }
void ClearCalls() { State().calls.clear(); }

std::vector<Call> CallsOf(const std::string& function) {
  std::vector<Call> out;
  std::copy_if(State().calls.begin(), State().calls.end(), std::back_inserter(out),
               [&](const Call& call) { return call.function == function; });
  return out;
}

// Converts UTF-16 to UTF-8; a null text gives an empty string. A high surrogate followed by a low
// one becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as
// four bytes. Any other unit is written alone, in one to three bytes.
std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    char32_t cp = *text;
    if (cp >= 0xD800 && cp <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[1] - 0xDC00);
      ++text;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

const std::vector<std::string>& EditBlockNames() { return State().editBlockNames; }
int OpenEditBlocks() { return State().openEditBlocks; }
int EndedEditBlocks() { return State().endedEditBlocks; }
int CancelledEditBlocks() { return State().cancelledEditBlocks; }
void SetRefuseEditBlocks(bool refuse) { State().refuseEditBlocks = refuse; }

// Only these seven function names count as writes.
bool IsWriteCall(const std::string& function) {
  static const char* const kWrites[] = {"FX_SaveEData",     "FX_CreateEData",  "FX_DeleteEData",     "FX_SaveTGF",
                                        "FX_InsertEXENTRY", "FX_CopyCutMusic", "FX_InsertMergeMusic"};
  return std::find(std::begin(kWrites), std::end(kWrites), function) != std::end(kWrites);
}

void RefuseWriteAt(int place) { State().refusedWrite = place; }

// Every call adds one to the write count, and the answer is true only on the call that brings the
// count equal to the place set by RefuseWriteAt.
bool RefusedByPlace() { return ++State().writes == State().refusedWrite; }

}  // namespace testhost
