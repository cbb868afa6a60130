// Win32 files (exclusive opens) and the system ANSI code page.
#include <windows.h>

#include "platform/sysio.h"

namespace {

HANDLE H(SysFile* f) { return reinterpret_cast<HANDLE>(f); }
const wchar_t* W(const FaxWChar* p) { return reinterpret_cast<const wchar_t*>(p); }

class Win32IO : public SysIO {
public:
    SysFile* Open(const FaxWChar* path, SysOpenMode mode) override {
        DWORD access = mode == kOpenReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
        DWORD disposition = mode == kOpenCreate ? CREATE_ALWAYS
                            : mode == kOpenTruncate ? TRUNCATE_EXISTING
                                                    : OPEN_EXISTING;
        HANDLE h = CreateFileW(W(path), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h == INVALID_HANDLE_VALUE ? nullptr : reinterpret_cast<SysFile*>(h);
    }
    void Close(SysFile* f) override {
        if (f) CloseHandle(H(f));
    }
    int64_t Read(SysFile* f, void* buffer, size_t size) override {
        DWORD got = 0;
        if (!ReadFile(H(f), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
        return got;
    }
    int64_t Write(SysFile* f, const void* data, size_t size) override {
        DWORD put = 0;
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
        return SetFilePointerEx(H(f), zero, &at, FILE_CURRENT) ? at.QuadPart : -1;
    }
    int64_t Size(SysFile* f) override {
        LARGE_INTEGER size;
        return GetFileSizeEx(H(f), &size) ? size.QuadPart : -1;
    }
    bool Truncate(SysFile* f, int64_t length) override {
        int64_t at = Tell(f);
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
        if (ReplaceFileW(W(target), W(replacement), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr,
                         nullptr))
            return true;
        // Without a backup name ReplaceFileW can fail after the target is
        // gone (ERROR_UNABLE_TO_REMOVE_REPLACED): move the replacement in.
        if (GetFileAttributesW(W(target)) == INVALID_FILE_ATTRIBUTES &&
            GetFileAttributesW(W(replacement)) != INVALID_FILE_ATTRIBUTES)
            return MoveFileExW(W(replacement), W(target), MOVEFILE_WRITE_THROUGH) != 0;
        return false;
    }
    bool ReplaceHeld(SysFile*, const FaxWChar*, SysFile*, const FaxWChar*) override {
        // ReplaceFileW and MoveFileExW refuse a file opened without sharing;
        // the caller copies through its handle instead of letting go.
        return false;
    }
    int ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize) override {
        if (outSize == 0) return -1;
        if (length == 0) {
            out[0] = '\0';
            return 0;
        }
        int n = WideCharToMultiByte(CP_ACP, 0, W(text), static_cast<int>(length), out,
                                    static_cast<int>(outSize - 1), nullptr, nullptr);
        if (n > 0) {
            out[n] = '\0';
            return n;
        }
        // Too small: keep the longest prefix of whole characters.
        size_t units = length;
        while (units > 0) {
            --units;
            if (units > 0 && text[units] >= 0xDC00 && text[units] < 0xE000) --units;
            n = units ? WideCharToMultiByte(CP_ACP, 0, W(text), static_cast<int>(units), out,
                                            static_cast<int>(outSize - 1), nullptr, nullptr)
                      : 0;
            if (n > 0 || units == 0) break;
        }
        out[n > 0 ? n : 0] = '\0';
        return -1;
    }
    int ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits) override {
        if (outUnits == 0) return -1;
        if (length == 0) {
            out[0] = 0;
            return 0;
        }
        int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length),
                                    reinterpret_cast<wchar_t*>(out), static_cast<int>(outUnits - 1));
        if (n > 0) {
            out[n] = 0;
            return n;
        }
        out[0] = 0;
        return -1;
    }
};

}  // namespace

SysIO& SystemIO() {
    static Win32IO io;
    return io;
}
