// The phonebook record codec: encoding, decoding, search, keys.
#include <gtest/gtest.h>
#include <string.h>

#include "phonebook_store/db_format.h"
#include "support/store_helpers.h"

namespace {

// EncodeDBInfo writes the record into a buffer of kMaxIndividualRecord bytes and returns its
// length.
std::string Encode(const RecipientEntry& e, const AccountDetails& d) {
    unsigned char out[kMaxIndividualRecord];
    size_t n = EncodeDBInfo(&e, &d, out);
    return std::string(reinterpret_cast<char*>(out), n);
}

// Zeroing leaves every UTF-16 text field of the details empty.
AccountDetails EmptyDetails() {
    AccountDetails d;
    memset(&d, 0, sizeof d);
    return d;
}

// DecodeDBInfo is given the record without its start byte, from p + 1 to the end.
void Decode(const std::string& record, RecipientEntry* e, AccountDetails* d) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(record.data());
    DecodeDBInfo(p + 1, p + record.size(), e, d);
}

TEST(EncodeDBInfo, EmptyRecordIsFramesAndDefaults) {
    RecipientEntry e = DefaultEntry();
    AccountDetails d = EmptyDetails();
    // Field order: name, fax, company, telephone, email and memo empty, then 0 and 0 for the two
    // one-character modes, an empty relay station, a relay count of 0 with no relay items after
    // it, comm mode 0, and four empty mailbox and F-code fields.
    EXPECT_EQ(std::string("\x01\x03\x03\x03\x03\x03\x03" "0\x03" "0\x03" "\x03" "0\x03" "0\x03"
                          "\x03\x03\x03\x03\x04"),
              Encode(e, d));
}

TEST(EncodeDBInfo, EveryFieldInOrder) {
    RecipientEntry e = DefaultEntry();
    AccountDetails d = EmptyDetails();
    strcpy(e.name, "Amy");
    strcpy(e.faxNumber, "0227");
    std::u16string company = U16("短縮");  // B5 75 C1 59
    // Company is copied with its terminator; the details hold UTF-16 text, which the record stores
    // as the Big5 bytes shown below.
    memcpy(d.company, company.c_str(), (company.size() + 1) * 2);
    memcpy(d.telephone, u"12", 6);
    memcpy(d.email, u"a@b", 8);
    memcpy(d.memo, u"m\r\nn", 10);
    e.specialMode = '1';
    e.relayPrint = '1';
    strcpy(e.relayStationId, "7");
    e.relayDestCount = 2;
    // relayDests is a flat run of three-byte items; with a count of 2 the record gets 005 and 0#3,
    // each as its own field.
    memcpy(e.relayDests, "0050#3", 6);
    e.commMode = 2;
    strcpy(e.mailboxId, "12");
    strcpy(e.mailboxPassword, "1234");
    strcpy(e.fCode, "1#*");
    strcpy(e.fCodePassword, "99");
    EXPECT_EQ(std::string("\x01" "Amy\x03" "0227\x03" "\xB5\x75\xC1\x59\x03" "12\x03" "a@b\x03"
                          "m\r\nn\x03" "1\x03" "1\x03" "7\x03" "2\x03" "005\x03" "0#3\x03" "2\x03"
                          "12\x03" "1234\x03" "1#*\x03" "99\x03\x04"),
              Encode(e, d));

    RecipientEntry back = DefaultEntry();
    AccountDetails backDetails = EmptyDetails();
    Decode(Encode(e, d), &back, &backDetails);
    // Decoding gives back the identical entry and fills the details' name from the entry's name;
    // the memo keeps its CR LF.
    EXPECT_EQ(0, memcmp(&e, &back, sizeof e));
    EXPECT_EQ(company, std::u16string(backDetails.company));
    EXPECT_EQ(u"m\r\nn", std::u16string(backDetails.memo));
    EXPECT_EQ(u"Amy", std::u16string(backDetails.name));
}

// Every field at its largest: 30-byte name and fax, 59 units of company and email, 46 of
// telephone, 254 of memo, 20 relay items of 3 bytes, and a 20-byte F-code and password. The whole
// record stays within 631 bytes, and the 20 items sit between the count and comm mode 1.
TEST(EncodeDBInfo, TwentyRelayDestinationsAndLongestRecord) {
    RecipientEntry e = DefaultEntry();
    AccountDetails d = EmptyDetails();
    memset(e.name, 'N', 30);
    memset(e.faxNumber, '9', 30);
    for (int i = 0; i < 59; ++i) d.company[i] = d.email[i] = u'c';
    for (int i = 0; i < 46; ++i) d.telephone[i] = u'1';
    for (int i = 0; i < 254; ++i) d.memo[i] = u'm';
    e.relayDestCount = 20;
    for (int i = 0; i < 20; ++i) memcpy(e.relayDests + 3 * i, "099", 3);
    e.commMode = 1;
    strcpy(e.mailboxId, "200");
    strcpy(e.mailboxPassword, "123456");
    memset(e.fCode, '1', 20);
    memset(e.fCodePassword, '2', 20);
    std::string r = Encode(e, d);
    EXPECT_LE(r.size(), 631u);
    std::string items;
    for (int i = 0; i < 20; ++i) items += "099\x03";
    EXPECT_NE(std::string::npos, r.find("20\x03" + items + "1\x03"));
}

TEST(EncodeDBInfo, FrameBytesNeverReachTheFile) {
    RecipientEntry e = DefaultEntry();
    AccountDetails d = EmptyDetails();
    strcpy(e.name, "a\x01" "b\x04");
    memcpy(d.memo, u"x\x03y", 8);
    e.relayDestCount = 99;  // more than the entry holds: capped at 20
    // Up to the relay count the record is 19 bytes: a\x01b\x04 loses its frame bytes to ab, and
    // the memo x\x03y becomes xy.
    EXPECT_EQ(std::string("\x01" "ab\x03\x03\x03\x03\x03" "xy\x03" "0\x03" "0\x03\x03" "20\x03"),
              Encode(e, d).substr(0, 19));
}

TEST(EncodeDBGroup, MembersInOrderCutAndWithoutFrameBytes) {
    const std::string longName = std::string(29, 'n') + "\xA4\x40";  // a character across byte 30
    const DBGroupMember members[] = {
        {"Amy", 3, "02", 2},
        {"B\x03o\x01" "b", 6, "1\x04", 3},
        {longName.data(), longName.size(), "9", 1},
    };
    // A header plus one fixed slot per member, which DBGroupRecordCap(3) must equal.
    unsigned char out[kGroupHeaderBytes + 3 * kGroupMemberBytes];
    ASSERT_EQ(sizeof out, DBGroupRecordCap(3));
    // The group name's \x02 is dropped, leaving 4 bytes; member B\x03o\x01b becomes Bob with fax
    // 1, and longName is cut to 29 bytes so its two-byte character is not split. Each member is
    // given as name, length, fax, length.
    size_t n = EncodeDBGroup("\xA6\x50\x02\xA8\xC6", 5, members, 3, out);
    EXPECT_EQ(GroupRecordBytes("\xA6\x50\xA8\xC6", {{"Amy", "02"}, {"Bob", "1"}, {std::string(29, 'n'), "9"}}),
              std::string(reinterpret_cast<char*>(out), n));
    // A group with no members needs only the header bytes and encodes to start, name, field end
    // and record end.
    EXPECT_EQ("\x02T\x03\x04", [] {
        unsigned char empty[kGroupHeaderBytes];
        return std::string(reinterpret_cast<char*>(empty), EncodeDBGroup("T", 1, nullptr, 0, empty));
    }());
}

TEST(CheckDBRecord, WhatTheWritersProduceAndWhatTheyNever) {
    const std::string full = IndividualRecord("Amy", "02", "ACME");
    const std::string withoutFCode = full.substr(0, full.size() - 3) + "\x04";
    // The shape ConvertDBFile writes for a six-field old line, ending after the memo.
    const std::string converted = "\x01" "Amy\x03" "02\x03" "c\x03" "t\x03" "e\x03" "m\x03\x04";
    struct Case {
        std::string record;
        bool sound;
    } cases[] = {
        {full, true},
        {withoutFCode, true},
        {converted, true},
        {GroupRecordBytes("T", {{"Amy", "02"}, {"B", "1"}}), true},
        {GroupRecordBytes("T", {}), true},
        {"\x01" "Amy\x03" "02\x03" "c\x03" "t\x03" "e\x03" "m\x03" "7\x03\x04", false},  // special mode 7
        {"\x01" "Amy\x03" "02\x03" "c\x03" "t\x03" "e\x03" "m\x04", false},              // memo without field end
        {full.substr(0, full.size() - 1) + "x\x03\x04", false},                                // a field too many
        {"\x01" + std::string(31, 'n') + "\x03" + full.substr(5), false},                      // name of 31 bytes
        {"\x02T\x03" "Amy\x03\x04", false},                                                    // member without fax
    };
    // CheckDBRecord returns an empty string when the record is sound and a description of the
    // problem otherwise. In the 31-byte name case, full.substr(5) skips \x01Amy\x03, so only the
    // name differs from the full record.
    for (const Case& c : cases) {
        std::string problem = CheckDBRecord(reinterpret_cast<const unsigned char*>(c.record.data()), c.record.size());
        EXPECT_EQ(c.sound, problem.empty()) << testing::PrintToString(c.record) << ": " << problem;
    }
}

TEST(DecodeDBInfo, RecordWithoutFCodeFieldsGainsThemWhenWritten) {
    // A record that ends after the mailbox password, with no F-code fields.
    std::string old = "\x01" "Bo\x03" "1\x03\x03\x03\x03\x03" "4\x03" "0\x03\x03" "0\x03" "0\x03"
                      "5\x03" "1234\x03\x04";
    RecipientEntry e = DefaultEntry();
    AccountDetails d = EmptyDetails();
    strcpy(e.fCode, "junk");
    Decode(old, &e, &d);
    // Fields missing from the record are cleared, not left as they were: the junk put in fCode is
    // gone.
    EXPECT_STREQ("", e.fCode);
    EXPECT_STREQ("", e.fCodePassword);
    EXPECT_STREQ("5", e.mailboxId);
    EXPECT_EQ('4', e.specialMode);
    // Encoding adds the two empty F-code fields before the record end.
    EXPECT_EQ(old.substr(0, old.size() - 1) + "\x03\x03\x04", Encode(e, d));
}

TEST(DecodeDBInfo, DamagedRecordsHaveDefinedResults) {
    struct Case {
        const char* what;
        std::string record;
        const char* name;
        const char* fax;
        int32_t count;
        int32_t commMode;
    } cases[] = {
        {"overlong name cut at 30", "\x01" + std::string(40, 'n') + "\x03" "1\x03\x04",
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "1", 0, 0},
        {"overlong two-byte name never split",
         "\x01" "a" + std::string(40, '\xA4') + "\x03" "1\x03\x04",
         "a\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4",
         "1", 0, 0},
        {"non-digits end the number", IndividualRecord("a", "1").replace(12, 2, "2x") , "a", "1", 0, 0},
        {"cut after the name", std::string("\x01" "a\x03"), "a", "", 0, 0},
        {"count larger than the items", "\x01" "a\x03" "1\x03\x03\x03\x03\x03" "0\x03" "0\x03\x03"
                                        "99\x03" "005\x03\x04", "a", "1", 1, 0},
        {"lone lead byte at the end", std::string("\x01" "a\xA4\x03" "1\x03\x04"), "a\xA4", "1", 0, 0},
        {"huge mode saturates", "\x01" "a\x03" "1\x03\x03\x03\x03\x03" "0\x03" "0\x03\x03" "0\x03"
                                "99999999999999\x03\x04", "a", "1", 0, 99999999},
    };
    // Traced: 40 n are cut to 30; after a, the run of A4 bytes is cut to 29 bytes in all, so the
    // pair that would cross byte 30 is dropped whole; a count of 99 with one item 005 decodes as
    // 1; a lead byte alone before a field end is kept; comm mode 99999999999999 stops at 99999999;
    // a record cut after the name leaves the fax empty.
    for (const Case& c : cases) {
        RecipientEntry e = DefaultEntry();
        AccountDetails d = EmptyDetails();
        Decode(c.record, &e, &d);
        EXPECT_STREQ(c.name, e.name) << c.what;
        EXPECT_STREQ(c.fax, e.faxNumber) << c.what;
        EXPECT_EQ(c.count, e.relayDestCount) << c.what;
        EXPECT_EQ(c.commMode, e.commMode) << c.what;
    }
}

TEST(MatchDBName, FoldsOnlyAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        bool match;
    } cases[] = {
        {"abc xyz", "ABC XYZ", true},
        {"ABC", "abc", true},
        {"\xA4" "a", "\xA4" "A", false},  // a trail byte is compared exactly
        {"\xA4" "a", "\xA4" "a", true},
        {"Amy", "Amy Lee", false},
        {"Amy Lee", "Amy", false},
        {"@", "`", false},
        {"", "", true},
    };
    // Only A-Z and a-z fold: @ and ` differ by the same bit as upper and lower case but stay
    // distinct, and the byte after a lead byte is compared as it is. Lengths must be equal, and
    // two empty names match.
    for (const Case& c : cases)
        EXPECT_EQ(c.match, MatchDBName(c.a, strlen(c.a), c.b, strlen(c.b))) << c.a << " / " << c.b;
}

TEST(SplitAccountKey, IndividualAndGroupForms) {
    char name[31], fax[31];
    size_t nameLength = 0, faxLength = 0;
    // The key is the name, a space, then the fax in angle brackets; the name may hold spaces, and
    // lengths come back without terminators: 12 and 7.
    ASSERT_TRUE(SplitAccountKey(u"Amy Lee Chen <02-1234>", name, &nameLength, fax, &faxLength));
    EXPECT_STREQ("Amy Lee Chen", name);
    EXPECT_STREQ("02-1234", fax);
    EXPECT_EQ(12u, nameLength);
    EXPECT_EQ(7u, faxLength);

    // A group key is the name in square brackets, turned into the Big5 bytes the file uses; the
    // fax outputs may be null.
    std::u16string groupKey = u"[" + U16("也x") + u"]";  // 也 is A4 5D
    ASSERT_TRUE(SplitAccountKey(groupKey.c_str(), name, &nameLength, nullptr, nullptr));
    EXPECT_STREQ("\xA4\x5Dx", name);

    // Keys that have neither form fail, as does a 31-unit name, which does not fit the 30 bytes
    // plus terminator of name.
    EXPECT_FALSE(SplitAccountKey(u"nobrackets", name, nullptr, fax, nullptr));
    EXPECT_FALSE(SplitAccountKey(u"[open", name, nullptr, nullptr, nullptr));
    std::u16string tooLong = std::u16string(31, u'n') + u" <1>";
    EXPECT_FALSE(SplitAccountKey(tooLong.c_str(), name, nullptr, fax, nullptr));
}

TEST(FormatAccountKey, IndividualGroupAndOther) {
    std::string r = IndividualRecord("Amy", "02") + GroupRecordBytes("Team", {{"Amy", "02"}});
    const unsigned char* p = reinterpret_cast<const unsigned char*>(r.data());
    const unsigned char* end = p + r.size();
    FaxWChar key[kAccountKeyUnits];
    // For an individual the result points past the name and fax: \x01, A, m, y, \x03, 0, 2 put it
    // at index 7.
    const unsigned char* after = FormatAccountKey(p, end, key);
    EXPECT_EQ(u"Amy <02>", std::u16string(key));
    EXPECT_EQ(7, after - p);  // the fax number's field end
    const unsigned char* group = p + IndividualRecord("Amy", "02").size();
    // For a group the key is the bare name and the result is the name's field end at index 5;
    // ListDBAccounts shows the same group as [Team].
    after = FormatAccountKey(group, end, key);
    EXPECT_EQ(u"Team", std::u16string(key));
    EXPECT_EQ(5, after - group);
    key[0] = u'z';
    // Given a position that is no record start, it returns that position and leaves key untouched.
    EXPECT_EQ(p + 1, FormatAccountKey(p + 1, end, key));
    EXPECT_EQ(u'z', key[0]);
}

TEST(FindDBRecord, ModesAndLastStart) {
    std::string group = GroupRecordBytes("Amy", {{"Amy", "02"}});
    std::string amy = IndividualRecord("amy", "02");
    std::string r = group + "zz" + amy;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(r.data());
    const unsigned char* last;
    int type = 0;

    // The group's member is not an individual account.
    EXPECT_EQ(p + group.size() + 3, FindDBRecord(p, r.size(), "AMY", "02", &type, &last));
    EXPECT_EQ(1, type);
    // With a name and no fax, the group named Amy, first in the range, is found with type 2; with
    // neither, the first record of any kind.
    EXPECT_EQ(p + 1, FindDBRecord(p, r.size(), "amy", nullptr, &type, &last));
    EXPECT_EQ(2, type);
    EXPECT_EQ(p + 1, FindDBRecord(p, r.size(), nullptr, nullptr, &type, &last));

    // Cut by the end of the range: the any mode points at the cut record,
    // the other modes at the last record start of the range.
    std::string cut = amy + group + amy.substr(0, 5);
    const unsigned char* c = reinterpret_cast<const unsigned char*>(cut.data());
    const unsigned char* after = c + amy.size() + group.size();
    // Here the range holds only the cut copy of amy: nothing is returned and last is its start.
    EXPECT_EQ(nullptr, FindDBRecord(after, cut.size() - (after - c), nullptr, nullptr, &type, &last));
    EXPECT_EQ(after, last);
    // A failed search reports in last the start of the final record, whether cut (after) or
    // complete (the group at c + amy.size()); an empty range leaves last null.
    EXPECT_EQ(nullptr, FindDBRecord(c, cut.size(), "nobody", "1", &type, &last));
    EXPECT_EQ(after, last);
    EXPECT_EQ(nullptr, FindDBRecord(c, amy.size() + group.size(), "x", nullptr, &type, &last));
    EXPECT_EQ(c + amy.size(), last);
    EXPECT_EQ(nullptr, FindDBRecord(c, 0, "x", nullptr, &type, &last));
    EXPECT_EQ(nullptr, last);
}

}  // namespace
