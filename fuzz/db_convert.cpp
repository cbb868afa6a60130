// The converter of the older formats on arbitrary old files.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "phonebook_store/db_convert.h"
#include "phonebook_store/db_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The low bit of the first byte chooses the format, and every byte after it follows that
    // format's magic in the old file, so each input goes to the converter already carrying the
    // right magic.
    const int check = (data[0] & 1) ? kDBOlderFormat : kDBOldestFormat;
    std::string magic = check == kDBOlderFormat ? "KESTRIVANE_OSKA_FAX_DATA_FILE_1000" : "KESTRIVANE_OSKA_FAX_DATA_FILE_0000";
    // The process id in the names keeps fuzzing processes that run side by side from writing to
    // the same files.
    std::string base = "/tmp/fuzz_db_convert." + std::to_string(getpid());
    std::string oldPath = base + ".old.OFD", newPath = base + ".new.OFD";
    FILE* f = fopen(oldPath.c_str(), "wb");
    fwrite(magic.data(), 1, magic.size(), f);
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    // Each byte is widened to one UTF-16 unit, which is exact here because the names are built
    // only from ASCII literals and digits.
    std::u16string o(oldPath.begin(), oldPath.end()), n(newPath.begin(), newPath.end());
    if (ConvertDBFile(o.c_str(), n.c_str(), check) == kDBOk) {
        // What comes out is a phonebook that the store reads.
        if (CheckDBFile(n.c_str()) != kDBOk) __builtin_trap();
        // A callback that returns true for every event lets the scan run over the converted file.
        ScanDBFileWith(n.c_str(), [](int, const unsigned char*, size_t) { return true; });
    }
    // Both files are removed whatever the outcome, so the next input starts with no files left
    // over.
    unlink(oldPath.c_str());
    unlink(newPath.c_str());
    return 0;
}
