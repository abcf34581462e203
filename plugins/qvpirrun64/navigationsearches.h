// The searches of the navigation panel: each walks the document's measures from a starting
// measure by a step (+1 forward, -1 backward), never testing the starting measure itself, and
// answers the measure it found or 0. They only read the document; GoToMeasure scrolls the view.
#ifndef QV_PIRRUN_NAVIGATIONSEARCHES_H
#define QV_PIRRUN_NAVIGATIONSEARCHES_H

#include <cstdint>

class FCString;

namespace pirrun {

// The measure exists in the document (measures are 16-bit: 1 to 32767).
bool MeasureExists(int32_t measure);

// The measure after the first barline of the kinds asked for (a double barline, a final
// one); that measure need not exist.
int32_t FindBarline(int32_t from, bool doubleBarline, bool finalBarline, int32_t step);
// A measure with an automatic rehearsal mark or an expression of the rehearsal mark category;
// with a text, one whose mark reads exactly so (also in lower case when not case-sensitive).
int32_t FindRehearsalMark(int32_t from, const FCString* text, int32_t step, bool caseSensitive);
// A measure whose full number (prefix, number, suffix) reads the text; "N:text" looks in the
// measure number region numbered N only.
int32_t FindDefinedMeasureNumber(int32_t from, const FCString* text, int32_t step);
// A measure where a measure number region starts.
int32_t FindRegionStart(int32_t from, int32_t step);
// The first measure whose key (time) signature differs from that of the reference measure
// (measure 1 for 0); backward, the measure after it, where the reference's key area starts.
int32_t FindKeyChange(int32_t reference, int32_t step);
int32_t FindTimeChange(int32_t reference, int32_t step);
// The first measure of the staff system; 0 when it does not load.
int32_t GetSystemFirstMeasure(int32_t system);
// The first measure of the system after (step +1) or before (-1) the one holding the measure;
// 1 for measure 0.
int32_t FindSystemStart(int32_t measure, int32_t step);
// A measure whose expressions, measure texts or custom lines starting or ending there hold the
// text.
int32_t FindText(int32_t from, const FCString* text, int32_t step, bool caseSensitive);

// The staff to scroll to: in page view the middle staff of the system holding the measure; 0
// (any staff) otherwise.
int32_t GetScrollStaff(int32_t measure);
// Scrolls the view to the measure; in page view up to 150 percent, through the first and the
// last measure of its system first, so that the whole system comes into view.
void GoToMeasure(int32_t measure, int32_t staff);

}  // namespace pirrun

#endif
