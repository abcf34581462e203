// The menu command: its menu records and what the host's invoke runs.
#ifndef QV_WISPETCOMMAND_H
#define QV_WISPETCOMMAND_H

#include <windows.h>

#include <cstdint>

struct FCPluginDefinition;

extern const FCPluginDefinition kWispetCommand;

// Entry 0 only, with 1 in the word after the texts, so that the host passes its region.
int32_t WispetEnumerate(int16_t index, void* record);
int32_t WispetEnumerateUTF16(int16_t index, void* record);
// Runs the slasher over the host's region record (null: an empty region) in an edit block, which
// it cancels when nothing changed or the host refused a change; 1 when a layer changed, else 0.
int32_t WispetInvoke(HWND hostWindow, const void* region);

#endif
