// The accounts as the store reads and writes them and the dialogs fill them:
// the wide-text details of an individual account and an encoded group.
// Portable, and below every user of the store.
#ifndef FAX_ACCOUNT_RECORDS_H
#define FAX_ACCOUNT_RECORDS_H

#include <stdint.h>

#include "fax_records.h"

// Wide-text details of one individual account.
struct AccountDetails {
    FaxWChar name[31];
    FaxWChar faxNumber[31];
    FaxWChar company[60];
    FaxWChar telephone[47];
    FaxWChar email[60];
    FaxWChar memo[255];
    uint32_t flag;  // owned by the caller: list id / store mode, or "from phonebook"
};

// A group account being written: one encoded group record, record end included.
struct GroupRecord {
    FaxWChar name[32];
    uint32_t encodedLength;
    unsigned char* encoded;
};

#endif
