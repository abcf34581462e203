// Kernel services: modules, text conversion, locale.
#ifndef QV_PLATFORM_KERNEL_H
#define QV_PLATFORM_KERNEL_H

#include "qvwin/base.h"

// Code pages and locale.
#define CP_ACP 0
#define CP_UTF8 65001
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SDECIMAL 0x0000000E

extern "C" {
HMODULE GetModuleHandleA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstUnits);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcUnits, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefault);
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
DWORD GetLastError();
}

#endif
