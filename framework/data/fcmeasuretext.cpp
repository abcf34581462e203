#include "fcmeasuretext.h"

#include "fccell.h"
#include "fcmeasure.h"
#include "fctextblock.h"

void FCMeasureText::MarkMeasure() {
  FCCell* cell = GetCell();
  if (!cell || cell->GetMeasure() == 0) return;
  FCMeasure measure;
  if (!measure.LoadItem(static_cast<uint16_t>(cell->GetMeasure())) || measure.GetHasMeasureTexts()) return;
  measure.SetHasMeasureTexts(true);
  measure.Save();
}

FCString* FCMeasureText::CreateTextString() const { return FCTextBlock::CreateRawTextStringOf(GetTextBlockNumber()); }
