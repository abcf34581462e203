// File streams: __FCBaseStream, FCFileStream (a C runtime file in the host's settings folder
// or a folder of its own) and FCTextFileStream, which reads 8-bit text line by line.
#ifndef QV_FCFILESTREAM_H
#define QV_FCFILESTREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fcbase.h"
#include "fcstring.h"

class FCSettingsPairs;
class FCStrings;

class __FCBaseStream : public __FCBase {
 public:
  virtual bool OpenRead() = 0;
  virtual bool OpenWrite() = 0;
};

class FCFileStream : public __FCBaseStream {
 public:
  // Bytes of the folder record that FX_GetFinalePath fills.
  static constexpr size_t kHostFolderRecordSize = 520;

  // hostFolderRecord: kHostFolderRecordSize bytes, or null for none.
  FCFileStream(const uint8_t* hostFolderRecord, const FCString* fileName);
  // A stream for a folder of the caller's choice: the folder's 8-bit path (widened as
  // FCString::SetCStr widens), or its text; opening joins folder, a "\" unless it ends in one,
  // and the file name (empty for null).
  FCFileStream(const char* folder, const FCString* fileName);
  FCFileStream(const FCString* folder, const FCString* fileName);
  ~FCFileStream() override;

  // The folder, a "\" unless it ends in one, and the file name; false when no folder is known.
  bool BuildPath(FCString* path) const;
  // Opens the file in mode ("r", "w+"...); true when a file is open afterwards.
  bool Open(const char* mode);
  // Opens a new temporary file beside the file, in mode; closing the stream puts it in the
  // file's place. A read-only file is not replaced.
  bool OpenReplacement(const char* mode);
  // Closes the open file; an open replacement then replaces the file. False when nothing was
  // open, or when writing or replacing failed: the file is then left as it was.
  bool CloseFile();
  // Whether the file is there; also true when that cannot be told.
  bool FileMayExist() const;

  FILE* GetFile() const { return mFile; }

 private:
  bool BuildFolder(FCString* folder) const;
  bool HostFolder(FCString* folder) const;

  // The host's folder record, one area per host layout; only the one of the running host is set.
  uint8_t mHostFolderRecord[260 + 520 + 520] = {};
  FCString mFolder;
  FCString mFileName;
  FILE* mFile = nullptr;
  // The temporary file while a replacement is open; empty otherwise.
  FCString mReplacementPath;
};

class FCTextFileStream : public FCFileStream {
 public:
  using FCFileStream::FCFileStream;

  // Opens the file to be read as bytes.
  bool OpenRead() override;
  // Writing goes to a replacement (see OpenReplacement), so an interrupted or failed write
  // never leaves a half-written file.
  bool OpenWrite() override;
  // The next line without its line end (CR LF, CR, LF or the end of the file), each byte one
  // unit; null when no file is open or nothing is left. The caller owns it.
  virtual FCString* ReadLine();

  // Every remaining line, line ends trimmed; null when no file is open or reading failed.
  // The caller owns it.
  FCStrings* ReadAllLines();
  // Each pair as a KEY=VALUE line of 8-bit text, in order; false when no file is open. Bytes
  // that would end a line or the file early are left out of keys and values.
  bool WritePairs(FCSettingsPairs* pairs);
};

#endif
