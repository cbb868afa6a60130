// The phonebook file format (.OFD) and its codec: record search, record
// encoding and decoding, and the account keys the dialogs name accounts by.
//
// A phonebook is the 34-byte magic, a line feed, then records framed by
// control bytes: 0x01 starts an individual account, 0x02 a group account,
// 0x03 ends every field and 0x04 ends every record. Text is code page 950
// and never contains the bytes 0x01 to 0x04.
//
// Nothing here touches a file. Text conversions go through the store's
// SysIO (DBStoreIO()).
#ifndef FAX_DB_FORMAT_H
#define FAX_DB_FORMAT_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fax_records.h"
#include "phonebook_store/account_records.h"

class SysIO;

enum : unsigned char {
    kIndividualStart = 0x01,
    kGroupStart = 0x02,
    kFieldEnd = 0x03,
    kRecordEnd = 0x04,
};

enum {
    kMagicLength = 34,
    kHeaderLength = 35,          // magic and a line feed: an empty phonebook
    kAccountKeyUnits = 64,       // UTF-16 key text with its terminator
    kKeyAnsiBytes = 64,          // code-page key text with its terminator
    kNameBytes = 30,             // name, fax number, group name
    kMaxIndividualRecord = 704,  // room for the longest encoded individual
    kGroupHeaderBytes = 33,      // 0x02, name, 0x03, ..., 0x04
    kGroupMemberBytes = 62,      // name, 0x03, fax number, 0x03
};

extern const char kMagicCurrent[];  // "KESTRIVANE_OSKA_FAX_DATA_FILE_2000"
extern const char kMagicOldest[];   // "..._0000"
extern const char kMagicOlder[];    // "..._1000"

// The module-wide SysIO of the phonebook code (default SystemIO()); tests
// put a fault-injecting one in place. Returns the previous one.
SysIO& DBStoreIO();
SysIO* SetDBStoreIO(SysIO* io);

// Whether the byte is the lead byte of a two-byte character.
inline bool IsLeadByte(unsigned char c) { return c >= 0x80; }

// Name matching: equal bytes, ASCII letters of the first text also match
// the other case, two-byte characters exactly; both must end together.
bool MatchDBName(const char* a, size_t aLength, const char* b, size_t bLength);

// Finds the next record in [data, data + length). With fax: individual
// accounts with that name and fax number; else with name: groups of that
// name; else any record. Returns the position just after the record's type
// byte (and the type in *recordType when given), or null. *lastStart is
// set as the chunked readers need it: in the any mode the start of a
// record cut by the end of the range, else the last 0x01 or 0x02 of the
// range after a failed search; null when there is none.
const unsigned char* FindDBRecord(const unsigned char* data, size_t length, const char* name,
                                  const char* fax, int* recordType,
                                  const unsigned char** lastStart);

// Decodes the individual record whose type byte lies just before pos. The
// record ends at its 0x04 or at end, whichever comes first; fields longer
// than their widths are cut at the width (never inside a character).
// Returns the position of the record end (or end).
const unsigned char* DecodeDBInfo(const unsigned char* pos, const unsigned char* end,
                                  RecipientEntry* entry, AccountDetails* details);

// Encodes an individual record into out (kMaxIndividualRecord bytes).
// Texts are cut to their widths and the frame bytes 0x01-0x04 are left out
// of them, so that no entry can break the file. Returns the length.
size_t EncodeDBInfo(const RecipientEntry* entry, const AccountDetails* details, unsigned char* out);

// A member of a group record: code-page name and fax number.
struct DBGroupMember {
    const char* name;
    size_t nameLength;
    const char* fax;
    size_t faxLength;
};

// The bytes a group record of count members may take.
inline size_t DBGroupRecordCap(size_t count) { return kGroupHeaderBytes + kGroupMemberBytes * count; }

// Encodes a group record into out (DBGroupRecordCap(count) bytes): 0x02,
// the name, 0x03, each member's name and fax number each followed by 0x03,
// 0x04. Texts are cut to 30 bytes (never inside a character) and the frame
// bytes are left out of them, as for an individual. Returns the length.
size_t EncodeDBGroup(const char* name, size_t nameLength, const DBGroupMember* members, size_t count,
                     unsigned char* out);

// A strict look at one record (type byte to record end, as a scan gives
// it): what the writers never produce. Empty when the record is sound,
// else what is wrong (UTF-8). An individual may end after its memo field
// (as converted from an older file) or after its mailbox password.
std::string CheckDBRecord(const unsigned char* record, size_t length);

// Splits a key. With fax: the individual form "name <fax>"; without: the
// group form "[name]". Outputs hold 31 bytes each, terminated. False when
// the key is not of the form or a part is longer than 30 bytes.
bool SplitAccountKey(const FaxWChar* key, char* name, size_t* nameLength, char* fax,
                     size_t* faxLength);

// The key text of the record whose type byte is at pos: "name <fax>" for an
// individual, the bare group name for a group (kAccountKeyUnits units).
// Returns the position of the field end after the last field read; pos
// unchanged (and out untouched) when pos is not at 0x01 or 0x02.
const unsigned char* FormatAccountKey(const unsigned char* pos, const unsigned char* end,
                                      FaxWChar* out);

// Builds "name <fax>" or "[name]" from code-page parts into out
// (kAccountKeyUnits units); false when it does not convert.
bool BuildIndividualKey(const char* name, size_t nameLength, const char* fax, size_t faxLength,
                        FaxWChar* out);
bool BuildGroupKey(const char* name, size_t nameLength, FaxWChar* out);

// Keys compared as a list box compares them: exactly, but without regard
// to letter case.
FaxWChar FoldKeyUnit(FaxWChar c);
bool SameKeyIgnoringCase(const FaxWChar* a, const FaxWChar* b);

// The field that starts at pos: it runs to its 0x03, or to a 0x04 or end
// when a damaged record has no field end. *next is after the 0x03 (or at
// the 0x04 / end).
size_t DBFieldLength(const unsigned char* pos, const unsigned char* end, const unsigned char** next);

// Copies up to cap - 1 bytes of text into out, never splitting a two-byte
// character, and terminates it. Returns the bytes copied.
size_t CopyDBText(const unsigned char* text, size_t length, char* out, size_t cap);

#endif
