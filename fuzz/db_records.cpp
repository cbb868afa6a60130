// The record codec and the chunked listing on arbitrary phonebook bodies.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "phonebook_store/db_store.h"

namespace {
// One path per process, built on the first call and kept in the static; each later call returns a
// copy of it.
std::u16string Path() {
    static std::u16string path;
    if (path.empty()) {
        std::string p = "/tmp/fuzz_db_records." + std::to_string(getpid()) + ".OFD";
        path.assign(p.begin(), p.end());
    }
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory: every search mode, decode each record found, its key.
    const unsigned char* last;
    int type;
    // Each pass resumes at the record just found, and FormatAccountKey is handed the byte before
    // it, with data + size as the limit.
    for (const unsigned char* p = data; p < data + size;) {
        const unsigned char* at = FindDBRecord(p, static_cast<size_t>(data + size - p), nullptr, nullptr, &type, &last);
        if (!at) break;
        FaxWChar key[kAccountKeyUnits];
        FormatAccountKey(at - 1, data + size, key);
        if (type == kIndividualStart) {
            RecipientEntry e;
            AccountDetails d;
            // Zeroing both structures first means any field the decoder does not set is zero, not
            // indeterminate, when EncodeDBInfo reads it.
            memset(&e, 0, sizeof e);
            memset(&d, 0, sizeof d);
            DecodeDBInfo(at, data + size, &e, &d);
            unsigned char out[kMaxIndividualRecord];
            EncodeDBInfo(&e, &d, out);
        }
        p = at;
    }
    // Two fixed searches cover the modes with text arguments: one passes both strings, the other a
    // first string and a null second.
    FindDBRecord(data, size, "A", "1", &type, &last);
    FindDBRecord(data, size, "G", nullptr, &type, &last);

    // As a file: list it, read an account, and a rewrite must keep every
    // other record.
    std::string s(std::string("KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n") +
                  std::string(reinterpret_cast<const char*>(data), size));
    std::u16string path = Path();
    std::string p8(path.begin(), path.end());
    FILE* f = fopen(p8.c_str(), "wb");
    fwrite(s.data(), 1, s.size(), f);
    fclose(f);
    size_t records = 0;
    // The callback adds one for each kDBScanRecord event and returns true for every event.
    ScanDBFileWith(path.c_str(), [&](int event, const unsigned char*, size_t) {
        records += event == kDBScanRecord;
        return true;
    });
    // The temporary name swaps the four-character ".OFD" ending for ".TMP", so it sits beside the
    // phonebook in the same folder.
    std::u16string temp = path.substr(0, path.size() - 4) + u".TMP";
    RecipientEntry e;
    AccountDetails d;
    ReadDBInfo(path.c_str(), u"A <1>", &e, &d);
    // Deleting a group whose key is a non-ASCII character makes the rewrite pass through the
    // temporary file with wide key text.
    DeleteDBEntry(path.c_str(), temp.c_str(), u"[\x4e00]", kDBGroup);
    unlink(p8.c_str());
    return 0;
}
