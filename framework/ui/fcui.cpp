/*
 * Shows the plug-in's message boxes over the host window, asks the host to redraw its music, and
 * converts between points and pixels. Every box goes through ShowBox, which supplies a default
 * caption and keeps gMessageBoxOpen true while the box is up. The C-string variants wrap their
 * text; on a null message they show nothing, and AskYesNoC answers kAnswerOther. Screen resolution
 * is read lazily and cached for each direction.
 */
#include "fcui.h"

#include "fcbytes.h"
#include "fcregionrecord.h"
#include "fcstring.h"
#include "hostbinding.h"
#include "uitext.h"

bool gMessageBoxOpen = false;

namespace {

// A host that cannot tell its regions leaves the record empty: start and end measure 0.
bool IsEmptyRegion(const unsigned char* record) {
  return GetRecordWord(record, regionrecord::kStartMeasure) == 0 && GetRecordWord(record, regionrecord::kEndMeasure) == 0;
}

// Redraws the selection or the whole document, as the host tells them; nothing when the
// region is empty.
void RedrawHostRegion(bool selectionOnly) {
  unsigned char value8[regionrecord::kFirstOutputSize] = {};
  unsigned char selection[regionrecord::kSize] = {};
  unsigned char document[regionrecord::kSize] = {};
  // The host fills all three records, but only the selection record or the document record is
  // used.
  FX_GetCurERegions(value8, selection, document);
  unsigned char* region = selectionOnly ? selection : document;
  if (IsEmptyRegion(region)) return;
  FX_RedrawMusic(region);
}

struct Resolution {
  bool fetched = false;
  float pixelsPerInch = 0;
};

Resolution gHorizontal;
Resolution gVertical;

float PixelsPerInch(Resolution& resolution, int index) {
  // The screen is queried only once per direction; the fetched flag returns the cached value on
  // later calls.
  if (!resolution.fetched) {
    HDC screen = GetDC(nullptr);
    resolution.pixelsPerInch = static_cast<float>(GetDeviceCaps(screen, index));
    ReleaseDC(nullptr, screen);
    resolution.fetched = true;
  }
  return resolution.pixelsPerInch;
}

}  // namespace

int FCUI::ShowBox(FCString* message, FCString* caption, UINT style, const char* defaultCaption) {
  FCString title;
  title.SetString(caption);
  // An empty caption gets the default, such as "Error" for ShowError or an empty caption for
  // ShowMessage.
  if (title.IsEmpty()) title.SetCStr(defaultCaption);
  // MessageBoxW does not return until the box closes, so the flag covers the box's whole lifetime.
  // SetShaded does nothing while it is set.
  gMessageBoxOpen = true;
  const int answer = MessageBoxW(mHostWindow, qvui::Wide(qvui::Units(message)), qvui::Wide(qvui::Units(&title)), style);
  gMessageBoxOpen = false;
  return answer;
}

int FCUI::ShowBoxC(const char* message, const char* caption, UINT style, const char* defaultCaption) {
  FCString text(message);
  // A null caption becomes an empty one, which ShowBox then replaces with the default.
  FCString title(caption ? caption : "");
  return ShowBox(&text, &title, style, defaultCaption);
}

void FCUI::ShowError(FCString* message, FCString* caption) { ShowBox(message, caption, MB_ICONERROR, "Error"); }

void FCUI::ShowErrorC(const char* message, const char* caption) {
  if (message) ShowBoxC(message, caption, MB_ICONERROR, "Error");
}

int32_t FCUI::AskYesNo(FCString* question, FCString* caption) {
  switch (ShowBox(question, caption, MB_YESNO, "Yes/No?")) {
    case IDYES: return kAnswerYes;
    case IDNO: return kAnswerNo;
    // Any other result, including 0 when the box could not be shown, gives kAnswerOther.
    default: return kAnswerOther;
  }
}

int32_t FCUI::AskYesNoC(const char* question, const char* caption) {
  if (!question) return kAnswerOther;
  FCString text(question);
  FCString title(caption ? caption : "");
  return AskYesNo(&text, &title);
}

void FCUI::ShowInfo(FCString* message, FCString* caption) {
  ShowBox(message, caption, MB_ICONINFORMATION, "Information");
}

void FCUI::ShowInfoC(const char* message, const char* caption) {
  if (message) ShowBoxC(message, caption, MB_ICONINFORMATION, "Information");
}

void FCUI::ShowMessage(FCString* message, FCString* caption) { ShowBox(message, caption, MB_OK, ""); }

void FCUI::ShowMessageC(const char* message, const char* caption) {
  if (message) ShowBoxC(message, caption, MB_OK, "");
}

void FCUI::RedrawDocument() { RedrawHostRegion(false); }

void RedrawSelectedRegion() { RedrawHostRegion(true); }

// 72 points per inch: at 96 pixels per inch, 96 pixels are 72 points, and 72 points are 96 pixels.
float PixelsToPointsX(float pixels) { return pixels * 72 / PixelsPerInch(gHorizontal, LOGPIXELSX); }
float PixelsToPointsY(float pixels) { return pixels * 72 / PixelsPerInch(gVertical, LOGPIXELSY); }
float PointsToPixelsX(float points) { return PixelsPerInch(gHorizontal, LOGPIXELSX) * points / 72; }
float PointsToPixelsY(float points) { return PixelsPerInch(gVertical, LOGPIXELSY) * points / 72; }
