#include "fcnoteentry.h"

#include "fcbytes.h"

uint32_t FCNoteEntry::GetEntryNumber() const { return mEntryRecord ? GetRecordLong(mEntryRecord, 0) : 0; }
