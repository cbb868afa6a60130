// Win32 files (exclusive opens) and the system ANSI code page.
#include <windows.h>

#include <string.h>

#include "platform/sysio.h"

namespace {

// Each SysFile* handed out is the Win32 HANDLE itself, cast, with no wrapper object to allocate or
// free.
HANDLE H(SysFile* f) { return reinterpret_cast<HANDLE>(f); }
// The cast relies on FaxWChar units having the same layout as wchar_t.
const wchar_t* W(const FaxWChar* p) { return reinterpret_cast<const wchar_t*>(p); }

// Units of the character at i: 2 for a surrogate pair, else 1.
size_t CharUnits(const FaxWChar* text, size_t length, size_t i) {
    // A high surrogate (D800-DBFF) followed by a low one (DC00-DFFF) is one character of 2 units.
    // A high surrogate at the end of the text, or a lone low one, counts as 1.
    return text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
                   text[i + 1] < 0xE000
               ? 2
               : 1;
}

// The Win32 side of SysIO, whose calls all go straight to the system. The shared SystemIO()
// instance is the only one built.
class Win32IO : public SysIO {
public:
    // Share mode 0 opens exclusively: no other open of the file succeeds while this handle is
    // held.
    SysFile* Open(const FaxWChar* path, SysOpenMode mode) override {
        DWORD access = mode == kOpenReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
        // kOpenCreate makes a new file or empties an existing one, kOpenTruncate empties a file
        // that must already exist, and any other mode opens an existing file as it is.
        DWORD disposition = mode == kOpenCreate ? CREATE_ALWAYS
                            : mode == kOpenTruncate ? TRUNCATE_EXISTING
                                                    : OPEN_EXISTING;
        HANDLE h = CreateFileW(W(path), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? nullptr : reinterpret_cast<SysFile*>(h);
    }
    void Close(SysFile* f) override {
        // Closing null does nothing, so a failed Open's result may be passed here.
        if (f) CloseHandle(H(f));
    }
    int64_t Read(SysFile* f, void* buffer, size_t size) override {
        DWORD got = 0;
        // size is narrowed to DWORD. A successful read returns 0 at end of file, and -1 means
        // failure.
        if (!ReadFile(H(f), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
        return got;
    }
    int64_t Write(SysFile* f, const void* data, size_t size) override {
        DWORD put = 0;
        // When the call fails after writing part of the data, the written count is returned; -1
        // only when nothing went out.
        if (!WriteFile(H(f), data, static_cast<DWORD>(size), &put, nullptr)) return put ? put : -1;
        return put;
    }
    bool Seek(SysFile* f, int64_t offset) override {
        LARGE_INTEGER to;
        to.QuadPart = offset;
        return SetFilePointerEx(H(f), to, nullptr, FILE_BEGIN) != 0;
    }
    int64_t Tell(SysFile* f) override {
        LARGE_INTEGER zero = {}, at;
        // Moving by zero from the current point reports the position without changing it.
        return SetFilePointerEx(H(f), zero, &at, FILE_CURRENT) ? at.QuadPart : -1;
    }
    int64_t Size(SysFile* f) override {
        LARGE_INTEGER size;
        return GetFileSizeEx(H(f), &size) ? size.QuadPart : -1;
    }
    bool Truncate(SysFile* f, int64_t length) override {
        int64_t at = Tell(f);
        // SetEndOfFile cuts at the file pointer, so the pointer is moved to length first. It goes
        // back only when the old position is still inside the file: at 10 with length 50 it
        // returns to 10, while at 100 it stays at 50.
        bool ok = Seek(f, length) && SetEndOfFile(H(f));
        if (at >= 0 && at < length) Seek(f, at);
        return ok;
    }
    bool Flush(SysFile* f) override { return FlushFileBuffers(H(f)) != 0; }
    bool Exists(const FaxWChar* path) override {
        return GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES;
    }
    bool ClearAttributes(const FaxWChar* path) override {
        return SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL) != 0;
    }
    bool Delete(const FaxWChar* path) override { return DeleteFileW(W(path)) != 0; }
    bool Move(const FaxWChar* from, const FaxWChar* to) override { return MoveFileW(W(from), W(to)) != 0; }
    bool Replace(const FaxWChar* target, const FaxWChar* replacement) override {
        // REPLACEFILE_WRITE_THROUGH makes the call return only after the replacement is flushed.
        if (ReplaceFileW(W(target), W(replacement), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr,
                         nullptr))
            return true;
        // Without a backup name ReplaceFileW can fail after the target is
        // gone (ERROR_UNABLE_TO_REMOVE_REPLACED): move the replacement in.
        if (GetFileAttributesW(W(target)) == INVALID_FILE_ATTRIBUTES &&
            GetFileAttributesW(W(replacement)) != INVALID_FILE_ATTRIBUTES)
            return MoveFileExW(W(replacement), W(target), MOVEFILE_WRITE_THROUGH) != 0;
        // The target still exists, or the replacement is gone, so the replace is left undone.
        return false;
    }
    bool ReplaceHeld(SysFile*, const FaxWChar*, SysFile*, const FaxWChar*) override {
        // ReplaceFileW and MoveFileExW refuse a file opened without sharing;
        // the caller copies through its handle instead of letting go.
        return false;
    }
    // Returns the byte count, kConvertReplaced when the code page had to substitute, or
    // kConvertTooSmall. Whenever outSize is above 0, out ends with a NUL.
    int ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize) override {
        if (outSize == 0) return kConvertTooSmall;
        out[0] = '\0';
        if (length == 0) return 0;
        // The system refuses to report default characters for UTF-8.
        BOOL replaced = FALSE;
        // With a null pointer, replaced stays FALSE, so a UTF-8 system code page never reports
        // kConvertReplaced.
        BOOL* ask = GetACP() == CP_UTF8 ? nullptr : &replaced;
        // A size of 0 would ask for the size instead.
        int n = outSize > 1 ? WideCharToMultiByte(CP_ACP, 0, W(text), static_cast<int>(length), out,
                                                  static_cast<int>(outSize - 1), nullptr, ask)
                            : 0;
        if (n > 0) {
            out[n] = '\0';
            return replaced ? kConvertReplaced : n;
        }
        // Too small: whole characters, one at a time, while they fit.
        size_t bytes = 0;
        // The text did not fit in one call, or the call failed. Characters are converted one by
        // one into scratch space and copied while they fit. With outSize 4 and two-byte
        // characters, one fits within the 3-byte room and the second would need 4.
        for (size_t i = 0; i < length;) {
            size_t units = CharUnits(text, length, i);
            char one[16];
            int k = WideCharToMultiByte(CP_ACP, 0, W(text + i), static_cast<int>(units), one, sizeof one,
                                        nullptr, nullptr);
            if (k <= 0 || bytes + static_cast<size_t>(k) > outSize - 1) break;
            memcpy(out + bytes, one, static_cast<size_t>(k));
            bytes += static_cast<size_t>(k);
            i += units;
        }
        out[bytes] = '\0';
        return kConvertTooSmall;
    }
    // Returns the unit count, kConvertReplaced when invalid bytes were substituted, or
    // kConvertTooSmall. out is always terminated when outUnits is above 0.
    int ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits) override {
        if (outUnits == 0) return kConvertTooSmall;
        out[0] = 0;
        if (length == 0) return 0;
        wchar_t* to = reinterpret_cast<wchar_t*>(out);
        const int room = static_cast<int>(outUnits - 1);
        if (room == 0) return kConvertTooSmall;  // a size of 0 would ask for the size instead
        // The first pass uses MB_ERR_INVALID_CHARS only to learn whether any byte sequence is
        // invalid. The retry without it lets the system substitute those bytes and marks the
        // result as replaced.
        int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), to, room);
        bool replaced = false;
        if (n == 0 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION) {
            replaced = true;
            n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), to, room);
        }
        if (n > 0) {
            out[n] = 0;
            return replaced ? kConvertReplaced : n;
        }
        // Too small: whole characters, one at a time, while they fit.
        size_t units = 0;
        for (size_t i = 0; i < length;) {
            // A lead byte takes the next byte with it, except when it is last or the next byte is
            // NUL; otherwise one byte is converted alone.
            size_t bytes = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length && text[i + 1] ? 2 : 1;
            wchar_t one[4];
            int k = MultiByteToWideChar(CP_ACP, 0, text + i, static_cast<int>(bytes), one, 4);
            if (k <= 0 || units + static_cast<size_t>(k) > outUnits - 1) break;
            memcpy(to + units, one, static_cast<size_t>(k) * sizeof(wchar_t));
            units += static_cast<size_t>(k);
            i += bytes;
        }
        out[units] = 0;
        return kConvertTooSmall;
    }
};

}  // namespace

// A function-local static: one Win32IO is built on the first call and shared by every caller.
SysIO& SystemIO() {
    static Win32IO io;
    return io;
}
