// Typed registry reads: check the type and size, never write past the
// field, always terminate.
#ifndef FAX_REGISTRY_H
#define FAX_REGISTRY_H

#include <windows.h>

enum RegTextKind {
    kRegString,        // REG_SZ or REG_EXPAND_SZ (not expanded)
    kRegBinaryText,    // REG_BINARY holding UTF-16 without a terminator
};

// Reads a text value into out (capChars units, at most maxBytes bytes of
// data are taken). The field is emptied first; a missing value, another
// type or a failed read leaves it empty. Returns true when text was read.
bool ReadRegText(HKEY key, const wchar_t* valueName, RegTextKind kind, wchar_t* out,
                 size_t capChars, DWORD maxBytes);

// Reads a REG_BINARY value of exactly size bytes.
bool ReadRegBinary(HKEY key, const wchar_t* valueName, void* out, DWORD size);

// Writes text as REG_BINARY: its UTF-16 units without a terminator (an
// empty text is a value of length 0).
bool WriteRegBinaryText(HKEY key, const wchar_t* valueName, const wchar_t* text);

// Copies src into dst (capChars units), cut to fit, always terminated.
void CopyWide(wchar_t* dst, size_t capChars, const wchar_t* src);

#endif
