// FX_ExecuteMenuItem's commands.
#ifndef QV_TESTHOST_MENUCOMMANDS_H
#define QV_TESTHOST_MENUCOMMANDS_H

#include <cstdint>

namespace testhost {

void RunMenuCommand(int32_t command);
// Command 12106: the measures of the selection get the widths of their music by the document's
// spacing preferences (respacing.cpp).
void RespaceSelection();

}  // namespace testhost

#endif
