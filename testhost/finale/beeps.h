// The warning beeps of a plug-in run: the plug-in's own import of MessageBeep is pointed at a
// recorder, so that a run can say which beeps sounded (`--print-beeps`).
#ifndef QV_FINALE_BEEPS_H
#define QV_FINALE_BEEPS_H

#include <windows.h>

#include <vector>

// Points the library's MessageBeep import (from user32.dll) at the recorder, which starts
// empty; a library that does not import it is left as it is.
void HearBeeps(HMODULE library);
// The types of the beeps heard, in order.
const std::vector<UINT>& HeardBeeps();

#endif
