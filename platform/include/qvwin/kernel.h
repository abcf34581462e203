// Kernel services: modules, text conversion, locale, files.
#ifndef QV_PLATFORM_KERNEL_H
#define QV_PLATFORM_KERNEL_H

#include <cstdio>

#include "qvwin/base.h"

// Code pages and locale.
#define CP_ACP 0
#define CP_UTF8 65001
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SDECIMAL 0x0000000E

extern "C" {
HMODULE GetModuleHandleA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// No library can be loaded: there is no system library to load.
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefault);
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
DWORD GetLastError();
void SetLastError(DWORD error);
}

// Files. Paths are UTF-16; "\" separates folders as "/" does.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_ALREADY_EXISTS 183L

// Only null is passed for security attributes.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

extern "C" {
// Opens or creates a file and keeps it open, as far as sharing goes, until CloseHandle.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
DWORD GetFileAttributesW(LPCWSTR name);
BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes);
// Fails for a read-only file and for one that is open without FILE_SHARE_DELETE.
BOOL DeleteFileW(LPCWSTR name);
// Replacing fails for a read-only or open destination.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// With unique 0: creates a new empty file <folder>\<first 3 units of prefix><hex>.TMP and
// answers its number; 0 on failure.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
// The C runtime's fopen for UTF-16 paths. It opens with FILE_SHARE_READ | FILE_SHARE_WRITE.
// Text mode (no "b" in the mode) reads CR LF as LF and ends input at Ctrl-Z (26), and
// writes LF as CR LF.
FILE* _wfopen(LPCWSTR path, LPCWSTR mode);
}

#endif
