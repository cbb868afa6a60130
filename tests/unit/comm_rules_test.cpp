// The OK check of the transmission settings and the relay destination forms.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "recipients/comm_rules.h"

namespace {

// Widens byte for byte, which holds only for 7-bit input.
std::u16string U(const char* ascii) { return std::u16string(ascii, ascii + strlen(ascii)); }

// The whole field is cleared before the copy, so the text ends with a NUL whenever it is shorter
// than N. The terminator cases below use memcpy instead.
template <size_t N>
void Put(char (&field)[N], const char* text) {
    memset(field, 0, N);
    memcpy(field, text, strlen(text));  // callers keep within the field
}

// A zeroed entry with only the special mode set, so fields a case does not write stay empty
// strings.
RecipientEntry Entry(char special) {
    RecipientEntry e;
    memset(&e, 0, sizeof e);
    e.specialMode = special;
    return e;
}

// Mailbox ids are digits only and must lie between 1 and 200 once leading zeros are ignored.
// Empty, zero, 201, a letter or a blank is refused.
TEST(CommRules, MailboxIdRange) {
    struct Case { const char* id; bool ok; } cases[] = {
        {"", false}, {"0", false}, {"000", false}, {"1", true}, {"001", true},
        {"200", true}, {"201", false}, {"999", false}, {"1a", false}, {" 5", false},
    };
    for (const Case& c : cases) {
        RecipientEntry e = Entry(kSpecialMailbox);
        Put(e.mailboxId, c.id);
        EXPECT_EQ(c.ok, IsValidMailboxId(e.mailboxId)) << c.id;
    }
    // A field without its terminator (a damaged exchange file) is taken whole
    // and not read past its end: the password's digit after it would make 1005.
    RecipientEntry e = Entry(kSpecialMailbox);
    memcpy(e.mailboxId, "0100", 4);
    memcpy(e.mailboxPassword, "5", 2);
    EXPECT_TRUE(IsValidMailboxId(e.mailboxId));
}

// A password is either empty or exactly four digits; zeros are allowed.
TEST(CommRules, MailboxPasswordIsEmptyOrFourDigits) {
    struct Case { const char* password; bool ok; } cases[] = {
        {"", true}, {"1", false}, {"12", false}, {"123", false}, {"1234", true},
        {"0000", true}, {"12345", false}, {"123456", false}, {"12a4", false}, {"12 4", false},
    };
    for (const Case& c : cases) {
        RecipientEntry e = Entry(kSpecialMailbox);
        Put(e.mailboxPassword, c.password);
        EXPECT_EQ(c.ok, IsValidMailboxPassword(e.mailboxPassword)) << c.password;
    }
}

// Relay stations are 1 to 99 with leading zeros allowed. 0 and any non-digit such as '*' are
// refused.
TEST(CommRules, RelayStationRange) {
    struct Case { const char* id; bool ok; } cases[] = {
        {"", false}, {"0", false}, {"00", false}, {"1", true}, {"01", true}, {"99", true}, {"9*", false},
    };
    for (const Case& c : cases) {
        RecipientEntry e = Entry(kSpecialRelay);
        Put(e.relayStationId, c.id);
        EXPECT_EQ(c.ok, IsValidRelayStation(e.relayStationId)) << c.id;
    }
    // No terminator: the field alone is 99; with the relayPrint '1' after it, 991.
    RecipientEntry e = Entry(kSpecialRelay);
    memcpy(e.relayStationId, "099", 3);
    e.relayPrint = '1';
    EXPECT_TRUE(IsValidRelayStation(e.relayStationId));
}

// Only the fields of the mode in specialMode are checked. kSpecialNone or NUL ignores everything,
// the mailbox mode checks the id before the password, and the relay mode checks the station before
// the destination count, which must be above zero.
TEST(CommRules, CheckLooksOnlyAtTheCurrentSpecialMode) {
    struct Case {
        char special;
        const char* mailboxId;
        const char* mailboxPassword;
        const char* station;
        int destCount;
        CommCheck expected;
    } cases[] = {
        {kSpecialNone, "", "1", "", 0, kCommOk},
        {'\0', "0", "", "0", 0, kCommOk},
        {kSpecialMailbox, "200", "", "", 0, kCommOk},
        {kSpecialMailbox, "5", "4321", "", 0, kCommOk},
        {kSpecialMailbox, "201", "12", "", 0, kCommBadMailboxId},  // the id is reported first
        {kSpecialMailbox, "5", "123", "", 0, kCommBadMailboxPassword},
        {kSpecialMailbox, "5", "", "0", 0, kCommOk},  // relay fields do not matter here
        {kSpecialRelay, "0", "1", "99", 1, kCommOk},
        {kSpecialRelay, "", "", "00", 0, kCommBadRelayStation},  // the station is reported first
        {kSpecialRelay, "", "", "7", 0, kCommNoRelayDests},
        {kSpecialRelay, "", "", "7", -3, kCommNoRelayDests},
        {kSpecialRelay, "", "", "7", 20, kCommOk},
    };
    for (const Case& c : cases) {
        RecipientEntry e = Entry(c.special);
        Put(e.mailboxId, c.mailboxId);
        Put(e.mailboxPassword, c.mailboxPassword);
        Put(e.relayStationId, c.station);
        e.relayDestCount = c.destCount;
        EXPECT_EQ(c.expected, CheckTransmissionEntry(e))
            << "mode " << c.special << " box " << c.mailboxId << " pw " << c.mailboxPassword << " station "
            << c.station << " dests " << c.destCount;
    }
}

// Destinations are stored as three characters. Numbers 1 to 99 and the '*' or '**' speed-dial
// forms are zero-padded on the left, so "5" gives "005" and "7*" gives "07*". With group send only
// one digit from 1 to 9 is allowed, stored as 0#d, and a typed leading zero is dropped, so "05"
// gives "0#5".
TEST(CommRules, DestinationForms) {
    struct Case {
        const char* typed;
        bool groupSend;
        DestForm form;
        const char* stored;
    } cases[] = {
        {"5", false, kDestOk, "005"},
        {"42", false, kDestOk, "042"},
        {"99", false, kDestOk, "099"},
        {"01", false, kDestOk, "001"},
        {"*", false, kDestOk, "00*"},
        {"**", false, kDestOk, "0**"},
        {"7*", false, kDestOk, "07*"},
        {"0*", false, kDestOk, "00*"},
        {"", false, kDestEmpty, ""},
        {"0", false, kDestBadNumber, ""},
        {"00", false, kDestBadNumber, ""},
        {"100", false, kDestBadNumber, ""},
        {"5#", false, kDestBadNumber, ""},
        {"*5", false, kDestBadSpeedDial, ""},
        {"***", false, kDestBadSpeedDial, ""},
        {"3", true, kDestOk, "0#3"},
        {"9", true, kDestOk, "0#9"},
        {"05", true, kDestOk, "0#5"},  // typed before group send was chosen
        {"", true, kDestEmpty, ""},
        {"0", true, kDestBadGroup, ""},
        {"10", true, kDestBadGroup, ""},
        {"42", true, kDestBadGroup, ""},
        {"*", true, kDestBadGroup, ""},
        {"5*", true, kDestBadGroup, ""},
    };
    for (const Case& c : cases) {
        char out[kRelayDestLength + 1];
        // The 'x' fill makes a missing terminator show in the string compare. out is compared only
        // for kDestOk.
        memset(out, 'x', sizeof out);
        std::u16string typed = U(c.typed);
        EXPECT_EQ(c.form, NormalizeDestination(typed.c_str(), c.groupSend, out))
            << c.typed << (c.groupSend ? " (group)" : "");
        if (c.form == kDestOk) EXPECT_STREQ(c.stored, out) << c.typed;
    }
}

// Whatever relayDestCount holds, the usable count must be non-negative and its codes must fit
// inside relayDests. Counts from 0 to 20 come back unchanged.
TEST(CommRules, UsableRelayDestCountStaysWithinTheCodes) {
    RecipientEntry e = Entry(kSpecialRelay);
    for (int32_t count : {-1, 0, 7, 20, 21, 1000}) {
        e.relayDestCount = count;
        int usable = UsableRelayDestCount(e);
        EXPECT_GE(usable, 0);
        EXPECT_LE(usable * kRelayDestLength, static_cast<int>(sizeof e.relayDests)) << count;
        if (count >= 0 && count <= 20) EXPECT_EQ(count, usable);
    }
}

// Every byte is 'z', so no field has a terminator. Control bytes and out-of-range values are then
// planted to see what BringEntryIntoRange keeps.
TEST(CommRules, EntryFromOutsideIsBroughtIntoRange) {
    RecipientEntry e;
    memset(&e, 'z', sizeof e);  // no terminator in any field
    memcpy(e.name, "A\x01" "B\x04", 4);
    memcpy(e.faxNumber, "12\x03" "3", 4);
    Put(e.mailboxId, "1a");
    Put(e.mailboxPassword, "1234");
    Put(e.relayStationId, "7");
    memcpy(e.fCode, "1#\x02 *x", 6);
    e.fCode[6] = '\0';
    e.specialMode = 'x';
    e.relayPrint = 'y';
    e.speedDial = 7;
    e.commMode = 9;  // the caller's mode list decides
    e.relayDestCount = 4;
    memcpy(e.relayDests, "005" "0\0" "7" "07*" "0#3", 12);
    BringEntryIntoRange(&e);
    // Bytes 0x01, 0x03 and 0x04 are removed and the rest closes up. The 'z' filler counts as
    // ordinary text and stays, leaving "AB" plus 26 'z' and "123" plus 26 'z'.
    EXPECT_EQ(std::string("AB") + std::string(26, 'z'), e.name);
    EXPECT_EQ(std::string("123") + std::string(26, 'z'), e.faxNumber);
    // A mailbox id with a non-digit is cleared, while the valid password and station are kept.
    EXPECT_STREQ("", e.mailboxId);
    EXPECT_STREQ("1234", e.mailboxPassword);
    EXPECT_STREQ("7", e.relayStationId);
    // The 0x02 and the 'x' are dropped, leaving 1, #, blank and *.
    EXPECT_STREQ("1# *", e.fCode);
    EXPECT_EQ(0u, strlen(e.fCodePassword));  // 'z' is no F-code character
    // Unknown special-mode and relay-print bytes fall back to kSpecialNone and '0'. speedDial 7
    // becomes 0, while commMode 9 is kept.
    EXPECT_EQ(kSpecialNone, e.specialMode);
    EXPECT_EQ('0', e.relayPrint);
    EXPECT_EQ(0u, e.speedDial);
    EXPECT_EQ(9, e.commMode);
    // The second of the four codes, 0 NUL 7, is dropped and the others close up to 005, 07* and
    // 0#3. The bytes after them and reserved2 come back zeroed.
    ASSERT_EQ(3, e.relayDestCount);  // the code holding a NUL is dropped
    EXPECT_EQ(std::string("00507*0#3"), std::string(e.relayDests, 9));
    EXPECT_EQ(std::string(51, '\0'), std::string(e.relayDests + 9, 51));
    EXPECT_EQ(std::string(40, '\0'), std::string(e.reserved2, 40));

    // What is in range stays as it is.
    RecipientEntry good;
    memset(&good, 0, sizeof good);
    Put(good.name, "王");
    good.specialMode = kSpecialRelay;
    good.relayPrint = '1';
    good.speedDial = 1;
    good.relayDestCount = 25;
    memset(good.relayDests, '1', sizeof good.relayDests);
    // An entry already in range comes back byte for byte equal, except that relayDestCount 25 is
    // capped at 20. The relayDests field holds 60 bytes of three-character codes, which makes 20.
    RecipientEntry copy = good;
    BringEntryIntoRange(&copy);
    good.relayDestCount = 20;
    EXPECT_EQ(0, memcmp(&good, &copy, sizeof good));
}

}  // namespace
