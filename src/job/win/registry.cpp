/*
 * Reads registry values into fixed caller buffers and writes text as binary values. QueryValue
 * asks for the value's size, allocates that plus one zeroed wide character, and reads the value
 * again. ReadRegText and ReadRegBinary check the type and size of that copy before copying into
 * out, and free it on every path.
 */
#include "registry.h"

#include <stdlib.h>
#include <string.h>

void CopyWide(wchar_t* dst, size_t capChars, const wchar_t* src) {
    // A zero capacity writes nothing, not even a terminator.
    if (capChars == 0) return;
    // A null source gives an empty string.
    size_t n = src ? wcsnlen(src, capChars - 1) : 0;
    memcpy(dst, src, n * sizeof(wchar_t));
    dst[n] = L'\0';
}

static bool QueryValue(HKEY key, const wchar_t* name, DWORD* type, BYTE** data, DWORD* size) {
    *data = nullptr;
    *size = 0;
    if (RegQueryValueExW(key, name, nullptr, type, nullptr, size) != ERROR_SUCCESS) return false;
    *data = static_cast<BYTE*>(calloc(*size + sizeof(wchar_t), 1));
    if (!*data) return false;
    DWORD got = *size;
    // The value can grow between the two queries. The larger read then fails, and got is checked
    // against the allocation as well.
    if (RegQueryValueExW(key, name, nullptr, type, *data, &got) != ERROR_SUCCESS || got > *size) {
        free(*data);
        *data = nullptr;
        return false;
    }
    *size = got;
    return true;
}

bool ReadRegText(HKEY key, const wchar_t* valueName, RegTextKind kind, wchar_t* out,
                 size_t capChars, DWORD maxBytes) {
    if (!out || capChars == 0) return false;
    out[0] = L'\0';
    DWORD type = 0, size = 0;
    BYTE* data = nullptr;
    if (!QueryValue(key, valueName, &type, &data, &size)) return false;
    bool typeOk = kind == kRegString ? (type == REG_SZ || type == REG_EXPAND_SZ)
                                     : (type == REG_BINARY || type == REG_SZ);
    if (!typeOk) {
        free(data);
        return false;
    }
    // Example: a maxBytes of 60 keeps 30 units of a 100-byte value, before the capChars cut.
    if (size > maxBytes) size = maxBytes;
    size_t chars = size / sizeof(wchar_t);  // an odd last byte is dropped
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    chars = wcsnlen(text, chars);           // stop at a stored terminator
    if (chars > capChars - 1) chars = capChars - 1;
    memcpy(out, text, chars * sizeof(wchar_t));
    out[chars] = L'\0';
    free(data);
    // An empty value returns false, though out holds a valid empty string.
    return chars > 0;
}

bool ReadRegBinary(HKEY key, const wchar_t* valueName, void* out, DWORD size) {
    DWORD type = 0, got = 0;
    BYTE* data = nullptr;
    if (!QueryValue(key, valueName, &type, &data, &got)) return false;
    // The size must match exactly; otherwise out is left untouched.
    bool ok = type == REG_BINARY && got == size;
    if (ok) memcpy(out, data, size);
    free(data);
    return ok;
}

bool WriteRegBinaryText(HKEY key, const wchar_t* valueName, const wchar_t* text) {
    // No terminator is stored. ReadRegText with kRegBinaryText reads such a value back terminated.
    DWORD bytes = static_cast<DWORD>(wcslen(text) * sizeof(wchar_t));
    return RegSetValueExW(key, valueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(text), bytes) ==
           ERROR_SUCCESS;
}
