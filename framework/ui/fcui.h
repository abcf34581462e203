// FCUI: the plug-in's user-interface object (the host window that owns its message boxes and
// dialogs), the message boxes, the redraw of the music, and point and pixel conversion.
#ifndef QV_FCUI_H
#define QV_FCUI_H

#include <windows.h>

#include <cstdint>

#include "fcbase.h"

class FCString;

// True while a message box of FCUI is on the screen.
extern bool gMessageBoxOpen;

class FCUI : public __FCBase {
 public:
  explicit FCUI(HWND hostWindow) : mHostWindow(hostWindow) {}

  const char* ClassName() const override { return "FCUI"; }
  HWND GetHostWindow() const { return mHostWindow; }

  void ShowError(FCString* message, FCString* caption);
  void ShowErrorC(const char* message, const char* caption);
  static constexpr int32_t kAnswerYes = 2;
  static constexpr int32_t kAnswerNo = 3;
  static constexpr int32_t kAnswerOther = 4;
  // kAnswerYes, kAnswerNo, or kAnswerOther for any other answer.
  int32_t AskYesNo(FCString* question, FCString* caption);
  int32_t AskYesNoC(const char* question, const char* caption);
  void ShowInfo(FCString* message, FCString* caption);
  void ShowInfoC(const char* message, const char* caption);
  // The information box of a command that found nothing to change: caption "No Changes".
  void ShowNoChanges(const char* message) { ShowInfoC(message, "No Changes"); }
  // A plain box without an icon; no caption gives an empty one.
  void ShowMessage(FCString* message, FCString* caption);
  void ShowMessageC(const char* message, const char* caption);

  // Redraws the music of the whole document.
  void RedrawDocument();

 private:
  int ShowBox(FCString* message, FCString* caption, UINT style, const char* defaultCaption);
  int ShowBoxC(const char* message, const char* caption, UINT style, const char* defaultCaption);

  HWND mHostWindow;
};

// Redraws the music of the host's current selection; nothing without a selection or when the
// host cannot tell it.
void RedrawSelectedRegion();

// Typographic points and screen pixels, by the screen resolution read once per direction.
float PixelsToPointsX(float pixels);
float PixelsToPointsY(float pixels);
float PointsToPixelsX(float points);
float PointsToPixelsY(float points);

#endif
