// A SysIO for tests that wraps another one and makes one of its file
// operations fail, or makes the "process" die there.
//
// Operations are counted from 1 (code-page conversions and Close are not
// counted). At the chosen operation:
//   kFailOnce   that operation fails; later ones work again
//   kFailFrom   that operation and every later one fails
//   kDie        the operation is not done: every file still open is
//               closed (as the system does for a dead process) and
//               FaultDeath is thrown; the files are left as they are
// A failing write writes half of its bytes first (a disk that fills up).
#ifndef FAX_TESTS_FAULT_IO_H
#define FAX_TESTS_FAULT_IO_H

#include <set>

#include "platform/sysio.h"

struct FaultDeath {
    int operation;
};

class FaultIO : public SysIO {
public:
    enum Mode { kNone, kFailOnce, kFailFrom, kDie };

    explicit FaultIO(SysIO& inner) : inner_(inner) {}
    ~FaultIO() override;

    void Arm(Mode mode, int operation) {
        mode_ = mode;
        at_ = operation;
        count_ = 0;
        dead_ = false;
    }
    int Count() const { return count_; }  // operations so far
    bool Dead() const { return dead_; }

    SysFile* Open(const FaxWChar* path, SysOpenMode mode) override;
    void Close(SysFile* file) override;
    int64_t Read(SysFile* file, void* buffer, size_t size) override;
    int64_t Write(SysFile* file, const void* data, size_t size) override;
    bool Seek(SysFile* file, int64_t offset) override;
    int64_t Tell(SysFile* file) override;
    int64_t Size(SysFile* file) override;
    bool Truncate(SysFile* file, int64_t length) override;
    bool Flush(SysFile* file) override;
    bool Exists(const FaxWChar* path) override;
    bool ClearAttributes(const FaxWChar* path) override;
    bool Delete(const FaxWChar* path) override;
    bool Move(const FaxWChar* from, const FaxWChar* to) override;
    bool Replace(const FaxWChar* target, const FaxWChar* replacement) override;
    bool ReplaceHeld(SysFile* target, const FaxWChar* targetPath, SysFile* replacement,
                     const FaxWChar* replacementPath) override;
    int ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize) override {
        return inner_.ToAnsi(text, length, out, outSize);
    }
    int ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits) override {
        return inner_.ToWide(text, length, out, outUnits);
    }

private:
    // True when this operation is to fail; throws when the process dies.
    bool Fails();

    SysIO& inner_;
    Mode mode_ = kNone;
    int at_ = 0;
    int count_ = 0;
    bool dead_ = false;
    std::set<SysFile*> open_;
};

#endif
