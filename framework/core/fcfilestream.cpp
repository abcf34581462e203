#include "fcfilestream.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "fcbytes.h"
#include "fccollection.h"
#include "fcsettings.h"
#include "hostbinding.h"

namespace {

// Bytes never written into a key or a value: a line end would start a line of its own (a key
// that the user's text could choose), and a zero would cut the line before its line end.
constexpr unsigned char kUnwritableBytes[] = {0x00, 0x0A, 0x0D};

// The 8-bit form of text without the unwritable bytes, appended to line.
void AppendWritable(std::string* line, FCString* text) {
  const char* bytes = text->GetCStr();
  for (uint64_t i = 0; i < text->GetLength(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (std::memchr(kUnwritableBytes, byte, sizeof kUnwritableBytes) == nullptr) line->push_back(bytes[i]);
  }
}

// Areas of the host folder record: 8-bit below host 0x11000000, then the layout from
// 0x11000000, then UTF-16 text (at most 260 units with the terminating zero) from 0x19000000.
constexpr size_t kArea8Offset = 0;
constexpr size_t kArea8Size = 260;
constexpr size_t kArea11Offset = 260;
constexpr size_t kArea19Offset = 780;
constexpr size_t kArea19Units = 260;

const WCHAR* Wide(const FCString& text) { return reinterpret_cast<const WCHAR*>(text.GetBuffer()); }

}  // namespace

FCFileStream::FCFileStream(const uint8_t* hostFolderRecord, const FCString* fileName) {
  if (hostFolderRecord) {
    if (gHostVersion < 0x11000000) {
      std::memcpy(mHostFolderRecord + kArea8Offset, hostFolderRecord, kArea8Size);
    } else {
      const size_t offset = gHostVersion < 0x19000000 ? kArea11Offset : kArea19Offset;
      std::memcpy(mHostFolderRecord + offset, hostFolderRecord, kHostFolderRecordSize);
    }
  }
  mFileName.SetString(fileName);
}

FCFileStream::FCFileStream(const char* folder, const FCString* fileName) {
  mFolder.SetCStr(folder ? folder : "");
  mFileName.SetString(fileName);
}

FCFileStream::FCFileStream(const FCString* folder, const FCString* fileName) {
  mFolder.SetString(folder);
  mFileName.SetString(fileName);
}

FCFileStream::~FCFileStream() { CloseFile(); }

bool FCFileStream::HostFolder(FCString* folder) const {
  folder->SetCStr("");
  const uint8_t* area = mHostFolderRecord + kArea19Offset;
  for (size_t i = 0; i < kArea19Units; ++i) {
    const auto unit = static_cast<char16_t>(GetRecordWord(area, 2 * i));
    if (unit == 0) return true;
    folder->AppendCharacter(unit);
  }
  // No terminating zero: a cut-off path could name another folder.
  folder->SetCStr("");
  return false;
}

bool FCFileStream::BuildFolder(FCString* folder) const {
  if (!mFolder.IsEmpty()) {
    folder->SetString(&mFolder);
    return true;
  }
  if (gHostVersion < 0x19000000) return false;
  return HostFolder(folder) && !folder->IsEmpty();
}

bool FCFileStream::BuildPath(FCString* path) const {
  if (!BuildFolder(path)) return false;
  if (path->GetCharacterAt(static_cast<int64_t>(path->GetLength()) - 1) != u'\\') path->AppendCharacter(u'\\');
  path->AppendString(&mFileName);
  return true;
}

bool FCFileStream::Open(const char* mode) {
  // A stream is opened once.
  if (mFile) return false;
  FCString path;
  if (!BuildPath(&path)) return false;
  const FCString wideMode(mode);
  mFile = _wfopen(Wide(path), Wide(wideMode));
  return mFile != nullptr;
}

bool FCFileStream::OpenReplacement(const char* mode) {
  if (mFile) return false;
  FCString folder;
  FCString path;
  if (!BuildFolder(&folder) || !BuildPath(&path)) return false;
  // Opening a read-only file for writing fails; replacing it must fail the same way.
  const DWORD attributes = GetFileAttributesW(Wide(path));
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return false;
  }
  WCHAR temporary[MAX_PATH];
  if (!GetTempFileNameW(Wide(folder), reinterpret_cast<const WCHAR*>(u"qvp"), 0, temporary)) return false;
  const FCString wideMode(mode);
  mFile = _wfopen(temporary, Wide(wideMode));
  if (!mFile) {
    DeleteFileW(temporary);
    return false;
  }
  mReplacementPath.SetUTF16(reinterpret_cast<const char16_t*>(temporary), 0x19000000);
  return true;
}

bool FCFileStream::CloseFile() {
  if (!mFile) return false;
  bool written = std::ferror(mFile) == 0;
  written = std::fclose(mFile) == 0 && written;
  mFile = nullptr;
  if (mReplacementPath.IsEmpty()) return written;
  FCString path;
  const bool replaced = written && BuildPath(&path) &&
                        MoveFileExW(Wide(mReplacementPath), Wide(path), MOVEFILE_REPLACE_EXISTING);
  if (!replaced) DeleteFileW(Wide(mReplacementPath));
  mReplacementPath.SetCStr("");
  return replaced;
}

bool FCFileStream::FileMayExist() const {
  FCString path;
  if (!BuildPath(&path)) return false;
  if (GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Read as bytes: in text mode the C library ends the file at a Ctrl-Z byte, and a settings
// file rewritten from such a read would lose every line after it.
bool FCTextFileStream::OpenRead() { return Open("rb"); }

bool FCTextFileStream::OpenWrite() { return OpenReplacement("w+"); }

FCString* FCTextFileStream::ReadLine() {
  FILE* file = GetFile();
  if (!file) return nullptr;
  int c = std::fgetc(file);
  if (c == EOF) return nullptr;
  auto* line = new FCString;
  while (c != EOF && c != '\r' && c != '\n') {
    line->AppendCharacter(static_cast<char16_t>(static_cast<unsigned char>(c)));
    c = std::fgetc(file);
  }
  // CR LF is one line end, as text mode would have read it.
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
  }
  return line;
}

FCStrings* FCTextFileStream::ReadAllLines() {
  if (!GetFile()) return nullptr;
  auto* lines = new FCStrings;
  while (FCString* line = ReadLine()) {
    line->TrimLineEnds();
    lines->Add(line);
  }
  // A read error is not the end of the file: lines after it would be lost unseen.
  if (std::ferror(GetFile())) {
    delete lines;
    return nullptr;
  }
  return lines;
}

bool FCTextFileStream::WritePairs(FCSettingsPairs* pairs) {
  FILE* file = GetFile();
  if (!file) return false;
  for (int32_t i = 0; pairs && i < pairs->GetCount(); ++i) {
    FCSettingsPair* pair = pairs->GetItemAt(i);
    if (!pair) continue;
    std::string line;
    AppendWritable(&line, pair->GetKey());
    line += '=';
    AppendWritable(&line, pair->GetValue());
    line += '\n';
    std::fputs(line.c_str(), file);
  }
  return true;
}
