// POSIX files and the system's code page 950, for the native build of the
// portable code.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/cp950.h"
#include "platform/sysio.h"
#include "platform/utf8.h"

namespace {

std::string Utf8Path(const FaxWChar* path) {
    size_t n = 0;
    while (path[n]) ++n;
    return Utf16ToUtf8(path, n);
}

int Fd(SysFile* f) { return static_cast<int>(reinterpret_cast<intptr_t>(f)) - 1; }
SysFile* Handle(int fd) { return reinterpret_cast<SysFile*>(static_cast<intptr_t>(fd) + 1); }

class PosixIO : public SysIO {
public:
    SysFile* Open(const FaxWChar* path, SysOpenMode mode) override {
        int flags = O_RDWR | O_CLOEXEC;
        if (mode == kOpenCreate) flags |= O_CREAT | O_TRUNC;
        if (mode == kOpenReadOnly) flags = O_RDONLY | O_CLOEXEC;
        int fd = open(Utf8Path(path).c_str(), flags, 0644);
        if (fd < 0) return nullptr;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {  // no sharing
            close(fd);
            return nullptr;
        }
        if (mode == kOpenTruncate && ftruncate(fd, 0) != 0) {
            close(fd);
            return nullptr;
        }
        return Handle(fd);
    }
    void Close(SysFile* f) override {
        if (f) close(Fd(f));
    }
    int64_t Read(SysFile* f, void* buffer, size_t size) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = read(Fd(f), static_cast<char*>(buffer) + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return static_cast<int64_t>(done);
    }
    int64_t Write(SysFile* f, const void* data, size_t size) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = write(Fd(f), static_cast<const char*>(data) + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return done ? static_cast<int64_t>(done) : -1;
            done += static_cast<size_t>(n);
        }
        return static_cast<int64_t>(done);
    }
    bool Seek(SysFile* f, int64_t offset) override { return lseek(Fd(f), offset, SEEK_SET) == offset; }
    int64_t Tell(SysFile* f) override { return lseek(Fd(f), 0, SEEK_CUR); }
    int64_t Size(SysFile* f) override {
        struct stat st;
        return fstat(Fd(f), &st) == 0 ? st.st_size : -1;
    }
    bool Truncate(SysFile* f, int64_t length) override { return ftruncate(Fd(f), length) == 0; }
    bool Flush(SysFile* f) override { return fsync(Fd(f)) == 0; }
    bool Exists(const FaxWChar* path) override {
        struct stat st;
        return stat(Utf8Path(path).c_str(), &st) == 0;
    }
    bool ClearAttributes(const FaxWChar* path) override {
        std::string p = Utf8Path(path);
        struct stat st;
        if (stat(p.c_str(), &st) != 0) return false;
        return chmod(p.c_str(), st.st_mode | S_IWUSR) == 0;
    }
    bool Delete(const FaxWChar* path) override { return unlink(Utf8Path(path).c_str()) == 0; }
    bool Move(const FaxWChar* from, const FaxWChar* to) override {
        // MoveFileW semantics: the target must not exist.
        std::string t = Utf8Path(to);
        struct stat st;
        if (lstat(t.c_str(), &st) == 0) return false;
        return rename(Utf8Path(from).c_str(), t.c_str()) == 0;
    }
    bool Replace(const FaxWChar* target, const FaxWChar* replacement) override {
        std::string t = Utf8Path(target);
        if (rename(Utf8Path(replacement).c_str(), t.c_str()) != 0) return false;
        // Make the new directory entry itself durable.
        std::string::size_type slash = t.rfind('/');
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : t.substr(0, slash);
        int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
        return true;
    }
    int ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize) override {
        return Cp950ToAnsi(text, length, out, outSize);
    }
    int ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits) override {
        return Cp950ToWide(text, length, out, outUnits);
    }
};

}  // namespace

SysIO& SystemIO() {
    static PosixIO io;
    return io;
}
