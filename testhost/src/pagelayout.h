// The pages and staff systems of each part and the rule by which the host lays them out.
#ifndef QV_TESTHOST_PAGELAYOUT_H
#define QV_TESTHOST_PAGELAYOUT_H

#include <cstddef>
#include <cstdint>

#include "testhost/records.h"

namespace testhost {

namespace layout {

// Staff systems ('SOSS', item = system): the first measure, the flags, the measure after the
// last.
constexpr uint32_t kSystemTag = Tag("SOSS");
constexpr size_t kSystemSize = 28;
constexpr size_t kSystemFirst = 8;
constexpr size_t kSystemFlags = 10;
constexpr size_t kSystemEnd = 12;
constexpr uint16_t kOwnStaffList = 0x4000;
// A staff's size in a system: (system, staff, 0).
constexpr uint32_t kStaffSizeTag = Tag("dtLP");
// Pages ('SOPS', item = page): the first system, -1 for a page without systems.
constexpr uint32_t kPageTag = Tag("SOPS");
constexpr size_t kPageSize = 22;
constexpr size_t kPageFirstSystem = 8;
// System locks ('otFM', item = the locked system's first measure, incident 0): the measure
// after the system.
constexpr uint32_t kFreezeTag = Tag("otFM");
constexpr size_t kFreezeSize = 12;
// Multimeasure rests (item = the first measure): the width and the measure after the last.
constexpr uint32_t kRestTag = 0x4F025849;
constexpr size_t kRestSize = 24;

// The rule, in EVPUs: a system holds measures while their widths add up to kSystemWidth (a
// measure without a width counts kUnspacedWidth, a multimeasure rest counts once with its own
// width); a page holds systems while their heights, kStaffHeight for each staff they show, add
// up to kPageHeight. A system or page always holds at least one measure or system.
constexpr int32_t kSystemWidth = 1440;
constexpr int32_t kUnspacedWidth = 240;
constexpr size_t kStaffHeight = 288;
constexpr size_t kPageHeight = 1440;

}  // namespace layout

}  // namespace testhost

#endif
