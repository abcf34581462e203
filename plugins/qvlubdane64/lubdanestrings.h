// The ids of the plug-in's string table (qvlubdane64.rc) and the reader of its texts.
#ifndef QV_LUBDANESTRINGS_H
#define QV_LUBDANESTRINGS_H

#include <cstdint>

class FCString;

namespace lubdane {

constexpr uint32_t kMenuTextString = 101;
constexpr uint32_t kDescriptionString = 102;
// Also the name of the edit block.
constexpr uint32_t kShortNameString = 103;
// Spacing modes 0 to 2 and scopes 0 to 2, in popup order.
constexpr uint32_t kSpacingModeStrings[] = {151, 152, 153};
constexpr uint32_t kScopeStrings[] = {161, 162, 163};
// Formats of the reference popups' items ("%d Quarter Notes", "%d Measures").
constexpr uint32_t kQuarterNotesFormat = 164;
constexpr uint32_t kMeasuresFormat = 165;
constexpr uint32_t kModeNeedsRegionMessage = 201;
constexpr uint32_t kSelectRegionMessage = 202;
constexpr uint32_t kAutoUpdateQuestion = 203;
// A run without an edit block whose changes could not all be put back: the message, then the
// names of what stays changed (formats of a measure number, a part id).
constexpr uint32_t kLeftChangesMessage = 204;
constexpr uint32_t kMeasureName = 205;
constexpr uint32_t kRestName = 206;
constexpr uint32_t kRestOptionsName = 207;
constexpr uint32_t kOfPartFormat = 208;
constexpr uint32_t kModeNeedsRegionCaption = 301;
constexpr uint32_t kSelectRegionCaption = 302;
constexpr uint32_t kAutoUpdateCaption = 303;
constexpr uint32_t kLeftChangesCaption = 304;

}  // namespace lubdane

#endif
