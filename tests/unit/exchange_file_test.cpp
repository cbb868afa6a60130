// The import program's exchange file.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "phonebook_store/exchange_file.h"
#include "support/exchange_records.h"
#include "support/store_helpers.h"

namespace {

// Each case is decoded from the file and from memory, and both calls must give the same count. A
// negative count yields 0, a count beyond the file yields the records actually present, a cut
// record is dropped, and at most 50 are returned. A missing file yields -1.
TEST(ExchangeFile, CountsAndCutFiles) {
    TempDir dir;
    std::string path = dir.File("DB120000.TMP");
    RecipientEntry def = DefaultEntry();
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
        {"negative count", Count(-1) + three, 0},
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
        // Only the cases that fill a second entry and stay below the 50 cap check it; the name
        // layout leaves specialMode at '0'.
        if (c.expected >= 2 && c.expected < 50) {
            EXPECT_STREQ("B", out[1].name);
            EXPECT_EQ('0', out[1].specialMode);
        }
    }
    EXPECT_EQ(-1, ReadExchangeFile(U16(dir.File("missing")).c_str(), kExchangeNameRecord, &def, nullptr));
}

// With no terminator anywhere, the name is cut to 30 characters and fCodePassword to 20.
// relayDestCount 1000 is limited to 20, and commMode 1 is kept.
TEST(ExchangeFile, WholeEntriesAreTerminatedAndBounded) {
    TempDir dir;
    std::string path = dir.File("X.TMP");
    RecipientEntry e;
    memset(&e, '1', sizeof e);  // no terminators anywhere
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

// Out-of-range fields are repaired: control bytes are dropped from name and fax, specialMode '9'
// and relayPrint 0 become '0', speedDial 2 becomes 0, commMode -3 takes def's 1, and mailboxId
// "x1" is emptied. ReadExchangeRecords hands all 60 records to the callback, whereas
// ReadExchangeFile stops at 50.
TEST(ExchangeFile, RecordsAreBroughtIntoRangeAndAllReachThePhonebook) {
    TempDir dir;
    std::string path = dir.File("DB000001.TMP");
    RecipientEntry e;
    memset(&e, 0, sizeof e);
    memcpy(e.name, "N\x02" "ame", 5);
    memcpy(e.faxNumber, "1\x01" "2", 3);
    e.specialMode = '9';
    e.relayPrint = 0;
    e.speedDial = 2;
    e.commMode = -3;
    memcpy(e.mailboxId, "x1", 2);
    std::string bytes = Count(60);
    for (int i = 0; i < 60; ++i) bytes += std::string(reinterpret_cast<const char*>(&e), sizeof e);
    WriteBytes(path, bytes);
    RecipientEntry def;
    memset(&def, 0, sizeof def);
    def.commMode = 1;
    std::vector<RecipientEntry> all;
    int n = ReadExchangeRecords(U16(path).c_str(), kExchangeEntryRecord, &def,
                                [](void* user, const RecipientEntry* r) {
                                    static_cast<std::vector<RecipientEntry>*>(user)->push_back(*r);
                                    return true;
                                },
                                &all);
    ASSERT_EQ(60, n);
    ASSERT_EQ(60u, all.size());
    const RecipientEntry& r = all[59];
    EXPECT_STREQ("Name", r.name);
    EXPECT_STREQ("12", r.faxNumber);
    EXPECT_EQ('0', r.specialMode);
    EXPECT_EQ('0', r.relayPrint);
    EXPECT_EQ(0u, r.speedDial);
    EXPECT_EQ(1, r.commMode);
    EXPECT_STREQ("", r.mailboxId);
    RecipientEntry list[kMaxRecipients];
    EXPECT_EQ(50, ReadExchangeFile(U16(path).c_str(), kExchangeEntryRecord, &def, list));
}

// The written size is a 4-byte count plus layout bytes per entry, so each layout constant is that
// layout's record size. Only the entry layout keeps specialMode; the name layout reads it back as
// '0'.
TEST(ExchangeFile, WrittenAsReadBothLayouts) {
    TempDir dir;
    std::string path = dir.File("DB235959.TMP");
    RecipientEntry in[2];
    memset(in, 0, sizeof in);
    strcpy(in[0].name, "\xa4\xfd");  // 王
    strcpy(in[0].faxNumber, "02-1234");
    in[0].specialMode = '4';
    strcpy(in[0].mailboxId, "12");
    strcpy(in[1].name, "B");
    strcpy(in[1].faxNumber, "5");
    in[1].specialMode = '0';
    in[1].relayPrint = '0';
    in[0].relayPrint = '0';
    RecipientEntry def = DefaultEntry();
    for (int layout : {kExchangeNameRecord, kExchangeEntryRecord}) {
        ASSERT_TRUE(WriteExchangeFile(U16(path).c_str(), in, 2, layout));
        EXPECT_EQ(4u + 2u * layout, ReadBytes(path).size());
        RecipientEntry out[kMaxRecipients];
        ASSERT_EQ(2, ReadExchangeFile(U16(path).c_str(), layout, &def, out));
        EXPECT_STREQ("\xa4\xfd", out[0].name);
        EXPECT_STREQ("5", out[1].faxNumber);
        EXPECT_EQ(layout == kExchangeEntryRecord ? '4' : '0', out[0].specialMode);
    }
    // A count of zero writes the count alone, and a path in a directory that does not exist makes
    // the write return false.
    ASSERT_TRUE(WriteExchangeFile(U16(path).c_str(), in, 0, kExchangeNameRecord));
    EXPECT_EQ(Count(0), ReadBytes(path));
    EXPECT_FALSE(WriteExchangeFile(U16(dir.File("no/such/dir/X.TMP")).c_str(), in, 1, kExchangeNameRecord));
}

}  // namespace
