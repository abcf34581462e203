/*
 * Ties a measure text to its measure's flag, and reads its text from the text block that its
 * record names.
 */
#include "fcmeasuretext.h"

#include "fccell.h"
#include "fcmeasure.h"
#include "fctextblock.h"

bool FCMeasureText::MarkMeasure() {
  FCCell* cell = GetCell();
  if (!cell || cell->GetMeasure() == 0) return true;
  FCMeasure measure;
  // An unloadable or already flagged measure is not saved, and the call still returns true.
  if (!measure.LoadItem(static_cast<uint16_t>(cell->GetMeasure())) || measure.GetHasMeasureTexts()) return true;
  measure.SetHasMeasureTexts(true);
  return measure.Save();
}

FCString* FCMeasureText::CreateTextString() const { return FCTextBlock::CreateRawTextStringOf(GetTextBlockNumber()); }
