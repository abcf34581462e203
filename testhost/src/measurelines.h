// Document text lines of the records kept by measure (tempo changes, beat charts, measure
// texts, staff style assignments, measure number regions) and of the other families with lines
// of their own (clef changes, custom lines, spacing preferences, and the systems, pages, system
// locks and multimeasure rests of each part). Each family reads its own lines
// into records and writes back, as lines, the records a line makes again exactly; anything else
// stays a `record` line. Each family's reading and writing live in a file of their own.
#ifndef QV_TESTHOST_MEASURELINES_H
#define QV_TESTHOST_MEASURELINES_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "documentrecords.h"

namespace testhost::documents {

struct MeasureLineFamily {
  const char* word;
  // One line (its words, the family's word first) into the records it makes; incidents are
  // the next ones free among the records made so far. False with the reason in *error.
  bool (*read)(const std::vector<std::string>& words, const RecordSet& made, RecordSet* records, std::string* error);
  // The lines of the current document's records of the family that lines make again exactly;
  // the records written join *written.
  void (*write)(std::vector<std::string>* lines, std::set<RecordId>* written);
};

// The families, in the order the writer puts them.
const std::vector<MeasureLineFamily>& MeasureLineFamilies();

// Helpers the families share.
namespace measurelines {

// A decimal or 0x hexadecimal number within [low, high]; false with *error otherwise.
bool ReadNumber(const std::string& text, int64_t low, int64_t high, const char* what, int64_t* value,
                std::string* error);
// m<measure>, s<staff>m<measure>@<position>; a position "end" is the end of the measure.
bool ReadMeasure(const std::string& text, int64_t* measure, std::string* error);
bool ReadPoint(const std::string& text, int64_t* staff, int64_t* measure, int64_t* position, std::string* error);
// Words from `from` on that set record words: +offset=value.
bool ReadExtras(const std::vector<std::string>& words, size_t from, RecordBytes* bytes, std::string* error);
// The words in which bytes differ from base, as +offset=value.
std::string Extras(const RecordBytes& bytes, const RecordBytes& base);
std::string FormatPosition(int32_t position);
// The keys of the tag grouped by their owner (every key field but the last, each a staff or
// measure from 1), when each owner's incidents run 0, 1, 2, ... and every record has the size;
// other owners are left out.
std::vector<std::vector<RecordKey>> DenseOwners(uint32_t tag, size_t size);

}  // namespace measurelines

}  // namespace testhost::documents

#endif
