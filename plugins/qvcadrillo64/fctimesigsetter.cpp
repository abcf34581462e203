/*
 * Turns a time-signature pattern into one signature text per measure and writes those texts into
 * the measures of a region. Parse trims the pattern, splits it into tokens and runs the
 * parenthesis, repeat and signature checks in that order. It then expands parentheses, "c"/"C" and
 * "*" repeats into a flat list kept in mTimeSignatures. Each parse failure stores its message
 * through Fail. ApplyToRegion caps that list at the region's measure count while parsing, then
 * sets and saves each measure's signature, adding a plain display signature for composite ones.
 * ValidatePattern runs the same parse and shows the stored message.
 */
#include "fctimesigsetter.h"

#include <algorithm>
#include <climits>

#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "fctimesignature.h"
#include "fcui.h"

namespace {

// Durations are in units where a whole note is 4096, so a denominator of 4 gives 1024 and a
// denominator of 8 gives 512.
constexpr int32_t kWholeNote = 4096;
// The largest value the int16 beats field takes; SetTimeSignature casts beats to int16_t.
constexpr int32_t kMaxBeatsWord = 32767;
constexpr int32_t kMaxBeatNumber = 64;
// A number outside this list counts as no denominator at all.
constexpr int32_t kDenominators[] = {1, 2, 4, 8, 16, 32, 64, 128};

// Where a "+" or "/" stands among the parts of a composite text.
enum SignMark : int32_t { kFirstPart, kLastPart, kAfterPlus, kAfterSlash, kAfterDenominator, kSignMarkCount };

// The faults of a sign, tested in this order.
struct SignCheck {
  char16_t sign;
  SignMark mark;
  const char* message;
};
// The first entry that matches wins. A token that is just "+" is both the first and the last part,
// and it is reported as starting with '+'.
constexpr SignCheck kSignChecks[] = {
    {u'+', kFirstPart, "Composite time signature starts with a '+' sign."},
    {u'+', kLastPart, "Composite time signature ends with a '+' sign."},
    {u'+', kAfterSlash, "'+' can't appear directly after a '/' in a composite time signature."},
    {u'+', kAfterPlus, "Multiple '+' appearing in succession in a composite time signature."},
    {u'/', kFirstPart, "Composite time signature starts with a '/' sign."},
    {u'/', kLastPart, "Composite time signature ends with a '/' sign."},
    {u'/', kAfterPlus, "'/' can't appear directly after a '+' in a composite time signature."},
    {u'/', kAfterSlash, "Multiple '/' appearing in succession in a composite time signature."},
    // 3+2/8/4: a second denominator would give the bottom a group the top lacks.
    {u'/', kAfterDenominator, "'/' can't follow a denominator in a composite time signature."},
};

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsText(const FCString* text, const char* value) {
  FCString other(value);
  return text->IsEqual(&other);
}

bool IsDigitsOnly(const FCString* text) {
  if (text->IsEmpty()) return false;
  for (uint64_t i = 0; i < text->GetLength(); ++i) {
    if (!IsDigit(text->GetCharacterAt(static_cast<int64_t>(i)))) return false;
  }
  return true;
}

// The value of the leading digits from the index on (0 without any), held at INT32_MAX.
int32_t DecimalValue(const FCString* text, uint64_t from = 0) {
  int64_t value = 0;
  for (uint64_t i = from; i < text->GetLength(); ++i) {
    const char16_t unit = text->GetCharacterAt(static_cast<int64_t>(i));
    if (!IsDigit(unit)) break;
    // Clamping keeps a long run of digits such as "99999999999" at INT32_MAX, so the range checks
    // reject it instead of seeing a wrapped value.
    value = std::min<int64_t>(value * 10 + (unit - u'0'), INT32_MAX);
  }
  return static_cast<int32_t>(value);
}

bool IsDenominator(int32_t value) {
  return std::find(std::begin(kDenominators), std::end(kDenominators), value) != std::end(kDenominators);
}

// The text after the first "/" of the text; empty without one.
void TextAfterSlash(const FCString* text, FCString* after) {
  const int32_t slash = text->FindCStr("/");
  // Without a "/", FindCStr gives -1 and the cast makes the start index 0. It is the slash >= 0
  // test that keeps the whole text from being copied.
  for (uint64_t i = static_cast<uint64_t>(slash) + 1; slash >= 0 && i < text->GetLength(); ++i) {
    after->AppendCharacter(text->GetCharacterAt(static_cast<int64_t>(i)));
  }
}

}  // namespace

FCTimeSigSetter::FCTimeSigSetter(FCString* pattern, int32_t defaultDenominator, bool compositeBeaming)
    : mPattern(pattern), mDefaultDenominator(defaultDenominator), mCompositeBeaming(compositeBeaming) {}

FCTimeSigSetter::~FCTimeSigSetter() = default;

// Always false, so callers can write "ok || Fail(...)" to return false with a message in one
// expression.
bool FCTimeSigSetter::Fail(const char* message) {
  mErrorMessage.SetCStr(message);
  return false;
}

// Checks stop at the first failure, and only that message is kept. mTimeSignatures is replaced
// only after every check passes, so a failed parse leaves the previous list in place.
bool FCTimeSigSetter::Parse() {
  FCString pattern;
  if (mPattern) pattern.SetString(mPattern);
  pattern.TrimWhitespace();
  if (pattern.IsEmpty()) return Fail("The time signature pattern string is empty.");
  FCStrings tokens;
  if (!Tokenize(&pattern, &tokens) || !CheckParentheses(&tokens) || !CheckRepeats(&tokens) ||
      !CheckTimeSigTokens(&tokens)) {
    return false;
  }
  // Expand reads tokens from mParsePosition, which an earlier parse leaves at its end.
  mParsePosition = 0;
  FCStrings* expanded = Expand(&tokens);
  mTimeSignatures.ClearAll();
  mTimeSignatures.MoveAllFrom(expanded);
  delete expanded;
  return true;
}

// Example: "3/4*2 (C, 5/8)" gives the tokens 3/4, *, 2, (, C, 5/8 and ). Any character other than
// digits, "+", "/", the separators and the five single-character tokens fails.
bool FCTimeSigSetter::Tokenize(FCString* pattern, FCStrings* tokens) {
  FCString current;
  auto endToken = [&]() {
    if (!current.IsEmpty()) tokens->AddCopy(&current);
    current.SetCStr("");
  };
  for (uint64_t i = 0; i < pattern->GetLength(); ++i) {
    const char16_t unit = pattern->GetCharacterAt(static_cast<int64_t>(i));
    if (unit == u' ' || unit == u',') {
      endToken();
    } else if (unit == u'(' || unit == u')' || unit == u'*' || unit == u'C' || unit == u'c') {
      endToken();
      current.AppendCharacter(unit);
      endToken();
    } else if (IsDigit(unit) || unit == u'+' || unit == u'/') {
      current.AppendCharacter(unit);
    } else {
      return Fail("Unknown character found in pattern.");
    }
  }
  endToken();
  return true;
}

bool FCTimeSigSetter::CheckParentheses(FCStrings* tokens) {
  int32_t depth = 0;
  for (int32_t i = 0; i < tokens->GetCount(); ++i) {
    if (IsText(tokens->GetItemAt(i), "(")) ++depth;
    // Failing as soon as the depth drops below zero catches ")(", which balances in count but
    // closes before it opens.
    if (IsText(tokens->GetItemAt(i), ")") && --depth < 0) return Fail("Unbalanced parentheses: Missing start.");
  }
  return depth == 0 || Fail("Unbalanced parentheses: Missing end.");
}

bool FCTimeSigSetter::CheckRepeats(FCStrings* tokens) {
  const int32_t count = tokens->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!IsText(tokens->GetItemAt(i), "*")) continue;
    if (i == 0) return Fail("A time signature pattern can't start with '*'.");
    // A "*" in last place is left to the check after the loop.
    if (i + 1 < count && !IsDigitsOnly(tokens->GetItemAt(i + 1))) {
      return Fail("No number appears after '*' in pattern.");
    }
    FCString* before = tokens->GetItemAt(i - 1);
    if (!IsText(before, ")") && !IsTimeSigToken(before)) return Fail("Illegal syntax before '*' in pattern.");
    // 3/4*2*3 would repeat a count, which is no time signature.
    if (i >= 2 && IsText(tokens->GetItemAt(i - 2), "*")) return Fail("A repeat count can't be followed by '*' in pattern.");
  }
  if (count > 0 && IsText(tokens->GetItemAt(count - 1), "*")) return Fail("Pattern ends with '*'.");
  return true;
}

bool FCTimeSigSetter::CheckTimeSigTokens(FCStrings* tokens) {
  for (int32_t i = 0; i < tokens->GetCount(); ++i) {
    FCString* token = tokens->GetItemAt(i);
    if (IsText(token, "(") || IsText(token, ")") || IsText(token, "*")) continue;
    // A repeat count is a number of its own, checked with the repeats.
    if (i > 0 && IsText(tokens->GetItemAt(i - 1), "*")) continue;
    if (!CheckTimeSigToken(token)) return false;
  }
  return true;
}

// Tokens here are plain beat counts, "C"/"c", composite texts containing "+", or a count over an
// optional denominator. For example, "/4" reads 0 beats and fails, and "3/" passes.
bool FCTimeSigSetter::CheckTimeSigToken(FCString* token) {
  if (IsDigitsOnly(token)) {
    // The beats word holds no more, and a measure of no beats has no duration.
    const int32_t beats = DecimalValue(token);
    return (beats >= 1 && beats <= kMaxBeatsWord) || Fail("Illegal number of beats in time signature.");
  }
  if (IsText(token, "C") || IsText(token, "c")) return true;
  if (token->ContainsCStr("+")) return CheckCompositeToken(token);
  const int32_t slash = token->FindCStr("/");
  if (slash < 0) return true;
  if (token->FindCStrFrom("/", slash + 1) >= 0) {
    return Fail("Multiple '/' signs in a non-composite signature aren't allowed.");
  }
  const int32_t beats = DecimalValue(token);
  if (beats < 1 || beats > kMaxBeatNumber) return Fail("Illegal number appearing before '/' in time signature.");
  FCString after;
  TextAfterSlash(token, &after);
  // With "3/", SetTimeSignature reads the denominator as 0 and keeps the measure's beat duration.
  if (after.IsEmpty()) return true;
  if (!IsDigitsOnly(&after)) return Fail("Illegal character in time signature denominator.");
  return IsDenominator(DecimalValue(&after)) || Fail("Illegal number in time signature denominator.");
}

// Trace of "3/8+2/4": 3 is a beat number; "/" sets after-slash; 8 must be a denominator and sets
// after-denominator; "+" clears it; 2 starts the next group; "/" and 4 close it. The token passes.
bool FCTimeSigSetter::CheckCompositeToken(FCString* token) {
  FCStrings parts;
  SplitComposite(token, &parts);
  const int32_t count = parts.GetCount();
  bool marks[kSignMarkCount] = {};
  // Counts the beat numbers since the last denominator. A "+" does not reset it.
  int32_t groupNumbers = 0;
  for (int32_t i = 0; i < count; ++i) {
    FCString* part = parts.GetItemAt(i);
    marks[kFirstPart] = i == 0;
    marks[kLastPart] = i == count - 1;
    // Parts are never empty, because SplitComposite drops empty numbers.
    const char16_t sign = part->GetCharacterAt(0);
    if (sign == u'+' || sign == u'/') {
      for (const SignCheck& check : kSignChecks) {
        if (check.sign == sign && marks[check.mark]) return Fail(check.message);
      }
      marks[kAfterPlus] = sign == u'+';
      marks[kAfterSlash] = sign == u'/';
      marks[kAfterDenominator] = false;
      continue;
    }
    const int32_t value = DecimalValue(part);
    if (marks[kAfterSlash]) {
      if (!IsDenominator(value)) return Fail("Illegal number in composite time signature denominator.");
      groupNumbers = 0;
    } else {
      if (value < 1 || value > kMaxBeatNumber) return Fail("Illegal beat number in composite time signature.");
      // A top group holds at most ten beat numbers.
      if (++groupNumbers > FCCompositeTimeSigTop::kMaxGroupEntries) {
        return Fail("More than ten numbers in one group of a composite time signature.");
      }
    }
    // Records whether this number was a denominator, so that a "/" right after it is caught.
    marks[kAfterDenominator] = marks[kAfterSlash];
    marks[kAfterSlash] = false;
    marks[kAfterPlus] = false;
  }
  return true;
}

// Each sign becomes a part of its own, so "3++2" yields 3, +, + and 2, and the doubled sign
// reaches the checks.
void FCTimeSigSetter::SplitComposite(FCString* token, FCStrings* parts) {
  parts->ClearAll();
  FCString number;
  for (uint64_t i = 0; i < token->GetLength(); ++i) {
    const char16_t unit = token->GetCharacterAt(static_cast<int64_t>(i));
    if (unit == u'+' || unit == u'/') {
      if (!number.IsEmpty()) parts->AddCopy(&number);
      number.SetCStr("");
      FCString sign;
      sign.AppendCharacter(unit);
      parts->AddCopy(&sign);
    } else {
      number.AppendCharacter(unit);
    }
  }
  if (!number.IsEmpty()) parts->AddCopy(&number);
}

bool FCTimeSigSetter::IsTimeSigToken(FCString* token) {
  // Tokens are never empty, so reading index 0 always looks at a real character.
  return IsDigit(token->GetCharacterAt(0)) || IsText(token, "C") || IsText(token, "c");
}

void FCTimeSigSetter::Truncate(FCStrings* list) const {
  while (list->GetCount() > mMaxTexts) list->DeleteItemAt(list->GetCount() - 1);
}

// Recursive descent over the shared mParsePosition: "(" starts a nested call, and ")" ends it.
// Example: "(3/4 2/4)*2 C" expands to 3/4, 2/4, 3/4, 2/4 and 2/2.
FCStrings* FCTimeSigSetter::Expand(FCStrings* tokens) {
  auto* result = new FCStrings;
  while (mParsePosition < tokens->GetCount()) {
    FCString* token = tokens->GetItemAt(mParsePosition);
    if (IsText(token, ")")) {
      ++mParsePosition;
      return result;
    }
    FCStrings* group;
    if (IsText(token, "(")) {
      ++mParsePosition;
      group = Expand(tokens);
    } else {
      group = new FCStrings;
      FCString text(IsText(token, "c") ? "4/4" : IsText(token, "C") ? "2/2" : "");
      if (text.IsEmpty()) text.SetString(token);
      group->AddCopy(&text);
      ++mParsePosition;
    }
    ApplyRepeat(group, tokens);
    result->MoveAllFrom(group);
    delete group;
    // Truncating after each append keeps the list from growing past mMaxTexts.
    Truncate(result);
  }
  return result;
}

// CheckRepeats has already made sure a digits-only count follows each "*". A group of two repeated
// with *3 holds six texts unless the cap stops it, even partway through a copy.
void FCTimeSigSetter::ApplyRepeat(FCStrings* group, FCStrings* tokens) {
  if (mParsePosition >= tokens->GetCount() || !IsText(tokens->GetItemAt(mParsePosition), "*")) return;
  ++mParsePosition;
  const int32_t count = DecimalValue(tokens->GetItemAt(mParsePosition));
  ++mParsePosition;
  // A count of 0 drops the group, so "3/4*0" adds nothing.
  if (count == 0) {
    group->ClearAll();
    return;
  }
  // Copies beyond the texts the run can use would never be read.
  const int32_t size = group->GetCount();
  for (int32_t copy = 1; copy < count && group->GetCount() < mMaxTexts; ++copy) {
    for (int32_t i = 0; i < size && group->GetCount() < mMaxTexts; ++i) group->AddCopy(group->GetItemAt(i));
  }
}

// Plain texts: beats are the leading digits, and the denominator is the number after "/" or the
// default. For example, "5" with a default of 4 gives 5 beats of 1024.
bool FCTimeSigSetter::SetTimeSignature(FCTimeSignature* actual, FCTimeSignature* display, FCString* text) {
  if (text->ContainsCStr("+")) return SetCompositeTimeSignature(actual, display, text);
  int32_t beats = DecimalValue(text);
  const int32_t denominator = text->ContainsCStr("/") ? DecimalValue(text, text->FindCStr("/") + 1) : mDefaultDenominator;
  actual->SetCompositeTop(false);
  actual->SetCompositeBottom(false);
  // Any other denominator keeps the measure's beat duration (3/ and edited settings).
  if (IsDenominator(denominator)) {
    int32_t duration = kWholeNote / denominator;
    // Compound meter: 6/8 becomes 2 beats of 1536, 12/16 becomes 4 beats of 768, and 3/4 stays 3
    // beats of 1024.
    if (denominator >= 8 && beats % 3 == 0) {
      beats /= 3;
      duration *= 3;
    }
    actual->SetBeatDuration(static_cast<int16_t>(duration));
  }
  actual->SetBeats(static_cast<int16_t>(beats));
  return true;
}

// Each group of beat numbers up to its "/" becomes one top group with one bottom entry. The
// group's beat total, summed over groups, gives the plain display signature.
bool FCTimeSigSetter::SetCompositeTimeSignature(FCTimeSignature* actual, FCTimeSignature* display, FCString* text) {
  FCStrings parts;
  SplitComposite(text, &parts);
  FCCompositeTimeSigTop top;
  FCCompositeTimeSigBottom bottom;
  int32_t shortest = kWholeNote;
  int64_t total = 0;
  const int32_t count = parts.GetCount();
  int32_t position = 0;
  while (position < count) {
    int32_t slash = position;
    int32_t numbers = 0;
    for (; slash < count && !IsText(parts.GetItemAt(slash), "/"); ++slash) {
      if (!IsText(parts.GetItemAt(slash), "+")) ++numbers;
    }
    const int32_t group = top.AddGroup(numbers);
    if (group < 0) return false;
    bool triple = true;
    int32_t sum = 0;
    for (int32_t i = position, n = 0; i < slash; ++i) {
      if (IsText(parts.GetItemAt(i), "+")) continue;
      const int32_t value = DecimalValue(parts.GetItemAt(i));
      top.GetGroupEntry(group, n++)->value = value;
      triple = triple && value % 3 == 0;
      sum += value;
    }
    const bool hasDenominator = slash + 1 < count;
    const int32_t denominator = hasDenominator ? DecimalValue(parts.GetItemAt(slash + 1)) : mDefaultDenominator;
    // A missing or invalid denominator makes the group's beat a whole note.
    const int32_t duration = IsDenominator(denominator) ? kWholeNote / denominator : kWholeNote;
    const int32_t bottomGroup = bottom.AddGroup();
    bottom.GetGroupEntry(bottomGroup, 0)->value = duration;
    shortest = std::min(shortest, duration);
    total += static_cast<int64_t>(sum) * duration;
    // Example: in "3+3/8" every number divides by 3, so the bottom becomes 1536 and the top
    // becomes 1+1. Total and shortest were taken before this and still use 512.
    if (triple && denominator >= 8) {
      bottom.GetGroupEntry(bottomGroup, 0)->value = 3 * duration;
      for (int32_t n = 0; n < numbers; ++n) top.GetGroupEntry(group, n)->value /= 3;
    }
    // Skips the "/" and its denominator. The "+" that may follow is skipped by the scan of the
    // next group.
    position = hasDenominator ? slash + 2 : count;
  }
  // The host may store no new record: the signature then stays whole as it was, never
  // composite with a number that names nothing new.
  FCTimeSignature before;
  before.CopyDataFrom(actual);
  if (!actual->SaveNewCompositeTop(&top)) return false;
  // A single group needs no composite bottom; its beat duration is stored directly.
  if (bottom.GetGroupCount() == 1) {
    actual->SetCompositeBottom(false);
    actual->SetBeatDuration(static_cast<int16_t>(bottom.GetBeatDuration(0, 0)));
  } else if (!actual->SaveNewCompositeBottom(&bottom)) {
    // Removes the top records for the item number now read from the beats field, then restores the
    // signature as it was before.
    top.DeleteAllForItem(static_cast<uint16_t>(actual->GetBeats()));
    actual->CopyDataFrom(&before);
    return false;
  }
  if (display) {
    display->SetCompositeTop(false);
    display->SetCompositeBottom(false);
    // Example: "3/8+2/4" totals 1536 + 2048 = 3584 at a shortest duration of 512, so the display
    // reads 7 beats of 512, that is 7/8.
    display->SetBeats(static_cast<int16_t>(total / shortest));
    display->SetBeatDuration(static_cast<int16_t>(shortest));
  }
  return true;
}

bool FCTimeSigSetter::ApplyToRegion(FCMusicRegion* region) {
  // A missing or empty region has nothing to set and counts as success.
  if (!region || region->IsEmpty()) return true;
  const int32_t start = region->GetStartMeasure();
  const int32_t end = region->GetEndMeasure();
  // A repeat costs no more than the measures it can reach.
  mMaxTexts = std::clamp(end - start + 1, 0, kMaxTexts);
  const bool parsed = Parse();
  mMaxTexts = kMaxTexts;
  if (!parsed) return false;
  int32_t m = start;
  // Text i goes to measure start+i. A measure that is skipped or does not load still uses up its
  // text.
  for (int32_t i = 0; i < mTimeSignatures.GetCount() && m <= end; ++i, ++m) {
    FCMeasure measure;
    if (m < 1 || !measure.LoadItem(static_cast<uint16_t>(m))) continue;
    FCString* text = mTimeSignatures.GetItemAt(i);
    const bool composite = mCompositeBeaming && text->ContainsCStr("+");
    const uint16_t flags = measure.GetFlagsC();
    // The display flag changes only when composite beaming is on and the text contains "+".
    // Turning it off also clears the display signature.
    if (((flags & FCMeasure::kUsesDisplaySignature) != 0) != composite) {
      if (!composite) measure.SetDisplayTimeSignature(nullptr);
      measure.SetFlagsC(static_cast<uint16_t>(composite ? flags | FCMeasure::kUsesDisplaySignature : flags & ~FCMeasure::kUsesDisplaySignature));
    }
    // A refusal fails the run, whose edit block then takes back the measures set before it.
    if (!SetTimeSignature(measure.GetTimeSignature(), measure.GetDisplayTimeSignature(), text) || !measure.Save()) {
      return false;
    }
  }
  return true;
}

// A successful parse also leaves mTimeSignatures filled with the expanded list.
bool FCTimeSigSetter::ValidatePattern(FCUI* ui) {
  if (Parse()) return true;
  FCString caption("Text Parsing Error");
  ui->ShowError(&mErrorMessage, &caption);
  return false;
}
