// Helpers of plug-in windows: translucency, and the fixed message boxes of the settings
// profiles and of a scanned region.
#ifndef QV_FCWINDOWHELPERS_H
#define QV_FCWINDOWHELPERS_H

#include <cstdint>

class FCUI;
class __FCUserWindow;

// Percent 100 makes the window opaque again (no layered style); any other percent makes it
// layered with that opacity (alpha = percent x 255 / 100, held to 0 to 255). The alpha stays
// as it was where "user32.dll" offers no SetLayeredWindowAttributes.
void SetWindowTransparency(__FCUserWindow* window, int16_t percent);

// The error shown when the last settings profile would be deleted.
void ShowCantDeleteProfileError(FCUI* ui);
// Asks the question under the caption "Use Scanned Region?": FCUI::kAnswerYes, kAnswerNo, or
// kAnswerOther (also, without a box, for a null question).
int32_t AskUseScannedRegion(FCUI* ui, const char* question);

#endif
