// The test host's documents as plain text: measures with their time and key signatures,
// staves, the note entries of each cell and layer, and every other record by its tag and key.
// docs/testhost.md describes the format.
#ifndef QV_TESTHOST_DOCUMENT_H
#define QV_TESTHOST_DOCUMENT_H

#include <string>

namespace testhost {

// Replaces the current document's records and entries by those the text describes. False,
// with the reason (and its line) in error, when the text cannot be read; the document is then
// left empty.
bool LoadDocument(const std::string& text, std::string* error = nullptr);
// The current document as text, in the form LoadDocument reads.
std::string WriteDocument();
// The text as WriteDocument would give it back after LoadDocument: the form to compare
// documents in. Uses a scratch document; the reason, prefixed "error: ", when it cannot be read.
std::string CanonicalDocument(const std::string& text);

}  // namespace testhost

#endif
