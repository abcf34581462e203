// FCTimeSigSetter: a text pattern of time signatures ("3/8 2/4*3", "(3/4 2/4)*2 c", "3+2/8")
// checked, expanded into one time-signature text per measure and written into the measures of
// a region from its first measure on. A setter lives for one call of the task.
#ifndef QV_FCTIMESIGSETTER_H
#define QV_FCTIMESIGSETTER_H

#include <cstdint>

#include "fcbase.h"
#include "fccollection.h"
#include "fcstring.h"

class FCMusicRegion;
class FCTimeSignature;
class FCUI;

class FCTimeSigSetter : public __FCBase {
 public:
  // No document has more measures than this, so an expansion never needs more texts.
  static constexpr int32_t kMaxTexts = 0x8000;

  // The pattern stays with its owner; null reads as an empty pattern. Texts without "/" are
  // beats of the default denominator; with composite beaming a composite text shows its simple
  // equivalent as the measure's display signature.
  FCTimeSigSetter(FCString* pattern, int32_t defaultDenominator, bool compositeBeaming);
  ~FCTimeSigSetter() override;

  // Rebuilds the time-signature list from the pattern; on the first fault sets the error
  // message and answers false.
  bool Parse();
  // Parses; on failure shows the error message as "Text Parsing Error".
  bool ValidatePattern(FCUI* ui);
  // Parses again and writes one text per measure of the region, as far as both reach. An empty
  // region and a measure that does not load are skipped. False when the host refused a save.
  bool ApplyToRegion(FCMusicRegion* region);
  // Writes one text into a measure's actual signature (and, for a composite text, the display
  // signature when given). False, with both signatures as they were, when the host stores no
  // composite record.
  bool SetTimeSignature(FCTimeSignature* actual, FCTimeSignature* display, FCString* text);
  bool SetCompositeTimeSignature(FCTimeSignature* actual, FCTimeSignature* display, FCString* text);

  // The steps of Parse; every check writes its message and answers false at its first fault.
  bool Tokenize(FCString* pattern, FCStrings* tokens);
  bool CheckParentheses(FCStrings* tokens);
  bool CheckRepeats(FCStrings* tokens);
  bool CheckTimeSigTokens(FCStrings* tokens);
  bool CheckTimeSigToken(FCString* token);
  bool CheckCompositeToken(FCString* token);
  // The numbers and the "+" and "/" operators of a composite text, in order.
  void SplitComposite(FCString* token, FCStrings* parts);
  // Starts with a digit, or is "c" or "C".
  bool IsTimeSigToken(FCString* token);
  // Expands from the parse position to the end of the list or of the bracket; the caller owns
  // the result. No list grows beyond the most texts the run can use.
  FCStrings* Expand(FCStrings* tokens);
  // A "*" and its count at the parse position repeat the group.
  void ApplyRepeat(FCStrings* group, FCStrings* tokens);

  const FCString* GetErrorMessage() const { return &mErrorMessage; }
  // The expanded texts of the last successful parse.
  const FCStrings* GetTimeSignatures() const { return &mTimeSignatures; }

 private:
  bool Fail(const char* message);
  // Drops texts beyond the most the run can use.
  void Truncate(FCStrings* list) const;

  FCString* mPattern;
  FCString mErrorMessage;
  int32_t mParsePosition = 0;
  FCStrings mTimeSignatures;
  int32_t mDefaultDenominator;
  bool mCompositeBeaming;
  int32_t mMaxTexts = kMaxTexts;
};

#endif
