/*
 * Switches a plug-in window between opaque and translucent through its extended style, fetching
 * the alpha setter from user32 at run time, and shows the two fixed message boxes through FCUI.
 */
#include "fcwindowhelpers.h"

#include <windows.h>

#include <algorithm>

#include "fcui.h"
#include "fcuserwindow.h"

namespace {

// Only exactly this percent removes the layered style; every other value, including ones above it,
// sets the style.
constexpr int16_t kOpaque = 100;
// Looked up at run time: not every Windows offers it.
using SetLayeredWindowAttributes_t = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

}  // namespace

void SetWindowTransparency(__FCUserWindow* window, int16_t percent) {
  HWND dialog = window ? window->GetDialogHandle() : nullptr;
  const LONG style = GetWindowLongA(dialog, GWL_EXSTYLE);
  if (percent == kOpaque) {
    SetWindowLongA(dialog, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
    return;
  }
  SetWindowLongA(dialog, GWL_EXSTYLE, style | WS_EX_LAYERED);
  // The setter is looked up on each call and the library released before returning; if loading
  // fails, the window is left layered with its alpha unchanged.
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (!user32) return;
  auto setAttributes =
      reinterpret_cast<SetLayeredWindowAttributes_t>(reinterpret_cast<void*>(GetProcAddress(user32, "SetLayeredWindowAttributes")));
  // A percent outside 0 to 100 gives the nearest opacity there is, never a wrapped one.
  const int32_t alpha = std::clamp(percent * 255 / 100, 0, 255);
  // For 50 percent the alpha is 50 x 255 / 100 = 127 in integer division, and 150 gives 382, held
  // to 255.
  if (setAttributes) setAttributes(dialog, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
  FreeLibrary(user32);
}

void ShowCantDeleteProfileError(FCUI* ui) {
  ui->ShowErrorC("At least one settings profile must exist. Can't delete the last remaining settings profile.",
                 "Can't Delete");
}

// The answer of AskYesNoC is passed back unchanged.
int32_t AskUseScannedRegion(FCUI* ui, const char* question) { return ui->AskYesNoC(question, "Use Scanned Region?"); }
