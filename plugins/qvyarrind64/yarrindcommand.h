// The menu command: the warning that older hosts show first, then the sort.
#ifndef QV_YARRINDCOMMAND_H
#define QV_YARRINDCOMMAND_H

#include <windows.h>

#include <cstdint>

class FCUI;

// Asks whether to sort, with the warning about score lists; FCUI::AskYesNo's answer.
int32_t AskSortWarning(FCUI* ui);

// Below host 0x12020000 the user is asked first; 0 when the answer is No, else the categories
// are sorted and the result is 1.
int32_t RunYarrindCommand(HWND hostWindow);

#endif
