// The exchange file of the import program: a signed 32-bit little-endian
// count, then the records (62 bytes: name and fax number; 236 bytes: a
// RecipientEntry).
#ifndef FAX_EXCHANGE_FILE_H
#define FAX_EXCHANGE_FILE_H

#include "fax_records.h"

enum {
    kExchangeNameRecord = 62,     // completion id 1022
    kExchangeEntryRecord = 236,   // completion id 1028
};

// Reads at most kMaxRecipients whole records into out, each starting as a
// copy of defaultEntry. A negative count, a count beyond the records in
// the file, or a cut file gives the whole records that are there; nothing
// is read past the file. Texts are terminated and the relay destination
// count kept within 0..20. Returns the number read, or -1 when the file
// cannot be opened or recordSize is neither 62 nor 236.
int ReadExchangeFile(const FaxWChar* path, int recordSize, const RecipientEntry* defaultEntry,
                     RecipientEntry* out);

// The same on bytes in memory.
int DecodeExchangeFile(const unsigned char* data, size_t size, int recordSize,
                       const RecipientEntry* defaultEntry, RecipientEntry* out);

#endif
