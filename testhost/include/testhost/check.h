// The integrity check of a document: what no task may leave behind. docs/testhost.md, "The
// integrity check", lists what it looks for.
#ifndef QV_TESTHOST_CHECK_H
#define QV_TESTHOST_CHECK_H

#include <string>
#include <vector>

namespace testhost {

// What is wrong with the current document, one text a problem, in a fixed order (none for a
// sound document). Entries are named by their place (s1m2.3, s1m2L2.1), records by their tag
// and key as the document text writes them, so that the texts of one document before and after
// a task compare.
std::vector<std::string> DocumentProblems();

}  // namespace testhost

#endif
