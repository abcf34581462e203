// Files of the windowless platform layer: UTF-16 paths on the host's file system, the Windows
// sharing rules among the handles this process holds open, and the C runtime's text mode.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

namespace {

// The DELETE access right. DeleteFileW and MoveFileExW test it through SharingAllows as if opening
// the file for deletion, so any open handle made without FILE_SHARE_DELETE blocks them.
constexpr DWORD kDeleteAccess = 0x00010000;  // DELETE
// A share mask that grants everything, so only the share flags of the handles already open can
// refuse the request.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorBufferOverflow = 111;

// A UTF-16 path as the host's file system names it: UTF-8, with "\" read as "/".
std::string HostPath(LPCWSTR name) {
  // Counts units up to the terminator. A null or empty name gives an empty string, which every
  // caller reports as ERROR_PATH_NOT_FOUND.
  int units = 0;
  while (name && name[units]) ++units;
  if (units == 0) return {};
  // The first call only measures and the second fills. The count passed excludes the terminator,
  // so the string holds no trailing NUL.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, units, nullptr, 0, nullptr, nullptr);
  std::string path(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name, units, &path[0], bytes, nullptr, nullptr);
  // Only the separator changes: "C:\\x\\y.txt" becomes "C:/x/y.txt", with the drive prefix kept as
  // text.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The error Windows reports where errno says error about path.
DWORD ErrorFor(const std::string& path, int error) {
  // Maps errno to a Windows error code; it is needed only where a call on the host failed.
  switch (error) {
    // Windows tells a missing file from a missing folder, so the parent is checked. For "/tmp/x/y"
    // with no "/tmp/x" the result is ERROR_PATH_NOT_FOUND. For "y" the parent "." exists, so the
    // result is ERROR_FILE_NOT_FOUND.
    case ENOENT: {
      const size_t slash = path.find_last_of('/');
      struct stat folder;
      const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
      return stat(parent.c_str(), &folder) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    // Every other errno, such as EACCES or EISDIR, becomes ERROR_ACCESS_DENIED.
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Sets the last error and passes the result through, so each failure path is one return statement.
template <typename R>
R Fail(DWORD error, R result) {
  SetLastError(error);
  return result;
}

// Each handle from CreateFileW is a pointer to one of these, and it owns fd. The file is
// identified by device and inode, so two different paths to the same file meet the same sharing
// rules.
struct OpenHandle {
  dev_t device;
  ino_t inode;
  DWORD access;
  DWORD share;
  int fd;
};

// Never destroyed, so that handles closed from static destructors still find it.
std::set<OpenHandle*>& Handles() {
  // Allocated on the heap and never freed.
  static auto* handles = new std::set<OpenHandle*>;
  return *handles;
}

// The host path of an existing file; false, with the last error set, when there is none.
bool StatPath(LPCWSTR name, std::string* path, struct stat* st) {
  *path = HostPath(name);
  // An empty name fails before the file system is touched.
  if (path->empty()) return Fail(ERROR_PATH_NOT_FOUND, false);
  if (stat(path->c_str(), st) != 0) return Fail(ErrorFor(*path, errno), false);
  return true;
}

// Compares identity only; access and share play no part here.
bool SameFile(const OpenHandle* h, const struct stat& st) { return h->device == st.st_dev && h->inode == st.st_ino; }

// Whether the handles open on the file allow one more opening with access and share.
bool SharingAllows(const struct stat& st, DWORD access, DWORD share) {
  // Pairs each access bit with the share flag that the other side must grant. Only handles from
  // CreateFileW are in the set; streams from _wfopen are not.
  constexpr struct { DWORD access, share; } kRules[] = {
      {GENERIC_READ, FILE_SHARE_READ}, {GENERIC_WRITE, FILE_SHARE_WRITE}, {kDeleteAccess, FILE_SHARE_DELETE}};
  for (const OpenHandle* h : Handles()) {
    if (!SameFile(h, st)) continue;
    for (const auto& rule : kRules) {
      // Each open handle must share what the new opening asks for. Example: a handle opened for
      // GENERIC_READ with only FILE_SHARE_READ refuses a new GENERIC_WRITE.
      if ((access & rule.access) && !(h->share & rule.share)) return false;
      // The new opening must share what each open handle already holds.
      if ((h->access & rule.access) && !(share & rule.share)) return false;
    }
  }
  return true;
}

// True for any handle on the file, whatever its access or share flags.
bool IsOpen(const struct stat& st) {
  for (const OpenHandle* h : Handles()) {
    if (SameFile(h, st)) return true;
  }
  return false;
}

// Only the owner's write bit counts. It is the bit that SetFileAttributesW sets when it clears
// read-only.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Text mode over a file opened in binary.
struct TextFile {
  // The binary stream. TextClose closes it.
  FILE* raw;
  // Once set, every later read returns 0, so the stream ends at the Ctrl-Z even if more bytes
  // follow.
  bool ended;  // a Ctrl-Z was read
};

// Reads as many bytes as fit. CR LF becomes LF, so "a\r\nb" reads as "a\nb". A lone CR, or a CR as
// the last byte of the file, stays as it is.
ssize_t TextRead(void* cookie, char* buffer, size_t size) {
  auto* text = static_cast<TextFile*>(cookie);
  size_t n = 0;
  while (n < size && !text->ended) {
    int c = std::getc(text->raw);
    if (c == EOF) {
      // A read error is reported only when no bytes were read in this call; otherwise the bytes
      // already read are returned first.
      if (std::ferror(text->raw) && n == 0) return -1;
      break;
    }
    if (c == 0x1A) {
      text->ended = true;
      break;
    }
    if (c == '\r') {
      const int next = std::getc(text->raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, text->raw);
      }
    }
    buffer[n++] = static_cast<char>(c);
  }
  return static_cast<ssize_t>(n);
}

// Writes each LF as CR LF. The return value counts the caller's bytes, not the bytes written, and
// it is -1 if any putc fails partway.
ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
  FILE* raw = static_cast<TextFile*>(cookie)->raw;
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n' && std::putc('\r', raw) == EOF) return -1;
    if (std::putc(buffer[i], raw) == EOF) return -1;
  }
  return static_cast<ssize_t>(size);
}

// Closes the binary stream and frees the cookie. _wfopen also calls it when fopencookie fails.
int TextClose(void* cookie) {
  auto* text = static_cast<TextFile*>(cookie);
  const int result = std::fclose(text->raw);
  delete text;
  return result;
}

}  // namespace

extern "C" {

// Sharing and read-only checks run only on a file that already exists, since a new file has no
// open handles. The security attributes, flags and template are ignored.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD,
                   HANDLE) {
  const std::string path = HostPath(name);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && !SharingAllows(st, access, share)) return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  if (exists && (access & GENERIC_WRITE) && IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  // Access bits other than GENERIC_WRITE, such as the DELETE right alone, open the file read-only.
  int flags = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    // Any other disposition, TRUNCATE_EXISTING among them, fails with ERROR_INVALID_PARAMETER.
    default: return Fail(kErrorInvalidParameter, INVALID_HANDLE_VALUE);
  }
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(ErrorFor(path, errno), INVALID_HANDLE_VALUE);
  // Stats the file again because a new file had no stat before; the handle records the inode that
  // was actually opened.
  fstat(fd, &st);
  auto* handle = new OpenHandle{st.st_dev, st.st_ino, access, share, fd};
  Handles().insert(handle);
  const bool reopened = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  // As on Windows, the last error is set even on success: to ERROR_ALREADY_EXISTS when a file was
  // overwritten or opened by CREATE_ALWAYS or OPEN_ALWAYS, and to 0 otherwise.
  SetLastError(reopened ? ERROR_ALREADY_EXISTS : 0);
  return handle;
}

// Accepts only pointers in the set. An unknown handle, or one already closed, fails with the
// invalid-handle error and is never dereferenced.
BOOL CloseHandle(HANDLE handle) {
  auto it = Handles().find(static_cast<OpenHandle*>(handle));
  if (it == Handles().end()) return Fail(kErrorInvalidHandle, FALSE);
  close((*it)->fd);
  delete *it;
  Handles().erase(it);
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR name) {
  std::string path;
  struct stat st;
  if (!StatPath(name, &path, &st)) return INVALID_FILE_ATTRIBUTES;
  // A folder reports only FILE_ATTRIBUTE_DIRECTORY, never read-only.
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
}

BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  std::string path;
  struct stat st;
  if (!StatPath(name, &path, &st)) return FALSE;
  constexpr mode_t kWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  // Setting read-only clears all three write bits, but clearing it restores only the owner's.
  // Every attribute other than FILE_ATTRIBUTE_READONLY is ignored.
  const mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~kWrite) : (st.st_mode | S_IWUSR);
  // The 07777 mask drops the file-type bits of st_mode, which chmod does not take.
  if (chmod(path.c_str(), mode & 07777) != 0) return Fail(ErrorFor(path, errno), FALSE);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR name) {
  std::string path;
  struct stat st;
  if (!StatPath(name, &path, &st)) return FALSE;
  // A read-only file cannot be deleted, as on Windows.
  if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (!SharingAllows(st, kDeleteAccess, kShareAll)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
  if (unlink(path.c_str()) != 0) return Fail(ErrorFor(path, errno), FALSE);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  std::string source;
  struct stat st;
  if (!StatPath(from, &source, &st)) return FALSE;
  const std::string target = HostPath(to);
  if (target.empty()) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  if (!SharingAllows(st, kDeleteAccess, kShareAll)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
  // Reuses st for the target, since the source's stat is no longer needed once the sharing check
  // has passed.
  if (stat(target.c_str(), &st) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS, FALSE);
    // A target that is open by any handle in the set blocks the replacement.
    if (S_ISDIR(st.st_mode) || IsReadOnly(st) || IsOpen(st)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  }
  // rename replaces the target in one step. A failure is reported against the target path.
  if (std::rename(source.c_str(), target.c_str()) != 0) return Fail(ErrorFor(target, errno), FALSE);
  return TRUE;
}

// Builds folder + "\\" + up to three prefix units + the number in hex + ".TMP". Example: folder
// u"C:\\tmp", prefix u"qvx1" and number 0x2F3 give u"C:\\tmp\\qvx2F3.TMP". tempFileName must hold
// MAX_PATH units.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName) {
  std::u16string base = folder ? folder : u"";
  if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
  for (int i = 0; i < 3 && prefix && prefix[i]; ++i) base += prefix[i];
  // Seeded once from the clock and shared by all calls; only its low 16 bits are used.
  static UINT next = static_cast<UINT>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (UINT tries = 0; tries < 0x10000; ++tries) {
    const UINT number = unique ? (unique & 0xFFFF) : (next++ & 0xFFFF);
    // Zero is skipped because a return of 0 means failure.
    if (number == 0) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number);
    std::u16string name = base;
    for (const char* p = hex; *p; ++p) name += static_cast<char16_t>(*p);
    name += u".TMP";
    // MAX_PATH counts the terminator, so the name must be shorter than MAX_PATH.
    if (name.size() >= MAX_PATH) return Fail(kErrorBufferOverflow, 0u);
    // With a caller's number the name is only formatted: no file is made and the loop returns on
    // its first pass.
    if (!unique) {
      const std::string path = HostPath(name.c_str());
      // O_EXCL reserves the name. If it is taken, the next number is tried, up to 0x10000 times;
      // after that the call fails with ERROR_FILE_EXISTS.
      const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return Fail(ErrorFor(path, errno), 0u);
      close(fd);
    }
    name.copy(tempFileName, name.size());
    tempFileName[name.size()] = 0;
    return number;
  }
  return Fail(ERROR_FILE_EXISTS, 0u);
}

// A 'b' in the mode selects binary and a 't' is dropped; every other character goes to fopen
// unchanged. Text mode is the default.
FILE* _wfopen(LPCWSTR name, LPCWSTR mode) {
  const std::string path = HostPath(name);
  std::string narrowMode;
  bool text = true;
  for (LPCWSTR m = mode; m && *m; ++m) {
    if (*m == u'b') {
      text = false;
    } else if (*m != u't') {
      narrowMode += static_cast<char>(*m);
    }
  }
  if (path.empty() || narrowMode.empty()) {
    errno = EINVAL;
    return Fail(ERROR_PATH_NOT_FOUND, nullptr);
  }
  // Mode 'r' reads, while 'w' and 'a' write, and '+' adds the other access.
  DWORD access = narrowMode[0] == 'r' ? GENERIC_READ : GENERIC_WRITE;
  if (narrowMode.find('+') != std::string::npos) access = GENERIC_READ | GENERIC_WRITE;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    const bool denied = S_ISDIR(st.st_mode) || ((access & GENERIC_WRITE) && IsReadOnly(st));
    // The stream counts as an opening that shares read and write but not delete. It is checked
    // against the CreateFileW handles but is not recorded.
    if (denied || !SharingAllows(st, access, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
      errno = EACCES;
      return Fail(denied ? ERROR_ACCESS_DENIED : ERROR_SHARING_VIOLATION, nullptr);
    }
  }
  FILE* raw = std::fopen(path.c_str(), narrowMode.c_str());
  if (!raw) return Fail(ErrorFor(path, errno), nullptr);
  if (!text) return raw;
  auto* cookie = new TextFile{raw, false};
  // With no seek function, fseek fails on text-mode streams.
  FILE* file = fopencookie(cookie, narrowMode.c_str(), cookie_io_functions_t{TextRead, TextWrite, nullptr, TextClose});
  if (!file) TextClose(cookie);
  return file;
}

}  // extern "C"
