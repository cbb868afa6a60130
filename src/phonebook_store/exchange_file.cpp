/*
 * Reads and writes the import program's exchange file: a 4-byte little-endian count followed by
 * fixed-size records of one of two sizes. Take clamps the stated count to the whole records
 * present and to a cap. Fill turns each raw record into a RecipientEntry that starts from the
 * default entry and is brought into range. DecodeExchangeFile works on bytes in memory,
 * ReadExchangeRecords streams the file to a visitor, and ReadExchangeFile gathers through that
 * visitor into an array. EncodeExchangeFile builds the same layout, and WriteExchangeFile calls it
 * one entry at a time into a fixed buffer.
 */
#include "phonebook_store/exchange_file.h"

#include <string.h>

#include "phonebook_store/db_format.h"
#include "platform/sysio.h"
#include "recipients/comm_rules.h"

namespace {

// Bytes are taken low first and joined as unsigned before the cast, so 03 00 00 00 gives 3 and FF
// FF FF FF gives -1.
int32_t LittleEndian32(const unsigned char* b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// How many records to take for a stated count and the bytes that follow it:
// none for a negative count, at most the whole records there are.
size_t Take(int32_t count, size_t recordBytes, int recordSize, size_t cap) {
    if (count < 0) return 0;
    // Partial trailing bytes are ignored: with recordSize 62 and 130 bytes after the count, whole
    // is 2, so a stated count of 5 yields 2.
    size_t whole = recordBytes / static_cast<size_t>(recordSize);
    size_t n = static_cast<size_t>(count) > whole ? whole : static_cast<size_t>(count);
    return n > cap ? cap : n;
}

void Fill(const unsigned char* record, int recordSize, const RecipientEntry* defaultEntry, RecipientEntry* out) {
    *out = *defaultEntry;
    if (recordSize == kExchangeEntryRecord) {
        // The 236-byte record is laid over the entry as it is, so only commMode is checked here
        // and the rest is left to BringEntryIntoRange.
        memcpy(out, record, sizeof *out);
        if (out->commMode < 0 || out->commMode > 2) out->commMode = defaultEntry->commMode;
    } else {
        // A 62-byte record holds only the name (31 bytes) and fax number (31 bytes); every other
        // field keeps the default entry's value.
        memcpy(out->name, record, 31);
        memcpy(out->faxNumber, record + 31, 31);
    }
    BringEntryIntoRange(out);
}

void PutLittleEndian32(unsigned char* b, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

int DecodeExchangeFile(const unsigned char* data, size_t size, int recordSize,
                       const RecipientEntry* defaultEntry, RecipientEntry* out) {
    if (recordSize != kExchangeNameRecord && recordSize != kExchangeEntryRecord) return -1;
    // Fewer than four bytes means there is no count, which yields zero records rather than an
    // error.
    if (size < 4) return 0;
    int n = static_cast<int>(Take(LittleEndian32(data), size - 4, recordSize, kMaxRecipients));
    for (int i = 0; i < n; ++i) Fill(data + 4 + static_cast<size_t>(i) * recordSize, recordSize, defaultEntry, &out[i]);
    return n;
}

int ReadExchangeRecords(const FaxWChar* path, int recordSize, const RecipientEntry* defaultEntry,
                        ExchangeVisitor visit, void* user) {
    if (recordSize != kExchangeNameRecord && recordSize != kExchangeEntryRecord) return -1;
    SysIO& io = DBStoreIO();
    SysFile* file = io.Open(path, kOpenReadOnly);
    if (!file) return -1;
    int64_t size = io.Size(file);
    unsigned char head[4];
    size_t taken = 0;
    // A size under 4 or a failed header read leaves taken at 0, and the file is still closed
    // below.
    if (size >= 4 && io.Read(file, head, 4) == 4) {
        // The INT32_MAX cap keeps taken within the int that is returned.
        size_t n = Take(LittleEndian32(head), static_cast<size_t>(size - 4), recordSize, static_cast<size_t>(INT32_MAX));
        unsigned char record[kExchangeEntryRecord];
        while (taken < n) {
            // A file that shrank under us: keep the whole records read.
            if (io.Read(file, record, static_cast<size_t>(recordSize)) != recordSize) break;
            RecipientEntry entry;
            Fill(record, recordSize, defaultEntry, &entry);
            // The count is raised before visit is called, so the record on which visit stops is
            // still counted.
            ++taken;
            if (!visit(user, &entry)) break;
        }
    }
    io.Close(file);
    return static_cast<int>(taken);
}

namespace {

struct Collect {
    RecipientEntry* out;
    int count;
};

}  // namespace

int ReadExchangeFile(const FaxWChar* path, int recordSize, const RecipientEntry* defaultEntry,
                     RecipientEntry* out) {
    Collect c = {out, 0};
    int n = ReadExchangeRecords(path, recordSize, defaultEntry,
                                [](void* user, const RecipientEntry* e) {
                                    Collect* c = static_cast<Collect*>(user);
                                    c->out[c->count++] = *e;
                                    // Returning false once kMaxRecipients entries are stored stops
                                    // the read before out could overflow.
                                    return c->count < kMaxRecipients;
                                },
                                &c);
    return n < 0 ? n : c.count;
}

size_t EncodeExchangeFile(const RecipientEntry* entries, int count, int recordSize, unsigned char* out) {
    PutLittleEndian32(out, count);
    unsigned char* p = out + 4;
    for (int i = 0; i < count; ++i) {
        RecipientEntry e = entries[i];
        BringEntryIntoRange(&e);
        if (recordSize == kExchangeEntryRecord) {
            memcpy(p, &e, sizeof e);
        } else {
            memcpy(p, e.name, 31);
            memcpy(p + 31, e.faxNumber, 31);
        }
        p += recordSize;
    }
    return static_cast<size_t>(p - out);
}

bool WriteExchangeFile(const FaxWChar* path, const RecipientEntry* entries, int count, int recordSize) {
    if ((recordSize != kExchangeNameRecord && recordSize != kExchangeEntryRecord) || count < 0) return false;
    SysIO& io = DBStoreIO();
    SysFile* file = io.Open(path, kOpenCreate);
    if (!file) return false;
    unsigned char buffer[4 + kExchangeEntryRecord];
    PutLittleEndian32(buffer, count);
    bool ok = io.Write(file, buffer, 4) == 4;
    for (int i = 0; ok && i < count; ++i) {
        // Each entry is encoded with its own count header into the same buffer; skipping those 4
        // bytes leaves just the record.
        size_t n = EncodeExchangeFile(&entries[i], 1, recordSize, buffer) - 4;
        ok = io.Write(file, buffer + 4, n) == static_cast<int64_t>(n);
    }
    // Flush runs even after a failed write, and either failure deletes the partly written file.
    ok = io.Flush(file) && ok;
    io.Close(file);
    if (!ok) io.Delete(path);
    return ok;
}
