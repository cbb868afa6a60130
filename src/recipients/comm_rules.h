// Rules of the transmission settings of one recipient: the check made on
// OK and the forms of a relay destination. Pure functions over the
// RecipientEntry fields; the dialog maps the results to its messages.
#ifndef FAX_COMM_RULES_H
#define FAX_COMM_RULES_H

#include <stddef.h>
#include <stdint.h>
#include "fax_records.h"

// RecipientEntry::specialMode.
enum : char {
    kSpecialNone = '0',
    kSpecialRelay = '1',
    kSpecialMailbox = '4',
};

enum { kRelayDestLength = 3 };  // every stored destination code

// Value of a digits-only text field of size bytes (read up to its NUL or
// its end), or -1 when the field is empty or holds anything but digits.
int ReadDigitsField(const char* field, size_t size);

bool IsValidMailboxId(const char (&field)[4]);          // 1..200
bool IsValidMailboxPassword(const char (&field)[7]);    // empty or exactly 4 digits
bool IsValidRelayStation(const char (&field)[3]);       // 1..99

// What stands in the way of closing the dialog with OK.
enum CommCheck {
    kCommOk,
    kCommBadMailboxId,
    kCommBadMailboxPassword,
    kCommBadRelayStation,
    kCommNoRelayDests,
};

// Checks only the fields of the entry's current special transmission.
CommCheck CheckTransmissionEntry(const RecipientEntry& entry);

// A destination as typed, checked and turned into its stored form.
enum DestForm {
    kDestOk,
    kDestEmpty,
    kDestBadGroup,      // group send: only 1..9
    kDestBadSpeedDial,  // '*' followed by anything but '*'
    kDestBadNumber,     // not 1..99, nor a digit followed by '*'
};

// typed: the destination field's text (NUL-terminated). On kDestOk, out
// holds the 3-character code and a NUL: 5 -> "005", * -> "00*",
// ** -> "0**", 7* -> "07*"; with group send 3 -> "0#3".
DestForm NormalizeDestination(const FaxWChar* typed, bool groupSend, char (&out)[kRelayDestLength + 1]);

// relayDestCount as far as it can be trusted: 0..20.
int UsableRelayDestCount(const RecipientEntry& entry);

// Brings an entry that came from outside the dialogs (a stored account, an
// exchange file) into the range the dialogs and the job text know: every
// text terminated within its field and free of the frame bytes 0x01-0x04,
// mailbox and relay station fields digits only (else empty), F-codes of
// their alphabet, an unknown special mode as none, relayPrint '0' or '1',
// speedDial 0 or 1, and only whole relay destination codes of '0'-'9', '*'
// and '#' (relayDestCount 0..20). Reserved bytes are zeroed. commMode is
// left to the caller, whose mode list decides what is in range.
void BringEntryIntoRange(RecipientEntry* entry);

#endif  // FAX_COMM_RULES_H
