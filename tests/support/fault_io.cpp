/*
 * Wraps another SysIO and passes each counted call through Fails. Fails numbers the calls from 1
 * and, by the mode and operation number set with Arm, lets the call go on, makes it fail, or ends
 * the simulated process by throwing FaultDeath. Files opened through the wrapper are tracked in
 * open_, so a death and the destructor can close them on the inner SysIO, and Close never closes
 * one twice.
 */
#include "support/fault_io.h"

FaultIO::~FaultIO() {
    for (SysFile* f : open_) inner_.Close(f);
}

bool FaultIO::Fails() {
    // Once dead, every later call throws again, with the count left at the dying operation.
    if (dead_) throw FaultDeath{count_};
    ++count_;
    // Counting before comparing makes operations 1-based: with Arm(kFailOnce, 3), calls 1 and 2
    // pass, call 3 fails and calls 4 onward pass again.
    if (mode_ == kNone || count_ < at_) return false;
    if (mode_ == kFailOnce) return count_ == at_;
    if (mode_ == kFailFrom) return true;
    // The process dies: the system closes what it had open.
    dead_ = true;
    for (SysFile* f : open_) inner_.Close(f);
    open_.clear();
    throw FaultDeath{count_};
}

SysFile* FaultIO::Open(const FaxWChar* path, SysOpenMode mode) {
    if (Fails()) return nullptr;
    SysFile* f = inner_.Open(path, mode);
    if (f) open_.insert(f);
    return f;
}

void FaultIO::Close(SysFile* file) {
    // After a death the files are closed already; closing is never refused.
    if (open_.erase(file)) inner_.Close(file);
}

int64_t FaultIO::Read(SysFile* file, void* buffer, size_t size) {
    return Fails() ? -1 : inner_.Read(file, buffer, size);
}

int64_t FaultIO::Write(SysFile* file, const void* data, size_t size) {
    if (!Fails()) return inner_.Write(file, data, size);
    size_t half = size / 2;
    // A failing write of 10 bytes writes 5 and reports 5, a short write; one of 1 byte writes
    // nothing and returns -1.
    if (half == 0) return -1;
    int64_t put = inner_.Write(file, data, half);
    return put > 0 ? put : -1;
}

bool FaultIO::Seek(SysFile* file, int64_t offset) { return !Fails() && inner_.Seek(file, offset); }
int64_t FaultIO::Tell(SysFile* file) { return Fails() ? -1 : inner_.Tell(file); }
int64_t FaultIO::Size(SysFile* file) { return Fails() ? -1 : inner_.Size(file); }
bool FaultIO::Truncate(SysFile* file, int64_t length) { return !Fails() && inner_.Truncate(file, length); }
bool FaultIO::Flush(SysFile* file) { return !Fails() && inner_.Flush(file); }
bool FaultIO::Exists(const FaxWChar* path) { return !Fails() && inner_.Exists(path); }
bool FaultIO::ClearAttributes(const FaxWChar* path) { return !Fails() && inner_.ClearAttributes(path); }
bool FaultIO::Delete(const FaxWChar* path) { return !Fails() && inner_.Delete(path); }
bool FaultIO::Move(const FaxWChar* from, const FaxWChar* to) { return !Fails() && inner_.Move(from, to); }
bool FaultIO::Replace(const FaxWChar* target, const FaxWChar* replacement) {
    return !Fails() && inner_.Replace(target, replacement);
}
bool FaultIO::ReplaceHeld(SysFile* target, const FaxWChar* targetPath, SysFile* replacement,
                          const FaxWChar* replacementPath) {
    return !Fails() && inner_.ReplaceHeld(target, targetPath, replacement, replacementPath);
}
