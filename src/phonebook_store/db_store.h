// The phonebook store: the operations that read and change a phonebook
// file. Each opens the file exclusively, streams it through one work
// buffer of at most 16,384 bytes, closes it and returns a DBResult. Each
// takes the phonebook's path; changes other than appends are written to the
// temporary file (tempPath, beside the phonebook) and then put in place of
// the phonebook in one step.
#ifndef FAX_DB_STORE_H
#define FAX_DB_STORE_H

#include <stddef.h>
#include <stdint.h>

#include "phonebook_store/db_format.h"

struct SysFile;

enum DBResult {
    kDBOk = 0,
    kDBCannotOpen = 1,     // missing, in use, no access, size unreadable
    kDBNoMemory = 2,       // out of memory, or a record longer than the buffer
    kDBWriteFailed = 3,    // temporary file, or a refused or short write
    kDBNotFound = 4,       // ReadDBInfo only
    kDBNotPhonebook = 5,   // not a phonebook of the current format
    kDBOldestFormat = 6,   // CheckDBFile only: "..._0000"
    kDBOlderFormat = 7,    // CheckDBFile only: "..._1000"
};

enum DBWriteMode {
    kDBModeNew = 0,         // append a new account
    kDBModeSameKey = 1,     // replace the account of the old key
    kDBModeChangedKey = 2,  // replace it under a new key; groups follow
};

enum DBAccountType {
    kDBIndividual = 1,
    kDBGroup = 2,
};

constexpr int64_t kDBBufferSize = 16384;
// The longest phonebook path the driver keeps (phonebookPath without its
// terminator); a longer one is refused, never cut.
constexpr size_t kPhonebookPathChars = 360;

// 1 when the path ends in ".OFD" (any case) and is longer than that.
int HasDBExtension(const FaxWChar* path);

// 0 current, 1 cannot open, 5 not a phonebook, 6 and 7 the older formats.
DBResult CheckDBFile(const FaxWChar* path);
// The same on an open file, from its position (left after the magic).
DBResult CheckDBFileHandle(SysFile* file);

// Creates (or truncates) an empty phonebook: the magic and a line feed.
void CreateDBFile(const FaxWChar* path);

DBResult ReadDBInfo(const FaxWChar* path, const FaxWChar* key, RecipientEntry* entry, AccountDetails* details);
DBResult WriteDBInfo(const FaxWChar* path, const FaxWChar* tempPath, const FaxWChar* oldKey,
                     const RecipientEntry* entry, const AccountDetails* details, DBWriteMode mode);
DBResult WriteDBGrp(const FaxWChar* path, const FaxWChar* tempPath, const FaxWChar* oldKey,
                    const GroupRecord* group, DBWriteMode mode);
DBResult DeleteDBEntry(const FaxWChar* path, const FaxWChar* tempPath, const FaxWChar* key, DBAccountType type);
DBResult CopyDBFileBack(const FaxWChar* tempPath, const FaxWChar* path);

// Every record of a phonebook in file order, from its type byte to its
// record end; a visitor returning false stops the scan. Results as the
// readers: 0, 1, 2 (a record longer than the buffer), 5.
enum DBScanEvent {
    kDBScanRecord = 1,     // type is the record's type byte
    kDBScanStray = 2,      // bytes between records (the header excluded)
    kDBScanCutRecord = 3,  // a record cut by the end of the file
};
typedef bool (*DBScanVisitor)(void* user, int event, const unsigned char* bytes, size_t length);
DBResult ScanDBFile(const FaxWChar* path, DBScanVisitor visitor, void* user);

template <class F>
DBResult ScanDBFileWith(const FaxWChar* path, F&& f) {
    return ScanDBFile(
        path,
        [](void* user, int event, const unsigned char* bytes, size_t length) {
            return (*static_cast<F*>(user))(event, bytes, length);
        },
        &f);
}

// The members of the first group of that name (code page), as keys in
// stored order. 0, 1, 2, 4 (no such group), 5.
typedef void (*DBMemberVisitor)(void* user, const FaxWChar* key);
DBResult EnumDBGroupMembers(const FaxWChar* path, const char* groupName, DBMemberVisitor visitor, void* user);
// The members of one group record (record start to record end, as a scan
// gives it), as keys in stored order.
void VisitDBGroupMembers(const unsigned char* record, size_t length, DBMemberVisitor visitor, void* user);

#endif
