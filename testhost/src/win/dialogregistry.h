// The dialogs the test host has opened, shared by the dialog service and the user driver.
#ifndef QV_TESTHOST_DIALOGREGISTRY_H
#define QV_TESTHOST_DIALOGREGISTRY_H

#include <windows.h>

#include <list>

#include "fxabi.h"

namespace testhost {

struct HostDialog {
  HWND window;  // null until WM_INITDIALOG
  FXDialogProcedure procedure;
  void* user;
  bool modal;
  bool detached;  // messages no longer reach the plug-in
  int resourceId;
};

// Every dialog from WM_INITDIALOG until WM_NCDESTROY.
std::list<HostDialog>& HostDialogs();

namespace user {
// Watches this thread for message boxes and modal dialogs (once), and forgets the script.
void ResetScript();
}  // namespace user

}  // namespace testhost

#endif
