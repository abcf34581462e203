// What FX_GetFinalePath answers for path kind 14 and what FX_GetPercMapRefData answers.
#ifndef QV_TESTHOST_PERCUSSIONFILES_H
#define QV_TESTHOST_PERCUSSIONFILES_H

#include <cstdint>

namespace testhost {

constexpr int32_t kNoteTypePathKind = 14;

// Fills the caller's 520-byte path record with the note-type file's path; the host's result.
int16_t FillNoteTypePath(void* record);
// Fills the UTF-16 path (520 bytes) and the 8-bit name (at most size bytes with its zero);
// the host's result.
int16_t FillPercMapRefData(int16_t map, char16_t* path, char* name, int32_t size);
void ResetPercussionFiles();

}  // namespace testhost

#endif
