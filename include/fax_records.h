// Records shared with the fax printer driver and the import program.
// Byte layouts are fixed: the driver is a 32-bit program and the import
// program writes RecipientEntry records into its exchange file.
#ifndef FAX_RECORDS_H
#define FAX_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
typedef wchar_t FaxWChar;   // UTF-16 unit
#else
typedef char16_t FaxWChar;  // UTF-16 unit in the portable build
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kMaxRecipients = 50,
    kMaxRelayDests = 20,
    kRecipientEntrySize = 236,
};

// One recipient with its transmission options; 8-bit text is in the ANSI
// code page (950) and always NUL-terminated.
typedef struct RecipientEntry {
    char name[31];            // at most 30 bytes
    char faxNumber[31];       // number, or the 3-digit speed-dial code
    char reserved1[2];
    int32_t commMode;         // 0 G3 auto, 1 international, 2 G4 auto
    char specialMode;         // '0' none, '1' relay broadcast, '4' mailbox
    char mailboxId[4];        // 1..200
    char mailboxPassword[7];  // empty or 4 digits
    char relayStationId[3];   // 1..99
    char relayPrint;          // '1' the relay station prints too
    int32_t relayDestCount;   // 0..20
    char relayDests[60];      // 20 codes of 3 characters, no terminators
    char reserved2[40];
    uint32_t speedDial;       // 1: faxNumber holds a speed-dial code
    char fCode[21];
    char fCodePassword[21];
    char reserved3[2];
} RecipientEntry;

// The caller-owned record of StartDocFaxEx. Each text pointer is a
// GlobalAlloc(GMEM_ZEROINIT) block of kCoverTextBlockSize bytes of UTF-16
// text, lines separated by LF; FreeAllocatedMemory_Fax releases them.
typedef struct FaxCoverText {
    uint32_t printCover;
    uint8_t paperSize;         // 0 A4, 1 8.5 x 11 inch
    uint8_t recipientDisplay;  // 0 none, 1 all recipients, 2 custom text
    uint8_t showSender;
    uint8_t reserved;
    FaxWChar* recipientsText;
    FaxWChar* customRecipientText;
    FaxWChar* noteText;
    FaxWChar* senderNameText;
    FaxWChar* senderCompanyText;
    FaxWChar* senderFaxText;
    FaxWChar* senderTelText;
    FaxWChar* senderEmailText;
} FaxCoverText;

enum { kCoverTextBlockSize = 5251 };

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(RecipientEntry) == 236, "RecipientEntry is 236 bytes");
static_assert(offsetof(RecipientEntry, name) == 0, "name");
static_assert(offsetof(RecipientEntry, faxNumber) == 31, "faxNumber");
static_assert(offsetof(RecipientEntry, reserved1) == 62, "reserved1");
static_assert(offsetof(RecipientEntry, commMode) == 64, "commMode");
static_assert(offsetof(RecipientEntry, specialMode) == 68, "specialMode");
static_assert(offsetof(RecipientEntry, mailboxId) == 69, "mailboxId");
static_assert(offsetof(RecipientEntry, mailboxPassword) == 73, "mailboxPassword");
static_assert(offsetof(RecipientEntry, relayStationId) == 80, "relayStationId");
static_assert(offsetof(RecipientEntry, relayPrint) == 83, "relayPrint");
static_assert(offsetof(RecipientEntry, relayDestCount) == 84, "relayDestCount");
static_assert(offsetof(RecipientEntry, relayDests) == 88, "relayDests");
static_assert(offsetof(RecipientEntry, reserved2) == 148, "reserved2");
static_assert(offsetof(RecipientEntry, speedDial) == 188, "speedDial");
static_assert(offsetof(RecipientEntry, fCode) == 192, "fCode");
static_assert(offsetof(RecipientEntry, fCodePassword) == 213, "fCodePassword");
static_assert(offsetof(RecipientEntry, reserved3) == 234, "reserved3");

static_assert(offsetof(FaxCoverText, printCover) == 0, "printCover");
static_assert(offsetof(FaxCoverText, paperSize) == 4, "paperSize");
static_assert(offsetof(FaxCoverText, recipientDisplay) == 5, "recipientDisplay");
static_assert(offsetof(FaxCoverText, showSender) == 6, "showSender");
static_assert(offsetof(FaxCoverText, reserved) == 7, "reserved");
#define FAX_PTR_OFFSET(i) (8 + (i) * sizeof(void*))
static_assert(offsetof(FaxCoverText, recipientsText) == FAX_PTR_OFFSET(0), "recipientsText");
static_assert(offsetof(FaxCoverText, customRecipientText) == FAX_PTR_OFFSET(1), "customRecipientText");
static_assert(offsetof(FaxCoverText, noteText) == FAX_PTR_OFFSET(2), "noteText");
static_assert(offsetof(FaxCoverText, senderNameText) == FAX_PTR_OFFSET(3), "senderNameText");
static_assert(offsetof(FaxCoverText, senderCompanyText) == FAX_PTR_OFFSET(4), "senderCompanyText");
static_assert(offsetof(FaxCoverText, senderFaxText) == FAX_PTR_OFFSET(5), "senderFaxText");
static_assert(offsetof(FaxCoverText, senderTelText) == FAX_PTR_OFFSET(6), "senderTelText");
static_assert(offsetof(FaxCoverText, senderEmailText) == FAX_PTR_OFFSET(7), "senderEmailText");
static_assert(sizeof(FaxCoverText) == FAX_PTR_OFFSET(8), "FaxCoverText size");
#undef FAX_PTR_OFFSET
#if defined(_WIN32) && !defined(_WIN64)
// The driver's own layout: 4-byte pointers, 40 bytes in all.
static_assert(sizeof(FaxCoverText) == 40, "FaxCoverText is 40 bytes for the 32-bit driver");
static_assert(offsetof(FaxCoverText, recipientsText) == 8 &&
              offsetof(FaxCoverText, customRecipientText) == 12 &&
              offsetof(FaxCoverText, noteText) == 16 &&
              offsetof(FaxCoverText, senderNameText) == 20 &&
              offsetof(FaxCoverText, senderCompanyText) == 24 &&
              offsetof(FaxCoverText, senderFaxText) == 28 &&
              offsetof(FaxCoverText, senderTelText) == 32 &&
              offsetof(FaxCoverText, senderEmailText) == 36,
              "FaxCoverText pointer offsets for the 32-bit driver");
#endif
#endif  // __cplusplus

#endif  // FAX_RECORDS_H
