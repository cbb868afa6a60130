// The phonebook tool's files: an open of a file that another program holds
// is tried again for a few seconds (with a message after the first one)
// before the tool reports the file as busy. The dialogs do not wait.
#ifndef FAX_PHONEBOOK_WAITING_IO_H
#define FAX_PHONEBOOK_WAITING_IO_H

#include <string>

#include "platform/sysio.h"

namespace pbtool {

// Whether the last failed open of this thread failed because another
// program holds the file (and not because it is missing or closed to us).
bool LastOpenWasBusy();

class WaitingIO : public SysIO {
public:
    // Waits up to totalMs, and says so on stderr after noticeMs.
    WaitingIO(SysIO& inner, int totalMs, int noticeMs) : inner_(inner), totalMs_(totalMs), noticeMs_(noticeMs) {}

    SysFile* Open(const FaxWChar* path, SysOpenMode mode) override;
    void Close(SysFile* f) override { inner_.Close(f); }
    int64_t Read(SysFile* f, void* b, size_t n) override { return inner_.Read(f, b, n); }
    int64_t Write(SysFile* f, const void* d, size_t n) override { return inner_.Write(f, d, n); }
    bool Seek(SysFile* f, int64_t o) override { return inner_.Seek(f, o); }
    int64_t Tell(SysFile* f) override { return inner_.Tell(f); }
    int64_t Size(SysFile* f) override { return inner_.Size(f); }
    bool Truncate(SysFile* f, int64_t n) override { return inner_.Truncate(f, n); }
    bool Flush(SysFile* f) override { return inner_.Flush(f); }
    bool Exists(const FaxWChar* p) override { return inner_.Exists(p); }
    bool ClearAttributes(const FaxWChar* p) override { return inner_.ClearAttributes(p); }
    bool Delete(const FaxWChar* p) override { return inner_.Delete(p); }
    bool Move(const FaxWChar* f, const FaxWChar* t) override { return inner_.Move(f, t); }
    bool Replace(const FaxWChar* t, const FaxWChar* r) override { return inner_.Replace(t, r); }
    bool ReplaceHeld(SysFile* t, const FaxWChar* tp, SysFile* r, const FaxWChar* rp) override {
        return inner_.ReplaceHeld(t, tp, r, rp);
    }
    int ToAnsi(const FaxWChar* t, size_t n, char* o, size_t os) override { return inner_.ToAnsi(t, n, o, os); }
    int ToWide(const char* t, size_t n, FaxWChar* o, size_t ou) override { return inner_.ToWide(t, n, o, ou); }

private:
    SysIO& inner_;
    int totalMs_;
    int noticeMs_;
    bool noticed_ = false;
};

}  // namespace pbtool

#endif
