// Edit blocks: the host opens, ends and cancels named blocks; tests read their names.
// Cancelling a block puts back every record changed since it opened.
#include "entrystore.h"
#include "hoststate.h"
#include "recordstore.h"

using testhost::Answer;
using testhost::LogCall;
using testhost::State;

namespace {

int32_t OpenEditBlock(std::string name) {
  if (State().refuseEditBlocks) return 0;
  State().editBlockNames.push_back(std::move(name));
  ++State().openEditBlocks;
  testhost::OpenJournal();
  testhost::OpenEntryJournal();
  return 1;
}

}  // namespace

TH_EXPORT int32_t FX_StartFinaleEdit(const char* name, uint32_t version) {
  LogCall("FX_StartFinaleEdit", version, name);
  // 8-bit names are widened byte by byte, as the host reads them.
  std::u16string wide;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); p && *p; ++p) wide += *p;
  return Answer<int32_t>("FX_StartFinaleEdit", OpenEditBlock(testhost::Utf8(wide.c_str())));
}

TH_EXPORT int32_t FX_StartFinaleEdit_UTF16(const char16_t* name, uint32_t version) {
  LogCall("FX_StartFinaleEdit_UTF16", version, name);
  return Answer<int32_t>("FX_StartFinaleEdit_UTF16", OpenEditBlock(testhost::Utf8(name)));
}

TH_EXPORT int32_t FX_EndFinaleEdit(uint32_t version) {
  LogCall("FX_EndFinaleEdit", version);
  int32_t result = 0;
  if (State().openEditBlocks > 0) {
    --State().openEditBlocks;
    ++State().endedEditBlocks;
    testhost::CommitJournal();
    testhost::CommitEntryJournal();
    result = 1;
  }
  return Answer<int32_t>("FX_EndFinaleEdit", result);
}

TH_EXPORT void FX_CancelFinaleEdit(uint32_t version) {
  LogCall("FX_CancelFinaleEdit", version);
  if (State().openEditBlocks > 0) {
    --State().openEditBlocks;
    ++State().cancelledEditBlocks;
    testhost::RollbackJournal();
    testhost::RollbackEntryJournal();
  }
}
