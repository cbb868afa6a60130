// The import program's exchange file.
#include <gtest/gtest.h>
#include <string.h>

#include "phonebook_store/exchange_file.h"
#include "support/store_helpers.h"

namespace {

std::string Count(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

std::string NameRecord(const std::string& name, const std::string& fax) {
    std::string r(62, '\0');
    r.replace(0, name.size(), name);
    r.replace(31, fax.size(), fax);
    return r;
}

TEST(ExchangeFile, CountsAndCutFiles) {
    TempDir dir;
    std::string path = dir.File("DB120000.TMP");
    RecipientEntry def;
    memset(&def, 0, sizeof def);
    def.specialMode = '0';
    def.relayPrint = '0';
    std::string three = NameRecord("A", "1") + NameRecord("B", "2") + NameRecord("C", "3");
    std::string many;
    for (int i = 0; i < 60; ++i) many += NameRecord("N" + std::to_string(i), "9");
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"as stated", Count(2) + three, 2},
        {"zero", Count(0) + three, 0},
        {"negative count", Count(-1) + three, 3},
        {"count beyond the file", Count(1000) + three, 3},
        {"cut record", Count(3) + three.substr(0, 150), 2},
        {"no count", "\x01\x00", 0},
        {"empty", "", 0},
        {"at most fifty", Count(60) + many, 50},
    };
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        RecipientEntry out[kMaxRecipients];
        EXPECT_EQ(c.expected, ReadExchangeFile(U16(path).c_str(), kExchangeNameRecord, &def, out)) << c.what;
        EXPECT_EQ(c.expected, DecodeExchangeFile(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                 c.bytes.size(), kExchangeNameRecord, &def, out))
            << c.what;
        if (c.expected >= 2 && c.expected < 50) {
            EXPECT_STREQ("B", out[1].name);
            EXPECT_EQ('0', out[1].specialMode);
        }
    }
    EXPECT_EQ(-1, ReadExchangeFile(U16(dir.File("missing")).c_str(), kExchangeNameRecord, &def, nullptr));
}

TEST(ExchangeFile, WholeEntriesAreTerminatedAndBounded) {
    TempDir dir;
    std::string path = dir.File("X.TMP");
    RecipientEntry e;
    memset(&e, 'z', sizeof e);  // no terminators anywhere
    e.relayDestCount = 1000;
    e.commMode = 1;
    WriteBytes(path, Count(1) + std::string(reinterpret_cast<const char*>(&e), sizeof e));
    RecipientEntry def = {}, out[kMaxRecipients];
    ASSERT_EQ(1, ReadExchangeFile(U16(path).c_str(), kExchangeEntryRecord, &def, out));
    EXPECT_EQ(30u, strlen(out[0].name));
    EXPECT_EQ(20u, strlen(out[0].fCodePassword));
    EXPECT_EQ(20, out[0].relayDestCount);
    EXPECT_EQ(1, out[0].commMode);
}

}  // namespace
