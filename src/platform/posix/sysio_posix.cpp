// POSIX files and the system's code page 950, for the native build of the
// portable code.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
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
        // flock is the exclusive open. The file is cut only once the lock is
        // held (O_TRUNC would act before it), and a file that another
        // process replaced between our open and our lock is opened again
        // by its name, so that no one writes into a file that has left its
        // place.
        const std::string p = Utf8Path(path);
        int flags = mode == kOpenReadOnly ? O_RDONLY : O_RDWR;
        if (mode == kOpenCreate) flags |= O_CREAT;
        for (int attempt = 0; attempt < 8; ++attempt) {
            int fd = open(p.c_str(), flags | O_CLOEXEC, 0644);
            if (fd < 0) return nullptr;
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                close(fd);
                return nullptr;
            }
            struct stat held, named;
            if (fstat(fd, &held) != 0) {
                close(fd);
                return nullptr;
            }
            if (stat(p.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
                close(fd);  // replaced or removed meanwhile: look again
                continue;
            }
            if ((mode == kOpenCreate || mode == kOpenTruncate) && ftruncate(fd, 0) != 0) {
                close(fd);
                return nullptr;
            }
            return Handle(fd);
        }
        return nullptr;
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
        return RenameDurably(Utf8Path(replacement), Utf8Path(target));
    }
    static bool RenameDurably(const std::string& from, const std::string& t) {
        if (rename(from.c_str(), t.c_str()) != 0) return false;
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
    bool ReplaceHeld(SysFile* target, const FaxWChar* targetPath, SysFile* replacement,
                     const FaxWChar* replacementPath) override {
        // rename keeps both open files and their locks: the replacement,
        // still locked by the caller, takes the name at once. It becomes the
        // same file to its users: the old one's mode and, where allowed,
        // its owner.
        struct stat held;
        if (fstat(Fd(target), &held) != 0) return false;
        // A file of several names (hard links) is written in place by the
        // caller: a rename would give this name a new file and leave the
        // other names with the old content.
        if (held.st_nlink > 1) return false;
        if (fchown(Fd(replacement), held.st_uid, held.st_gid) != 0) {
            // not allowed: the replacement keeps our owner
        }
        if (fchmod(Fd(replacement), held.st_mode & 07777) != 0) return false;
        // Through a symbolic link the file it names is replaced, not the
        // link (on another file system the caller writes in place).
        char real[PATH_MAX];
        if (!realpath(Utf8Path(targetPath).c_str(), real)) return false;
        return RenameDurably(Utf8Path(replacementPath), real);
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
