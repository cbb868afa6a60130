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
// copy of defaultEntry. A negative count gives none; a count beyond the
// records in the file, or a cut file, gives the whole records that are
// there; nothing is read past the file. Every record is brought into range as the
// transmission settings dialog brings a stored entry (BringEntryIntoRange);
// a communication mode outside 0..2 becomes defaultEntry's. Returns the
// number read, or -1 when the file cannot be opened or recordSize is
// neither 62 nor 236.
int ReadExchangeFile(const FaxWChar* path, int recordSize, const RecipientEntry* defaultEntry,
                     RecipientEntry* out);

// Every whole record of the file, without the limit of the recipient
// list, handed to visit in order (visit returning false stops). Returns
// the number visited, or -1 as above.
typedef bool (*ExchangeVisitor)(void* user, const RecipientEntry* entry);
int ReadExchangeRecords(const FaxWChar* path, int recordSize, const RecipientEntry* defaultEntry,
                        ExchangeVisitor visit, void* user);

// The same as ReadExchangeFile on bytes in memory.
int DecodeExchangeFile(const unsigned char* data, size_t size, int recordSize,
                       const RecipientEntry* defaultEntry, RecipientEntry* out);

// The exchange file as the import program writes it: the count, then the
// count records (each brought into range first). out holds
// 4 + count * recordSize bytes; returns that length.
size_t EncodeExchangeFile(const RecipientEntry* entries, int count, int recordSize, unsigned char* out);
// Writes it to path (created or replaced); false, with nothing left
// behind, when it cannot be written whole.
bool WriteExchangeFile(const FaxWChar* path, const RecipientEntry* entries, int count, int recordSize);

#endif
