#include "phonebook_store/db_store.h"

#include <string.h>

#include <memory>
#include <new>

#include "phonebook_store/db_reader.h"
#include "platform/sysio.h"

namespace {

typedef std::unique_ptr<unsigned char[]> Buffer;

Buffer AllocBuffer(size_t size) {
    return Buffer(new (std::nothrow) unsigned char[size ? size : 1]());
}

// An open file that is closed on every way out.
class OpenFile {
public:
    OpenFile(SysIO& io, SysFile* file) : io_(io), file_(file) {}
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    SysFile* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }
    void Close() {
        if (file_) io_.Close(file_);
        file_ = nullptr;
    }

private:
    SysIO& io_;
    SysFile* file_;
};

bool WriteAll(SysIO& io, SysFile* file, const void* data, size_t size) {
    if (size == 0) return true;
    return io.Write(file, data, size) == static_cast<int64_t>(size);
}

size_t Units(const FaxWChar* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// A temporary path that names the phonebook itself would destroy it.
bool SamePath(const FaxWChar* a, const FaxWChar* b) {
    size_t i = 0;
    for (; a[i] && b[i]; ++i)
        if (FoldKeyUnit(a[i]) != FoldKeyUnit(b[i])) return false;
    return a[i] == b[i];
}

// Read and write operations never work on an older file.
DBResult CheckForUse(const FaxWChar* path) {
    DBResult check = CheckDBFile(path);
    if (check == kDBOk || check == kDBCannotOpen) return check;
    return kDBNotPhonebook;
}

// What a rewrite does to the records it streams.
struct RewritePlan {
    enum Kind { kDropIndividuals, kDropGroups, kDeleteIndividual, kDeleteFirstGroup } kind;
    bool keyValid = false;  // a key that did not split matches nothing
    char name[kNameBytes + 1] = {};
    size_t nameLength = 0;
    char fax[kNameBytes + 1] = {};
    size_t faxLength = 0;
    // Mode 2 of an individual: members of the old key take the new one.
    bool renameMembers = false;
    unsigned char newMember[kGroupMemberBytes] = {};
    size_t newMemberLength = 0;
    // The record written at the end of the new file, if any.
    const unsigned char* append = nullptr;
    size_t appendLength = 0;
};

bool MatchField(const unsigned char* field, size_t length, const char* text, size_t textLength) {
    return MatchDBName(reinterpret_cast<const char*>(field), length, text, textLength);
}

// Streams the phonebook into the temporary file, applying the plan.
// *cutTail tells whether the file ends inside a record.
DBResult StreamRewrite(SysIO& io, DBChunkedReader& src, SysFile* dst, const RewritePlan& plan, bool* cutTail) {
    *cutTail = false;
    bool copyRest = false;
    DBResult failure = kDBOk;
    DBResult read = src.ReadWith(0, [&](unsigned char* buf, size_t n, bool last) -> size_t {
        const unsigned char* end = buf + n;
        const unsigned char* keep = buf;  // first byte not yet written
        const unsigned char* limit = end;
        const unsigned char* p = buf;
        auto flush = [&](const unsigned char* upTo) {
            if (WriteAll(io, dst, keep, static_cast<size_t>(upTo - keep))) return true;
            failure = kDBWriteFailed;
            return false;
        };
        while (!copyRest && p < end) {
            const unsigned char* s = p;
            while (s < end && *s != kIndividualStart && *s != kGroupStart) ++s;
            if (s == end) break;
            const unsigned char* e = static_cast<const unsigned char*>(memchr(s + 1, kRecordEnd, static_cast<size_t>(end - s - 1)));
            if (!e) {
                if (last) {
                    *cutTail = true;  // copied as it is
                } else if (s == buf) {
                    return 0;  // longer than the buffer
                } else {
                    limit = s;
                }
                break;
            }
            p = e + 1;
            if (!plan.keyValid) continue;
            const unsigned char* next;
            size_t nameLength = DBFieldLength(s + 1, e, &next);
            bool nameMatches = MatchField(s + 1, nameLength, plan.name, plan.nameLength);
            if (*s == kIndividualStart) {
                if (plan.kind != RewritePlan::kDropIndividuals && plan.kind != RewritePlan::kDeleteIndividual) continue;
                if (!nameMatches || next == s + 1 + nameLength) continue;
                size_t faxLength = DBFieldLength(next, e, nullptr);
                if (!MatchField(next, faxLength, plan.fax, plan.faxLength)) continue;
                if (!flush(s)) return kDBChunkStop;
                keep = e + 1;
                continue;
            }
            // A group record.
            if ((plan.kind == RewritePlan::kDropGroups || plan.kind == RewritePlan::kDeleteFirstGroup) && nameMatches) {
                if (!flush(s)) return kDBChunkStop;
                keep = e + 1;
                if (plan.kind == RewritePlan::kDeleteFirstGroup) copyRest = true;
                continue;
            }
            if (plan.kind != RewritePlan::kDeleteIndividual && !plan.renameMembers) continue;
            if (next == s + 1 + nameLength) continue;  // no field end: no members
            const unsigned char* m = next;
            while (m < e) {
                const unsigned char* faxAt;
                size_t memberName = DBFieldLength(m, e, &faxAt);
                if (faxAt == m + memberName) break;  // damaged: copied as it is
                const unsigned char* after;
                size_t memberFax = DBFieldLength(faxAt, e, &after);
                if (after == faxAt + memberFax) break;
                if (MatchField(m, memberName, plan.name, plan.nameLength) &&
                    MatchField(faxAt, memberFax, plan.fax, plan.faxLength)) {
                    if (!flush(m)) return kDBChunkStop;
                    if (plan.renameMembers && !WriteAll(io, dst, plan.newMember, plan.newMemberLength)) {
                        failure = kDBWriteFailed;
                        return kDBChunkStop;
                    }
                    keep = after;
                }
                m = after;
            }
        }
        if (!flush(limit)) return kDBChunkStop;
        return static_cast<size_t>(limit - buf);
    });
    return failure != kDBOk ? failure : read;
}

// Copies the complete temporary file into the phonebook through the
// handle that holds it, where the system cannot replace a file that is
// open. Room for a longer content is taken first, so that a full disk
// shows before a byte of the phonebook changes (*touched stays false).
DBResult CopyIntoHeld(SysIO& io, SysFile* temp, SysFile* book, int64_t oldSize, bool* touched) {
    *touched = false;
    int64_t size = io.Size(temp);
    if (size < 0) return kDBCannotOpen;
    if (size > oldSize && (!io.Truncate(book, size) || !io.Flush(book))) {
        io.Truncate(book, oldSize);
        return kDBWriteFailed;
    }
    unsigned char buf[4096];
    if (!io.Seek(temp, 0) || !io.Seek(book, 0)) return kDBCannotOpen;
    for (int64_t done = 0; done < size;) {
        size_t want = static_cast<size_t>(size - done < static_cast<int64_t>(sizeof buf) ? size - done : sizeof buf);
        if (io.Read(temp, buf, want) != static_cast<int64_t>(want)) return kDBCannotOpen;
        *touched = true;
        if (!WriteAll(io, book, buf, want)) return kDBWriteFailed;
        done += static_cast<int64_t>(want);
    }
    if (!io.Truncate(book, size) || !io.Flush(book)) return kDBWriteFailed;
    return kDBOk;
}

// The safe rewrite: the new content goes to the temporary file, which then
// takes the phonebook's place in one step. The phonebook stays open, and so
// closed to every other process, until its replacement is in place: a
// change of another process is made before or after this one, never lost
// between them. The temporary file is held as well from before it is cut
// until it has taken the phonebook's place.
DBResult RunSafeRewrite(const FaxWChar* path, const FaxWChar* temp, const RewritePlan& plan) {
    SysIO& io = DBStoreIO();
    io.ClearAttributes(path);
    DBResult check = CheckForUse(path);
    if (check != kDBOk) return check;

    DBChunkedReader src(io);
    DBResult opened = src.Open(path, kOpenExisting, true);
    if (opened != kDBOk) return opened;

    if (!temp || temp[0] == 0 || SamePath(temp, path)) return kDBWriteFailed;
    io.ClearAttributes(temp);
    OpenFile dst(io, io.Open(temp, kOpenCreate));
    if (!dst) return kDBWriteFailed;  // also when another process holds it

    bool cutTail = false;
    DBResult result = StreamRewrite(io, src, dst.get(), plan, &cutTail);
    if (result == kDBOk && plan.append) {
        // A record cut by the end of the file would swallow the new one.
        static const unsigned char kSeal = kRecordEnd;
        if ((cutTail && !WriteAll(io, dst.get(), &kSeal, 1)) ||
            !WriteAll(io, dst.get(), plan.append, plan.appendLength))
            result = kDBWriteFailed;
    }
    if (result == kDBOk && !io.Flush(dst.get())) result = kDBWriteFailed;
    if (result != kDBOk) {
        dst.Close();
        io.Delete(temp);  // ours: the phonebook is still held
        return result;
    }

    if (io.ReplaceHeld(src.file(), path, dst.get(), temp)) return kDBOk;
    // Where the system refuses: copy the new content in through our handle.
    bool touched = false;
    result = CopyIntoHeld(io, dst.get(), src.file(), src.size(), &touched);
    dst.Close();
    if (result == kDBOk || !touched) {
        io.Delete(temp);
        return result;
    }
    // The phonebook is half written and the temporary file is complete and
    // ours: put it in the phonebook's place (it stays when that fails).
    src.Close();
    if (io.Delete(path)) io.Move(temp, path);
    return result;
}

// Appends one record at the end of the phonebook. On a refused or short
// write the file is cut back to its old length.
DBResult AppendRecord(const FaxWChar* path, const unsigned char* record, size_t length, unsigned char* buf) {
    SysIO& io = DBStoreIO();
    OpenFile file(io, io.Open(path, kOpenExisting));
    if (!file) return kDBCannotOpen;
    int64_t size = io.Size(file.get());
    if (size < 0) return kDBCannotOpen;

    // Does the file end inside a record (a damaged tail)? Then close it
    // first, so that the new record stays a record of its own.
    bool seal = false;
    if (size > kHeaderLength) {
        int64_t tail = size - kHeaderLength;
        if (tail > kDBBufferSize) tail = kDBBufferSize;
        if (!io.Seek(file.get(), size - tail)) return kDBCannotOpen;
        if (io.Read(file.get(), buf, static_cast<size_t>(tail)) != tail) return kDBCannotOpen;
        for (int64_t i = tail; i > 0; --i) {
            unsigned char c = buf[i - 1];
            if (c == kRecordEnd) break;
            if (c == kIndividualStart || c == kGroupStart) {
                seal = true;
                break;
            }
        }
    }
    if (!io.Seek(file.get(), size)) return kDBCannotOpen;
    static const unsigned char kSeal = kRecordEnd;
    bool ok = (!seal || WriteAll(io, file.get(), &kSeal, 1)) && WriteAll(io, file.get(), record, length) &&
              io.Flush(file.get());
    if (!ok) {
        io.Truncate(file.get(), size);
        io.Flush(file.get());
        return kDBWriteFailed;
    }
    return kDBOk;
}

DBResult PrepareAppend(const FaxWChar* path, Buffer* buf) {
    SysIO& io = DBStoreIO();
    io.ClearAttributes(path);
    DBResult check = CheckForUse(path);
    if (check != kDBOk) return check;
    *buf = AllocBuffer(kDBBufferSize);
    return *buf ? kDBOk : kDBNoMemory;
}

// A group record as the group dialog builds it: 0x02, name, members, 0x04,
// no further record bytes inside, and small enough to be read back.
bool IsSoundGroupRecord(const GroupRecord* group) {
    const unsigned char* r = group->encoded;
    size_t n = group->encodedLength;
    if (!r || n < 3 || n > kDBBufferSize || r[0] != kGroupStart || r[n - 1] != kRecordEnd) return false;
    for (size_t i = 1; i + 1 < n; ++i)
        if (r[i] == kIndividualStart || r[i] == kGroupStart || r[i] == kRecordEnd) return false;
    return true;
}

}  // namespace

int HasDBExtension(const FaxWChar* path) {
    size_t n = Units(path);
    if (n <= 4) return 0;
    const FaxWChar* x = path + n - 4;
    auto is = [](FaxWChar c, char upper) { return c == upper || c == upper + 32; };
    return x[0] == '.' && is(x[1], 'O') && is(x[2], 'F') && is(x[3], 'D');
}

DBResult CheckDBFileHandle(SysFile* file) {
    char magic[kMagicLength];
    int64_t got = DBStoreIO().Read(file, magic, kMagicLength);
    if (got < 0) return kDBCannotOpen;  // a read error is no verdict on the content
    if (got != kMagicLength) return kDBNotPhonebook;
    if (memcmp(magic, kMagicOldest, kMagicLength) == 0) return kDBOldestFormat;
    if (memcmp(magic, kMagicOlder, kMagicLength) == 0) return kDBOlderFormat;
    if (memcmp(magic, kMagicCurrent, kMagicLength) == 0) return kDBOk;
    return kDBNotPhonebook;
}

DBResult CheckDBFile(const FaxWChar* path) {
    if (!HasDBExtension(path)) return kDBNotPhonebook;
    SysIO& io = DBStoreIO();
    OpenFile file(io, io.Open(path, kOpenExisting));
    if (!file) return kDBCannotOpen;
    return CheckDBFileHandle(file.get());
}

void CreateDBFile(const FaxWChar* path) {
    SysIO& io = DBStoreIO();
    OpenFile file(io, io.Open(path, kOpenCreate));
    if (!file) return;
    unsigned char header[kHeaderLength];
    memcpy(header, kMagicCurrent, kMagicLength);
    header[kMagicLength] = '\n';
    if (WriteAll(io, file.get(), header, sizeof header)) io.Flush(file.get());
}

DBResult ReadDBInfo(const FaxWChar* path, const FaxWChar* key, RecipientEntry* entry, AccountDetails* details) {
    SysIO& io = DBStoreIO();
    io.ClearAttributes(path);
    DBResult check = CheckForUse(path);
    if (check != kDBOk) return check;
    DBChunkedReader reader(io);
    DBResult opened = reader.Open(path, kOpenExisting);
    if (opened != kDBOk) return opened;

    char name[kNameBytes + 1];
    char fax[kNameBytes + 1];
    if (!SplitAccountKey(key, name, nullptr, fax, nullptr)) return kDBNotFound;

    bool found = false;
    DBResult read = reader.ReadWith(0, [&](unsigned char* buf, size_t n, bool) -> size_t {
        const unsigned char* lastStart;
        const unsigned char* at = FindDBRecord(buf, n, name, fax, nullptr, &lastStart);
        if (at) {
            DecodeDBInfo(at, buf + n, entry, details);
            found = true;
            return kDBChunkStop;
        }
        return lastStart ? static_cast<size_t>(lastStart - buf) : n;
    });
    if (found) return kDBOk;
    // A record longer than the buffer ends the search.
    return read == kDBCannotOpen ? kDBCannotOpen : kDBNotFound;
}

DBResult WriteDBInfo(const FaxWChar* path, const FaxWChar* tempPath, const FaxWChar* oldKey,
                     const RecipientEntry* entry, const AccountDetails* details, DBWriteMode mode) {
    unsigned char record[kMaxIndividualRecord];
    size_t length = EncodeDBInfo(entry, details, record);
    if (mode == kDBModeNew) {
        Buffer buf;
        DBResult result = PrepareAppend(path, &buf);
        return result != kDBOk ? result : AppendRecord(path, record, length, buf.get());
    }
    RewritePlan plan;
    plan.kind = RewritePlan::kDropIndividuals;
    plan.keyValid = oldKey && SplitAccountKey(oldKey, plan.name, &plan.nameLength, plan.fax, &plan.faxLength);
    if (mode == kDBModeChangedKey) {
        plan.renameMembers = true;
        // The new name and fax number exactly as the new record holds them.
        const unsigned char* next;
        size_t n = DBFieldLength(record + 1, record + length, &next);
        size_t f = DBFieldLength(next, record + length, nullptr);
        memcpy(plan.newMember, record + 1, n + 1);
        memcpy(plan.newMember + n + 1, next, f + 1);
        plan.newMemberLength = n + f + 2;
    }
    plan.append = record;
    plan.appendLength = length;
    return RunSafeRewrite(path, tempPath, plan);
}

DBResult WriteDBGrp(const FaxWChar* path, const FaxWChar* tempPath, const FaxWChar* oldKey,
                    const GroupRecord* group, DBWriteMode mode) {
    if (!IsSoundGroupRecord(group)) return kDBNoMemory;
    if (mode == kDBModeNew) {
        Buffer buf;
        DBResult result = PrepareAppend(path, &buf);
        return result != kDBOk ? result : AppendRecord(path, group->encoded, group->encodedLength, buf.get());
    }
    RewritePlan plan;
    plan.kind = RewritePlan::kDropGroups;
    plan.keyValid = oldKey && SplitAccountKey(oldKey, plan.name, &plan.nameLength, nullptr, nullptr);
    plan.append = group->encoded;
    plan.appendLength = group->encodedLength;
    return RunSafeRewrite(path, tempPath, plan);
}

DBResult DeleteDBEntry(const FaxWChar* path, const FaxWChar* tempPath, const FaxWChar* key,
                       DBAccountType type) {
    RewritePlan plan;
    if (type == kDBGroup) {
        plan.kind = RewritePlan::kDeleteFirstGroup;
        plan.keyValid = SplitAccountKey(key, plan.name, &plan.nameLength, nullptr, nullptr);
    } else {
        plan.kind = RewritePlan::kDeleteIndividual;
        plan.keyValid = SplitAccountKey(key, plan.name, &plan.nameLength, plan.fax, &plan.faxLength);
    }
    return RunSafeRewrite(path, tempPath, plan);
}

DBResult CopyDBFileBack(const FaxWChar* tempPath, const FaxWChar* path) {
    SysIO& io = DBStoreIO();
    DBChunkedReader src(io);
    DBResult opened = src.Open(tempPath, kOpenExisting);
    if (opened != kDBOk) return opened;
    OpenFile dst(io, io.Open(path, kOpenTruncate));
    if (!dst) return kDBCannotOpen;
    DBResult failure = kDBOk;
    DBResult read = src.ReadWith(0, [&](unsigned char* buf, size_t n, bool) -> size_t {
        if (WriteAll(io, dst.get(), buf, n)) return n;
        failure = kDBWriteFailed;
        return kDBChunkStop;
    });
    if (failure != kDBOk) return failure;
    if (read != kDBOk) return read;
    return io.Flush(dst.get()) ? kDBOk : kDBWriteFailed;
}

DBResult ScanDBFile(const FaxWChar* path, DBScanVisitor visitor, void* user) {
    if (!HasDBExtension(path)) return kDBNotPhonebook;
    DBChunkedReader reader(DBStoreIO());
    DBResult opened = reader.Open(path, kOpenExisting);
    if (opened != kDBOk) return opened;
    if (reader.size() == 0 || CheckDBFileHandle(reader.file()) != kDBOk) return kDBNotPhonebook;

    bool header = true;
    return reader.ReadWith(kMagicLength, [&](unsigned char* buf, size_t n, bool last) -> size_t {
        unsigned char* p = buf;
        unsigned char* end = buf + n;
        if (header) {
            if (*p == '\n') ++p;
            header = false;
        }
        while (p < end) {
            unsigned char* s = p;
            while (s < end && *s != kIndividualStart && *s != kGroupStart) ++s;
            if (s > p && !visitor(user, kDBScanStray, p, static_cast<size_t>(s - p))) return kDBChunkStop;
            if (s == end) break;
            unsigned char* e = static_cast<unsigned char*>(memchr(s + 1, kRecordEnd, static_cast<size_t>(end - s - 1)));
            if (!e) {
                if (last) {
                    visitor(user, kDBScanCutRecord, s, static_cast<size_t>(end - s));
                    return kDBChunkStop;
                }
                return static_cast<size_t>(s - buf);  // read again whole; 0: longer than the buffer
            }
            if (!visitor(user, kDBScanRecord, s, static_cast<size_t>(e + 1 - s))) return kDBChunkStop;
            p = e + 1;
        }
        return n;
    });
}

void VisitDBGroupMembers(const unsigned char* record, size_t length, DBMemberVisitor visitor, void* user) {
    const unsigned char* end = record + length - 1;
    const unsigned char* m;
    DBFieldLength(record + 1, end, &m);
    while (m < end && m[-1] == kFieldEnd) {
        const unsigned char* faxAt;
        size_t nameLength = DBFieldLength(m, end, &faxAt);
        if (faxAt == m + nameLength) break;
        const unsigned char* after;
        size_t faxLength = DBFieldLength(faxAt, end, &after);
        FaxWChar key[kAccountKeyUnits];
        key[0] = 0;
        BuildIndividualKey(reinterpret_cast<const char*>(m), nameLength, reinterpret_cast<const char*>(faxAt),
                           faxLength, key);
        visitor(user, key);
        if (after == faxAt + faxLength) break;
        m = after;
    }
}

DBResult EnumDBGroupMembers(const FaxWChar* path, const char* groupName, DBMemberVisitor visitor, void* user) {
    DBResult result = kDBNotFound;
    size_t nameLength = strlen(groupName);
    DBResult scan = ScanDBFileWith(path, [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord || r[0] != kGroupStart) return true;
        const unsigned char* afterName;
        size_t g = DBFieldLength(r + 1, r + n - 1, &afterName);
        if (!MatchDBName(reinterpret_cast<const char*>(r + 1), g, groupName, nameLength)) return true;
        result = kDBOk;
        VisitDBGroupMembers(r, n, visitor, user);
        return false;
    });
    return scan != kDBOk ? scan : result;
}
