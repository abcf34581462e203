// FCResourceWindow: a framework window shown from a dialog resource of the plug-in through the
// host's dialog service, and DialogProcedure, which the host calls with the dialog's messages.
#ifndef QV_FCRESOURCEWINDOW_H
#define QV_FCRESOURCEWINDOW_H

#include <windows.h>
#include <commctrl.h>

#include "fcuserwindow.h"
#include "fxabi.h"

class FCResourceWindow : public __FCUserWindow {
 public:
  explicit FCResourceWindow(int32_t resourceId) : mResourceID(resourceId) {}
  ~FCResourceWindow() override;

  void CloseWindow() override;
  void OnInit() override;
  // The WM_NOTIFY dispatcher; the result is the message's result.
  virtual bool OnNotify(int32_t controlId, NMHDR* header);

  // Shows and activates the open dialog, or opens it modeless with hostWindow as its parent.
  void ShowModeless(HWND hostWindow);
  // Runs the dialog modal and returns the result code it was closed with (2: cancelled).
  int32_t ShowModal(HWND hostWindow);

  int32_t GetResourceID() const { return mResourceID; }
  FXDialogProcedure GetDialogProcedure() const { return mProcedure; }
  // A window whose enabled state is synchronised again after this one has run modal.
  __FCUserWindow* GetOwnerWindow() const { return mOwnerWindow; }
  void SetOwnerWindow(__FCUserWindow* owner) { mOwnerWindow = owner; }

 private:
  int32_t mResourceID;
  FXDialogProcedure mProcedure = nullptr;
  __FCUserWindow* mOwnerWindow = nullptr;
};

// The procedure given to FX_Dialog; window is the FCResourceWindow given as the user pointer.
int32_t DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* window);

// The message the host's frame window sends to its popups when its activation or enabled
// state changes.
constexpr UINT kHostStateMessage = 0x036D;

#endif
