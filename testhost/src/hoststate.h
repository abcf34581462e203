// Internal state of the test host and the helpers its exported functions share.
#ifndef QV_TESTHOST_STATE_H
#define QV_TESTHOST_STATE_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "fxabi.h"
#include "testhost/testhost.h"

#ifdef _WIN32
#define TH_EXPORT extern "C" __declspec(dllexport)
#else
#define TH_EXPORT extern "C"
#endif

// Every host function, declared from the one table so that a definition that differs from it
// does not compile.
#define TH_DECLARE(name, result, ...) TH_EXPORT result name(__VA_ARGS__);
QV_HOST_FUNCTIONS(TH_DECLARE)
#undef TH_DECLARE

namespace testhost {

struct HostState {
  uint32_t hostVersion = 0x1A000000;
  std::set<std::string> absent;
  std::map<std::string, int> lookups;
  std::map<std::string, int64_t> forced;
  std::vector<Call> calls;
  std::vector<std::string> editBlockNames;
  int openEditBlocks = 0;
  int endedEditBlocks = 0;
  int cancelledEditBlocks = 0;
  bool refuseEditBlocks = false;
  int writes = 0;        // the writes made so far (IsWriteCall), counted from 1
  int refusedWrite = 0;  // the write that answers 0 (RefuseWriteAt); 0: none
  std::vector<int32_t> menuCommands;
  int shownStaffSet = 0;
};

HostState& State();

template <typename T>
int64_t Widen(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<int64_t>(value);
  } else {
    return static_cast<int64_t>(value);
  }
}

// Records a call; the version word is the function's last argument.
template <typename... A>
void LogCall(const char* function, uint32_t version, A... args) {
  State().calls.push_back(Call{function, {Widen(args)...}, version});
}

// The forced result of a function, if a test set one.
bool Forced(const char* function, int64_t* value);

template <typename R>
R Answer(const char* function, R plain) {
  int64_t value;
  if (!Forced(function, &value)) return plain;
  if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<R>(static_cast<intptr_t>(value));
  } else {
    return static_cast<R>(value);
  }
}

// Counts one write (a call IsWriteCall names, made by its exported function before anything
// else): true when it is the one RefuseWriteAt names, which then answers 0 and changes nothing.
bool RefusedByPlace();

// UTF-16 text to UTF-8, for names kept in the log and texts in error messages.
std::string Utf8(const char16_t* text);

}  // namespace testhost

#endif
