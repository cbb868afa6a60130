#include "phonebook_store/exchange_file.h"

#include <string.h>

#include "phonebook_store/db_format.h"
#include "platform/sysio.h"

namespace {

void Terminate(char* text, size_t size) { text[size - 1] = '\0'; }

void Sanitize(RecipientEntry* e) {
    Terminate(e->name, sizeof e->name);
    Terminate(e->faxNumber, sizeof e->faxNumber);
    Terminate(e->mailboxId, sizeof e->mailboxId);
    Terminate(e->mailboxPassword, sizeof e->mailboxPassword);
    Terminate(e->relayStationId, sizeof e->relayStationId);
    Terminate(e->fCode, sizeof e->fCode);
    Terminate(e->fCodePassword, sizeof e->fCodePassword);
    if (e->relayDestCount < 0) e->relayDestCount = 0;
    if (e->relayDestCount > kMaxRelayDests) e->relayDestCount = kMaxRelayDests;
}

int32_t LittleEndian32(const unsigned char* b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// How many records to take for a stated count and the bytes that follow it.
int Take(int32_t count, size_t recordBytes, int recordSize) {
    size_t whole = recordBytes / static_cast<size_t>(recordSize);
    size_t n = (count < 0 || static_cast<size_t>(count) > whole) ? whole : static_cast<size_t>(count);
    return static_cast<int>(n > static_cast<size_t>(kMaxRecipients) ? static_cast<size_t>(kMaxRecipients) : n);
}

void Fill(const unsigned char* record, int recordSize, const RecipientEntry* defaultEntry, RecipientEntry* out) {
    *out = *defaultEntry;
    if (recordSize == kExchangeEntryRecord) {
        memcpy(out, record, sizeof *out);
    } else {
        memcpy(out->name, record, 31);
        memcpy(out->faxNumber, record + 31, 31);
    }
    Sanitize(out);
}

}  // namespace

int DecodeExchangeFile(const unsigned char* data, size_t size, int recordSize,
                       const RecipientEntry* defaultEntry, RecipientEntry* out) {
    if (recordSize != kExchangeNameRecord && recordSize != kExchangeEntryRecord) return -1;
    if (size < 4) return 0;
    int n = Take(LittleEndian32(data), size - 4, recordSize);
    for (int i = 0; i < n; ++i) Fill(data + 4 + static_cast<size_t>(i) * recordSize, recordSize, defaultEntry, &out[i]);
    return n;
}

int ReadExchangeFile(const FaxWChar* path, int recordSize, const RecipientEntry* defaultEntry,
                     RecipientEntry* out) {
    if (recordSize != kExchangeNameRecord && recordSize != kExchangeEntryRecord) return -1;
    SysIO& io = DBStoreIO();
    SysFile* file = io.Open(path, kOpenReadOnly);
    if (!file) return -1;
    int64_t size = io.Size(file);
    unsigned char head[4];
    int n = 0;
    if (size >= 4 && io.Read(file, head, 4) == 4) {
        n = Take(LittleEndian32(head), static_cast<size_t>(size - 4), recordSize);
        unsigned char record[kExchangeEntryRecord];
        for (int i = 0; i < n; ++i) {
            if (io.Read(file, record, static_cast<size_t>(recordSize)) != recordSize) {
                n = i;  // the file shrank under us: keep the whole ones
                break;
            }
            Fill(record, recordSize, defaultEntry, &out[i]);
        }
    }
    io.Close(file);
    return n;
}
