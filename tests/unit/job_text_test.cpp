/*
 * Tests for the job text that WriteJobAttributes produces from a FaxContext: a name summary line,
 * a number summary line, PJL "@FAEN=" attribute lines whose recipient part
 * FormatRecipientAttributes builds, and an optional "@DESE=" delay line. Job allocates a zeroed
 * context, applies the defaults, and appends recipients copied from ctx->defaultEntry. The tests
 * pin line lengths, cut rules, group order and encodings, and the largest text against
 * kJobTextMax. The helpers MapLettersToKeypad, ZeroPadLeft and CopyBounded are tested on their
 * own.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>

#include "job/fax_context.h"
#include "job/job_text.h"

namespace {

const std::string kPrefix = "@PJL SET JOBATTR=\"@FAEN=";
const std::string kSpeedDialLead = "\xB5\x75\xC1\x59\xBC\xB7\xB8\xB9\x23";  // 短縮撥號#
const std::string kNoName = "\xA6\x57\xBA\xD9\xA4\xA3\xA9\xFA";           // 名稱不明
const std::string kFirstNoName = "\xB2\xC4\xA4\x40\xAD\xD3" + kNoName;    // 第一個名稱不明
// The suffix is six lead bytes, the decimal count and two tail bytes, which makes 9 bytes for one
// digit and 10 for two.
std::string Others(int n) {                                               // 和其他%d人
    return "\xA9\x4D\xA8\xE4\xA5\x4C" + std::to_string(n) + "\xA4\x48";
}

struct Job {
    // calloc gives a context that is all zero bytes before ApplyContextDefaults fills it, and the
    // destructor frees it to match.
    FaxContext* ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
    Job(uint32_t flags = 0) { ApplyContextDefaults(ctx, nullptr, flags, nullptr); }
    ~Job() { free(ctx); }
    RecipientEntry& Add(const char* name, const char* number, uint32_t speedDial = 0) {
        RecipientEntry& e = ctx->recipients[ctx->recipientCount++];
        // Each recipient starts as a copy of the context's default entry; the name and number
        // passed in must fit their fields.
        e = ctx->defaultEntry;
        strcpy(e.name, name);
        strcpy(e.faxNumber, number);
        e.speedDial = speedDial;
        return e;
    }
    std::string Text() {
        // The buffer is pre-filled with 0x7f so a missing terminator or an embedded NUL shows up
        // in the two checks below.
        std::string out(kJobTextMax, '\x7f');
        int n = WriteJobAttributes(&out[0], ctx);
        EXPECT_EQ('\0', out[n]);
        EXPECT_EQ(strlen(out.c_str()), static_cast<size_t>(n));
        return out.substr(0, n);
    }
};

std::string Line(const RecipientEntry& e) {
    char out[512];
    // Returns only the recipient part that follows the "@FAEN=" prefix, using the length reported
    // rather than a terminator.
    int n = FormatRecipientAttributes(&e, out, sizeof out);
    return std::string(out, n);
}

TEST(JobText, SingleRecipient) {
    Job job;
    job.Add("ABC", "03-1234-5678");
    // A plain number is followed by the default groups {20}{30}, and the attribute line ends with
    // a closing quote.
    EXPECT_EQ("ABC\n03-1234-5678\n" + kPrefix + "03-1234-5678{20}{30}\"\n", job.Text());
}

TEST(JobText, LettersBecomeKeypadDigits) {
    Job job;
    job.Add("", "02-GOODFAX");
    // Only letters are mapped: G,O,O,D,F,A,X become 4,6,6,3,3,2,9, giving "02-4663329" on the
    // number line and in the attribute.
    EXPECT_EQ(kNoName + "\n02-4663329\n" + kPrefix + "02-4663329{20}{30}\"\n", job.Text());
    char out[64];
    MapLettersToKeypad("ABCDEFGHIJKLMNOPQRSTUVWXYZ abc*#\xA5\\", out);
    // Lower-case letters, spaces, '*', '#', the byte 0xA5 and the backslash all pass through
    // unchanged.
    EXPECT_STREQ("22233344455566677778889999 abc*#\xA5\\", out);
}

TEST(JobText, SpeedDialRecipient) {
    Job job;
    job.Add("", "012", 1);
    // A speed-dial recipient gets the speed-dial lead on the number line, and in the attribute its
    // number is quoted in single quotes with no groups.
    EXPECT_EQ(kNoName + "\n" + kSpeedDialLead + "012\n" + kPrefix + "'012'\"\n", job.Text());
}

TEST(JobText, SpeedDialCarriesNoGroups) {
    Job job;
    RecipientEntry& e = job.Add("A", "12*", 1);
    e.specialMode = '4';
    strcpy(e.mailboxId, "7");
    strcpy(e.fCode, "123");
    e.commMode = 1;
    // Relay, mailbox, F-code and line-mode settings are all ignored once speedDial is set.
    EXPECT_EQ("'12*'\"\n", Line(e));
}

TEST(JobText, SummaryOfSeveralRecipients) {
    Job job;
    job.Add("ABC", "0312345678");
    job.Add("X", "1");
    job.Add("Y", "2");
    std::string text = job.Text();
    // With several recipients, the name line is the first name plus the count of the others, and
    // the number line is the first number plus ",...".
    EXPECT_EQ(0u, text.find("ABC" + Others(2) + "\n0312345678,...\n"));
}

TEST(JobText, NumberLineCuts) {
    struct Case {
        size_t length;
        size_t kept;
        const char* tail;
    } cases[] = {{27, 27, ",..."}, {28, 27, "..."}, {29, 28, "..."}, {30, 28, "..."}, {1, 1, ",..."}};
    for (const Case& c : cases) {
        Job job;
        std::string number(c.length, '5');
        job.Add("N", number.c_str());
        job.Add("M", "1");
        std::string text = job.Text();
        std::string numberLine = text.substr(text.find('\n') + 1);
        numberLine = numberLine.substr(0, numberLine.find('\n'));
        // 27 digits plus ",..." make exactly 31 bytes. A 28-digit number would make 32, so the
        // comma goes and the number is cut: to 27 digits for 28, and to 28 for 29 or more.
        EXPECT_EQ(std::string(c.kept, '5') + c.tail, numberLine) << c.length;
        EXPECT_LE(numberLine.size(), 31u);
    }
}

TEST(JobText, NameLineCuts) {
    // The suffix is 9 bytes for 1..9 others and 10 bytes for 10..49.
    struct Case {
        size_t nameLength;
        int recipients;
        std::string expected;
    } cases[] = {
        {22, 2, std::string(22, 'n') + Others(1)},                  // 22 + 9 = 31 fits
        {23, 2, std::string(19, 'n') + "..." + Others(1)},          // cut at 28 - 9
        {21, 11, std::string(21, 'n') + Others(10)},                // 21 + 10 = 31 fits
        {22, 11, std::string(18, 'n') + "..." + Others(10)},        // cut at 28 - 10
        {30, 50, std::string(18, 'n') + "..." + Others(49)},
    };
    for (const Case& c : cases) {
        Job job;
        std::string name(c.nameLength, 'n');
        for (int i = 0; i < c.recipients; ++i) job.Add(i == 0 ? name.c_str() : "o", "1");
        std::string text = job.Text();
        EXPECT_EQ(c.expected, text.substr(0, text.find('\n'))) << c.nameLength << "/" << c.recipients;
        // In every case the name line comes out exactly 31 bytes long.
        EXPECT_EQ(31u, text.find('\n')) << c.nameLength;
    }
}

TEST(JobText, UnnamedFirstOfSeveral) {
    Job job;
    job.Add("", "1");
    job.Add("B", "2");
    std::string text = job.Text();
    EXPECT_EQ(kFirstNoName + Others(1), text.substr(0, text.find('\n')));  // 14 + 9 = 23 bytes
}

TEST(JobText, ZeroRecipients) {
    Job job;
    // With no recipients there is only the no-name text and an empty number line, and no attribute
    // lines follow.
    EXPECT_EQ(kNoName + "\n\n", job.Text());
}

TEST(JobText, RecipientGroups) {
    struct Case {
        const char* what;
        void (*set)(RecipientEntry&);
        std::string value;
    } cases[] = {
        {"relay", [](RecipientEntry& e) {
             e.specialMode = '1';
             strcpy(e.relayStationId, "5");
             e.relayPrint = '1';
             e.relayDestCount = 2;
             memcpy(e.relayDests, "0050#3", 6);
         }, "1{100051000500#3}{20}{30}\"\n"},
        {"relay fields ignored without relay mode", [](RecipientEntry& e) {
             e.specialMode = '0';
             strcpy(e.relayStationId, "5");
             e.relayDestCount = 2;
             strcpy(e.mailboxId, "7");
         }, "1{20}{30}\"\n"},
        {"mailbox", [](RecipientEntry& e) {
             e.specialMode = '4';
             strcpy(e.mailboxId, "7");
         }, "1{20}{30}{40007}\"\n"},
        {"mailbox 200 with password", [](RecipientEntry& e) {
             e.specialMode = '4';
             strcpy(e.mailboxId, "200");
             strcpy(e.mailboxPassword, "1234");
         }, "1{20}{30}{40200emR1bA==}\"\n"},
        {"empty mailbox id: no group", [](RecipientEntry& e) {
             e.specialMode = '4';
             strcpy(e.mailboxPassword, "1234");
         }, "1{20}{30}\"\n"},
        {"international", [](RecipientEntry& e) { e.commMode = 1; }, "1{20}{32}\"\n"},
        {"G4", [](RecipientEntry& e) { e.commMode = 2; }, "1{20}{34}\"\n"},
        {"F-code and password", [](RecipientEntry& e) {
             strcpy(e.fCode, "12 #*");
             strcpy(e.fCodePassword, "1234");
         }, "1{20}{30}{512 #*}{6emR1bA==}\"\n"},
        {"relay station 12, no destinations", [](RecipientEntry& e) {
             e.specialMode = '1';
             strcpy(e.relayStationId, "12");
             e.relayPrint = '0';
         }, "1{100120}{20}{30}\"\n"},
    };
    for (const Case& c : cases) {
        Job job;
        RecipientEntry& e = job.Add("A", "1");
        c.set(e);
        // Groups come in the order relay {1}, {20}, line mode {3x}, mailbox {4}, F-code {5},
        // password {6}. In the relay case, station "5" pads to "0005", then the print flag '1',
        // then the codes "005" and "0#3" each pad to four: "0005", "00#3". Mailbox "200" pads to
        // "0200" before its encoded password.
        EXPECT_EQ(c.value, Line(e)) << c.what;
    }
}

TEST(JobText, G4OnlyWhenAllowed) {
    for (uint32_t flags : {0u, 1u}) {
        Job job(flags);
        job.Add("A", "1").commMode = 2;
        std::string text = job.Text();
        // Line mode 2 becomes {34} only when the context flags allow it; otherwise it falls back
        // to {30}.
        EXPECT_NE(std::string::npos, text.find(flags ? "{34}" : "{30}")) << flags;
    }
}

TEST(JobText, DelayLine) {
    struct Case {
        int hour, minute;
        const char* time;
    } cases[] = {{9, 5, "09:05"}, {0, 0, "00:00"}, {23, 59, "23:59"}, {12, 30, "12:30"}};
    for (const Case& c : cases) {
        Job job;
        job.Add("A", "1");
        job.ctx->delayedSend = 1;
        job.ctx->delayHour = c.hour;
        job.ctx->delayMinute = c.minute;
        std::string text = job.Text();
        std::string last = "@PJL SET JOBATTR=\"@DESE=" + std::string(c.time) + "\"\n";
        EXPECT_EQ(last, text.substr(text.size() - last.size())) << c.time;
    }
}

TEST(JobText, ConfiguredPasswordKeyIsUsed) {
    Job job;
    RecipientEntry& e = job.Add("A", "1");
    strcpy(e.fCodePassword, "foobar");
    // The key is changed after defaults were applied, so the expected group shows the encoding
    // reads the key held in the context.
    memset(job.ctx->passwordKey, 0, 4);
    EXPECT_NE(std::string::npos, job.Text().find("{6Zm9vYmFy}"));
}

// Every field at its limit, 50 recipients, the delay line: the longest text.
TEST(JobText, LongestBlockFitsTheDriversBuffer) {
    // Relay and mailbox are separate special modes, so each is tried in turn; the relay form is
    // the longer of the two.
    for (char mode : {'1', '4'}) {
        Job job(3);
        for (int i = 0; i < kMaxRecipients; ++i) {
            RecipientEntry& e = job.Add(std::string(30, '\xA4').c_str(), std::string(30, '9').c_str());
            e.specialMode = mode;
            strcpy(e.relayStationId, "99");
            e.relayPrint = '1';
            e.relayDestCount = kMaxRelayDests;
            memset(e.relayDests, '*', sizeof e.relayDests);
            strcpy(e.mailboxId, "200");
            strcpy(e.mailboxPassword, "9999");
            e.commMode = 2;
            memset(e.fCode, '#', 20);
            memset(e.fCodePassword, '9', 20);
        }
        job.ctx->delayedSend = 1;
        job.ctx->delayHour = 23;
        job.ctx->delayMinute = 59;
        std::string text = job.Text();
        EXPECT_LE(text.size() + 1, size_t(kJobTextMax)) << mode;
        // With relay mode the text takes all of kJobTextMax except the one byte for the
        // terminator.
        if (mode == '1') EXPECT_EQ(size_t(kJobTextMax - 1), text.size());  // exactly the stated maximum
    }
}

// Fields that lack their terminator (an exchange file from outside) are
// read only up to their own width.
TEST(JobText, UnterminatedFieldsStayWithinTheirWidth) {
    Job job;
    RecipientEntry& e = job.Add("A", "1");
    memset(e.faxNumber, '7', sizeof e.faxNumber);
    // reserved1 is written so that any read past faxNumber's width would let an '8' into the line.
    e.reserved1[0] = '8';
    e.specialMode = '1';
    memset(e.relayStationId, '3', sizeof e.relayStationId);
    e.relayPrint = '1';
    e.relayDestCount = 1000;  // only 20 codes exist
    memset(e.relayDests, '5', sizeof e.relayDests);
    memset(e.fCode, '1', sizeof e.fCode);
    memset(e.fCodePassword, '2', sizeof e.fCodePassword);
    std::string line = Line(e);
    // The number is taken at its full width of 30, and the station is read only within its own
    // field before being padded to four.
    EXPECT_EQ(0u, line.find(std::string(30, '7') + "{1" + "0333" + "1"));
    EXPECT_NE(std::string::npos, line.find("{5" + std::string(20, '1') + "}"));
    EXPECT_EQ(std::string::npos, line.find('8'));
    size_t relayStart = line.find("{1");
    size_t relayEnd = line.find('}', relayStart);
    // 2 bytes for "{1", 4 for the station, 1 for the print flag, and 20 codes of 4 bytes each: the
    // count of 1000 is held to 20.
    EXPECT_EQ(2u + 4u + 1u + 20u * 4u, relayEnd - relayStart);
}

TEST(TextHelpers, ZeroPadLeftAndCopyBounded) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"7", "0007"}, {"12", "0012"}, {"", "0000"}, {"1234", "1234"}, {"12345", "12345"}};
    for (const Case& c : cases) {
        char buf[8];
        strcpy(buf, c.in);
        ZeroPadLeft(buf, strlen(buf), 4);
        // Shorter values get zeros on the left, up to width 4, in place; a value already 4 or more
        // long is left as it is.
        EXPECT_STREQ(c.out, buf) << c.in;
    }
    char dst[6];
    memset(dst, 'x', sizeof dst);
    CopyBounded(dst, "abcdefgh", 5);
    // At most n-1 bytes are copied before the terminator, and the byte at index n is never
    // touched.
    EXPECT_STREQ("abcd", dst);
    EXPECT_EQ('x', dst[5]);
    CopyBounded(dst, "ab", 5);
    // A shorter source gets zeros written after it up to n bytes.
    EXPECT_EQ(0, memcmp("ab\0\0\0", dst, 5));
    dst[0] = 'q';
    CopyBounded(dst, "ab", 0);
    // With n of 0 nothing is written at all, not even a terminator.
    EXPECT_EQ('q', dst[0]);
}

}  // namespace
