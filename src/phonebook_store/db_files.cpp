/*
 * Builds the phonebook's file paths, prepares the default file and lists its accounts. The path
 * helpers write into caller buffers of cap units and fail instead of cutting. PrepareDefaultDBFile
 * creates or re-creates the file and returns the result of CheckDBFile. ListDBAccounts drives
 * ScanDBFile with VisitAccount. VisitAccount turns each record into its account key and hands the
 * key to the caller's visitor, with group names in brackets.
 */
#include "phonebook_store/db_files.h"

#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "platform/sysio.h"

const FaxWChar kDefaultDBName[] = {'D', 'E', 'F', 'A', 'U', 'L', 'T', '.', 'O', 'F', 'D', 0};

namespace {

size_t Units(const FaxWChar* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

}  // namespace

bool MakeDBTempPath(const FaxWChar* path, FaxWChar* out, size_t cap) {
    if (cap == 0) return false;
    out[0] = 0;
    size_t n = Units(path);
    // The last four units are replaced, so the length stays the same: "A.OFD" becomes "A.TMP". A
    // path shorter than four units is refused.
    if (n < 4 || n + 1 > cap) return false;
    static const FaxWChar kTmp[] = {'.', 'T', 'M', 'P'};
    for (size_t i = 0; i < n - 4; ++i) out[i] = path[i];
    for (size_t i = 0; i < 4; ++i) out[n - 4 + i] = kTmp[i];
    out[n] = 0;
    return true;
}

bool MakeDefaultDBPath(const FaxWChar* folder, FaxWChar* out, size_t cap) {
    if (cap == 0) return false;
    out[0] = 0;
    size_t f = Units(folder);
    size_t d = Units(kDefaultDBName);
    // Example: a 20-unit folder needs 20 + 1 + 11 + 1 = 33 units.
    if (f + 1 + d + 1 > cap) return false;
    for (size_t i = 0; i < f; ++i) out[i] = folder[i];
    out[f] = '\\';
    // Running to i == d copies the terminator as well.
    for (size_t i = 0; i <= d; ++i) out[f + 1 + i] = kDefaultDBName[i];
    return true;
}

bool AppendDBExtension(FaxWChar* path, size_t cap) {
    if (HasDBExtension(path)) return true;
    size_t n = Units(path);
    // Four units of extension plus the terminator must fit.
    if (n + 5 > cap) return false;
    static const FaxWChar kExt[] = {'.', 'O', 'F', 'D', 0};
    for (size_t i = 0; i < 5; ++i) path[n + i] = kExt[i];
    return true;
}

int PrepareDefaultDBFile(const FaxWChar* path) {
    SysIO& io = DBStoreIO();
    if (!io.Exists(path)) {
        // The result of CreateDBFile is not used; CheckDBFile decides the outcome.
        CreateDBFile(path);
        return CheckDBFile(path);
    }
    int check = CheckDBFile(path);
    // A file that cannot be opened is checked once more after its attributes are cleared.
    if (check == kDBCannotOpen && io.ClearAttributes(path)) check = CheckDBFile(path);
    // A file that is not a phonebook is overwritten with a new one, and its contents are lost.
    if (check == kDBNotPhonebook) {
        io.ClearAttributes(path);
        CreateDBFile(path);
        check = CheckDBFile(path);
    }
    return check;
}

namespace {

struct ListWalk {
    DBAccountVisitor visitor;
    void* user;
};

bool VisitAccount(void* user, int event, const unsigned char* bytes, size_t length) {
    // Any event other than a record lets the scan go on.
    if (event != kDBScanRecord) return true;
    ListWalk* walk = static_cast<ListWalk*>(user);
    FaxWChar key[kAccountKeyUnits];
    key[0] = 0;
    const unsigned char* end = bytes + length;
    if (*bytes == kGroupStart) {
        FaxWChar name[kAccountKeyUnits];
        name[0] = 0;
        FormatAccountKey(bytes, end, name);
        size_t n = Units(name);
        // The group name is cut to kNameBytes units before the brackets are added.
        if (n > kNameBytes) n = kNameBytes;
        key[0] = '[';
        for (size_t i = 0; i < n; ++i) key[1 + i] = name[i];
        key[n + 1] = ']';
        key[n + 2] = 0;
        // The visitor's return value goes back to ScanDBFile unchanged.
        return walk->visitor(walk->user, key, kDBGroup);
    }
    FormatAccountKey(bytes, end, key);
    return walk->visitor(walk->user, key, kDBIndividual);
}

}  // namespace

int ListDBAccounts(const FaxWChar* path, DBAccountVisitor visitor, void* user) {
    ListWalk walk = {visitor, user};
    // The result is whatever ScanDBFile returns for the file.
    return ScanDBFile(path, VisitAccount, &walk);
}
