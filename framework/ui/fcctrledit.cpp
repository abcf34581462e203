/*
 * Edit controls read and write integers and measurements through the host's dialog item calls when
 * live. Without a dialog they convert through the cached text, so a value set before opening
 * reaches the control as text.
 */
#include "fcctrledit.h"

#include <cstdlib>

#include "hostbinding.h"

namespace {
constexpr int16_t kValueInteger = 3;
}

int32_t FCCtrlEdit::GetInteger() {
  if (IsLive()) return FX_GetDlgItemVal(GetDialogHandle(), GetControlID(), kValueInteger);
  FCString text;
  GetText(&text);
  // Reads leading decimal digits only: "12ab" gives 12, and text without a number gives 0.
  return static_cast<int32_t>(std::strtol(text.GetCStr(), nullptr, 10));
}

void FCCtrlEdit::SetInteger(int32_t value) {
  if (IsLive()) {
    FX_SetDlgItemVal(GetDialogHandle(), GetControlID(), kValueInteger, value);
    return;
  }
  FCString text;
  text.SetInteger(value);
  SetText(&text);
}

// Without a dialog a measurement lives in the cached text, written in the document's default
// unit (unit 0).
double FCCtrlEdit::GetMeasurement() {
  double value = 0;
  if (IsLive()) {
    FX_GetDlgItemUser(GetDialogHandle(), GetControlID(), 0, &value);
    return value;
  }
  FCString text;
  GetText(&text);
  return text.GetMeasurement(0);
}

void FCCtrlEdit::SetMeasurement(double evpus) {
  if (IsLive()) {
    FX_SetDlgItemUser(GetDialogHandle(), GetControlID(), 0, evpus);
    return;
  }
  FCString text;
  // Narrowed to float before it is written, so the cached text can lose precision that the live
  // path keeps.
  text.SetMeasurement(static_cast<float>(evpus), 0);
  SetText(&text);
}

void FCCtrlEdit::SetFloat(float value) {
  FCString text;
  text.FormatC("%0.2f", static_cast<double>(value));
  SetText(&text);
}

float FCCtrlEdit::GetFloatClamped(float min, float max) {
  FCString text;
  GetText(&text);
  const float value = text.GetFloat();
  // Example with min 0 and max 10 on a live control: text "12.5" answers 10, "-3" answers 0.
  if (!IsLive()) return value;
  if (value < min) return min;
  return value > max ? max : value;
}
