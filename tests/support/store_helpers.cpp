/*
 * Test helpers on the POSIX side: a temporary folder removed with its contents, UTF-8 to UTF-16
 * paths, whole-file reads and writes, and record bytes built by hand in the store's layout. In
 * that layout 0x01 or 0x02 opens a record, 0x03 ends each field and 0x04 ends the record.
 * CompleteRecords reads a file back through the store's own scanner.
 */
#include "support/store_helpers.h"

#include <iconv.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "phonebook_store/db_store.h"

const std::string kHeader = std::string("KESTRIVANE_OSKA_FAX_DATA_FILE_2000") + "\n";

TempDir::TempDir() {
    char pattern[] = "/tmp/faxpb.XXXXXX";
    path_ = mkdtemp(pattern);
}

TempDir::~TempDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    if (system(cmd.c_str()) != 0) {
    }
}

std::u16string U16(const std::string& utf8) {
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    // A UTF-8 sequence of n bytes never yields more than n UTF-16 units, so size()+1 units always
    // hold the result.
    std::u16string out(utf8.size() + 1, u'\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = reinterpret_cast<char*>(&out[0]);
    size_t outLeft = out.size() * 2;
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // Keeps only the units written: for "ab" the 6-byte buffer has 2 bytes left, so (6 - 2) / 2 =
    // 2 units.
    out.resize((out.size() * 2 - outLeft) / 2);
    return out;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TestBook MakeBook(const std::string& path) {
    std::u16string p = U16(path);
    // Swaps the last four units for ".TMP": "/tmp/a/B.OFD" gives "/tmp/a/B.TMP".
    return {p, p.substr(0, p.size() - 4) + u".TMP"};
}

RecipientEntry DefaultEntry() {
    RecipientEntry e;
    memset(&e, 0, sizeof e);
    e.specialMode = '0';
    e.relayPrint = '0';
    return e;
}

std::string IndividualRecord(const std::string& name, const std::string& fax, const std::string& company) {
    return "\x01" + name + "\x03" + fax + "\x03" + company + "\x03\x03\x03\x03" +
           "0\x03" "0\x03" "\x03" "0\x03" "0\x03" "\x03\x03\x03\x03\x04";
}

std::string GroupRecordBytes(const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& members) {
    std::string r = "\x02" + name + "\x03";
    for (const auto& m : members) r += m.first + "\x03" + m.second + "\x03";
    return r + "\x04";
}

std::vector<std::string> CompleteRecords(const std::string& path) {
    std::vector<std::string> out;
    std::u16string p = U16(path);
    ScanDBFileWith(p.c_str(), [&](int event, const unsigned char* r, size_t n) {
        // Only record events are kept; every other scan event is passed over.
        if (event == kDBScanRecord) out.emplace_back(reinterpret_cast<const char*>(r), n);
        return true;
    });
    return out;
}
