// Phonebook files by path: the temporary file beside a phonebook, the
// default phonebook of a folder, and the list of every account of a file.
#ifndef FAX_DB_FILES_H
#define FAX_DB_FILES_H

#include <stddef.h>

#include "fax_records.h"

enum {
    kDBPathChars = 360,  // longest phonebook path, terminator not counted
};

extern const FaxWChar kDefaultDBName[];  // "DEFAULT.OFD"

// The path with its last four characters replaced by ".TMP". False (out
// empty) when the path is shorter than four characters or out is too small.
bool MakeDBTempPath(const FaxWChar* path, FaxWChar* out, size_t cap);
// folder "\" "DEFAULT.OFD". False (out empty) when it does not fit.
bool MakeDefaultDBPath(const FaxWChar* folder, FaxWChar* out, size_t cap);
// Appends ".OFD" unless the path already ends in it (any case). False
// when the result would not fit; the path is then unchanged.
bool AppendDBExtension(FaxWChar* path, size_t cap);

// Makes the default phonebook usable: a missing file is created empty, a
// file that is not a phonebook is replaced by an empty one (its read-only
// attribute cleared first). A file that exists but cannot be opened (held
// by another program) is left alone. Returns the check of the file then:
// 0 current, 1 cannot open, 5 not a phonebook, 6 and 7 older formats.
int PrepareDefaultDBFile(const FaxWChar* path);

// Every account of a phonebook in file order, as its list text ("name
// <fax>" or "[name]", at most 63 units) and its type (1 individual, 2
// group). A visitor returning false stops the listing. Results as the
// store's readers: 0, 1 cannot open, 2 a record longer than the buffer
// (the accounts before it were visited), 5 not a current phonebook.
typedef bool (*DBAccountVisitor)(void* user, const FaxWChar* key, int type);
int ListDBAccounts(const FaxWChar* path, DBAccountVisitor visitor, void* user);

#endif
