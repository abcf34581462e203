// The host's two percussion files, kept in the test's own folder (the settings folder): the
// note-type file that path kind 14 of FX_GetFinalePath names, and the percussion name
// documents that FX_GetPercMapRefData names for each map the host knows.
#ifndef QV_TESTHOST_PERCUSSION_H
#define QV_TESTHOST_PERCUSSION_H

#include <cstdint>
#include <string>

namespace testhost {

// The full path that path kind 14 answers, with the host's "\" separators:
// <settings folder>\percnotetypes.txt. The file is the test's to write.
std::u16string NoteTypeFilePath();
// The full path of a file of the folder, with the host's separators.
std::u16string PercussionFilePath(const std::u16string& fileName);
// FX_GetPercMapRefData answers the map: the document fileName of the folder and the map's
// 8-bit name. Maps not set are unknown (the call answers 0).
void SetPercussionMap(uint16_t map, const std::u16string& fileName, const std::string& mapName);
// An installation without percussion files: path kind 14 and FX_GetPercMapRefData answer 0
// and write nothing.
void SetPercussionFilesMissing(bool missing);
// Path kind 14 answered with every separator doubled.
void SetNoteTypePathDoubled(bool doubled);

}  // namespace testhost

#endif
