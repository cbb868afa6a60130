// Bytes of the import program's exchange file, for tests on both platforms.
#ifndef FAX_TEST_EXCHANGE_RECORDS_H
#define FAX_TEST_EXCHANGE_RECORDS_H

#include <stdint.h>

#include <string>

// The count at the head of the file (little-endian, as the machines are).
inline std::string Count(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

// A 62-byte record: the name and the fax number, 31 bytes each.
inline std::string NameRecord(const std::string& name, const std::string& fax) {
    std::string r(62, '\0');
    r.replace(0, name.size(), name);
    r.replace(31, fax.size(), fax);
    return r;
}

#endif
