/*
 * Checks and normalizes a recipient's transmission settings with pure functions over the
 * RecipientEntry fields. ReadDigitsField underlies the mailbox and relay-station checks that
 * CheckTransmissionEntry makes when OK is pressed. NormalizeDestination turns a typed relay
 * destination into its stored 3-character code. BringEntryIntoRange repairs an entry from outside
 * the dialogs field by field, so the dialog and the job text only ever see the forms these checks
 * expect.
 */
#include "comm_rules.h"

#include <string.h>

namespace {

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

// Counts units up to cap, so a text with no terminator within cap is read as cap units long.
size_t BoundedLength(const FaxWChar* text, size_t cap) {
    size_t n = 0;
    while (n < cap && text[n] != 0) ++n;
    return n;
}

}  // namespace

int ReadDigitsField(const char* field, size_t size) {
    // A field with no NUL within size is read over all of its size bytes.
    const void* end = memchr(field, '\0', size);
    size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
    // Nine digits at most keep the value below 1,000,000,000, so value * 10 cannot overflow int.
    // An empty field is -1, the same as one holding a non-digit.
    if (length == 0 || length > 9) return -1;
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(static_cast<unsigned char>(field[i]))) return -1;
        // For "042" the value goes 0, 4, 42.
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

bool IsValidMailboxId(const char (&field)[4]) {
    int value = ReadDigitsField(field, sizeof field);
    return value >= 1 && value <= 200;
}

bool IsValidMailboxPassword(const char (&field)[7]) {
    if (field[0] == '\0') return true;
    // The first NUL must fall at index 4, which means exactly four digits. A field of size 7 with
    // no NUL gives memchr null and fails.
    return ReadDigitsField(field, sizeof field) >= 0 && memchr(field, '\0', sizeof field) == field + 4;
}

bool IsValidRelayStation(const char (&field)[3]) {
    int value = ReadDigitsField(field, sizeof field);
    return value >= 1 && value <= 99;
}

CommCheck CheckTransmissionEntry(const RecipientEntry& entry) {
    // Only the fields of the chosen special mode are checked; those of the other mode may hold
    // anything.
    if (entry.specialMode == kSpecialMailbox) {
        if (!IsValidMailboxId(entry.mailboxId)) return kCommBadMailboxId;
        if (!IsValidMailboxPassword(entry.mailboxPassword)) return kCommBadMailboxPassword;
    } else if (entry.specialMode == kSpecialRelay) {
        if (!IsValidRelayStation(entry.relayStationId)) return kCommBadRelayStation;
        // With relay on, at least one usable destination is needed. A negative count counts as
        // none.
        if (UsableRelayDestCount(entry) < 1) return kCommNoRelayDests;
    }
    return kCommOk;
}

DestForm NormalizeDestination(const FaxWChar* typed, bool groupSend, char (&out)[kRelayDestLength + 1]) {
    out[0] = '\0';
    // Eight units are enough to tell a valid one- or two-character entry from a longer one.
    size_t length = BoundedLength(typed, 8);
    if (length == 0) return kDestEmpty;
    uint32_t first = static_cast<uint16_t>(typed[0]);
    uint32_t second = length > 1 ? static_cast<uint16_t>(typed[1]) : 0;

    if (groupSend) {
        // One group digit; a leading zero typed before group send was chosen is harmless.
        if (length > 2 || !IsDigit(first) || (length == 2 && !IsDigit(second))) return kDestBadGroup;
        int value = length == 2 ? static_cast<int>((first - '0') * 10 + (second - '0'))
                                : static_cast<int>(first - '0');
        if (value < 1 || value > 9) return kDestBadGroup;
        // The stored group form is '0', '#' and the digit, so 3 becomes "0#3".
        out[0] = '0';
        out[1] = '#';
        out[2] = static_cast<char>('0' + value);
        out[3] = '\0';
        return kDestOk;
    }

    // '*' is accepted only alone or doubled. "*5" and "***" are refused as speed-dial errors.
    if (first == '*') {
        if (length == 1) {
            memcpy(out, "00*", 4);
            return kDestOk;
        }
        if (length == 2 && second == '*') {
            memcpy(out, "0**", 4);
            return kDestOk;
        }
        return kDestBadSpeedDial;
    }
    if (!IsDigit(first) || length > 2) return kDestBadNumber;
    // A digit then '*' keeps the digit: "7*" becomes "07*".
    if (length == 2 && second == '*') {  // a speed-dial code: digit and '*'
        out[0] = '0';
        out[1] = static_cast<char>(first);
        out[2] = '*';
        out[3] = '\0';
        return kDestOk;
    }
    if (length == 2 && !IsDigit(second)) return kDestBadNumber;
    int value = length == 2 ? static_cast<int>((first - '0') * 10 + (second - '0')) : static_cast<int>(first - '0');
    // "0" and "00" give 0 and are refused.
    if (value < 1) return kDestBadNumber;
    out[0] = '0';
    // Two digits are always written, so 5 becomes "005" and 12 becomes "012".
    out[1] = static_cast<char>('0' + value / 10);
    out[2] = static_cast<char>('0' + value % 10);
    out[3] = '\0';
    return kDestOk;
}

int UsableRelayDestCount(const RecipientEntry& entry) {
    // A negative count is taken as 0, and one above kMaxRelayDests is capped. Callers may then
    // index relayDests by this count.
    if (entry.relayDestCount < 0) return 0;
    if (entry.relayDestCount > kMaxRelayDests) return kMaxRelayDests;
    return entry.relayDestCount;
}

namespace {

bool IsFrameByte(unsigned char c) { return c >= 0x01 && c <= 0x04; }

// Terminates the field within its size and keeps only the bytes keep admits.
template <class Keep>
void CleanField(char* field, size_t size, Keep keep) {
    // The last byte is forced to NUL first, so the scan below always stops inside the field. Kept
    // bytes are then moved down over refused ones and the tail is zero-filled. With keep refusing
    // 0x02, "a\x02b" becomes "ab" followed by zeros.
    field[size - 1] = '\0';
    size_t out = 0;
    for (size_t i = 0; i < size && field[i] != '\0'; ++i)
        if (keep(static_cast<unsigned char>(field[i]))) field[out++] = field[i];
    memset(field + out, 0, size - out);
}

void CleanText(char* field, size_t size) {
    CleanField(field, size, [](unsigned char c) { return !IsFrameByte(c); });
}

// A digits-only field: anything else empties it.
void CleanDigits(char* field, size_t size) {
    // Unlike CleanField, a single non-digit empties the whole field instead of being dropped, so a
    // partly bad number never turns into a different valid one.
    field[size - 1] = '\0';
    for (size_t i = 0; i < size && field[i] != '\0'; ++i)
        if (!IsDigit(static_cast<unsigned char>(field[i]))) {
            memset(field, 0, size);
            return;
        }
    size_t n = strlen(field);
    memset(field + n, 0, size - n);
}

// F-code fields also allow a blank; destination codes do not.
bool IsFCodeByte(unsigned char c) { return IsDigit(c) || c == '*' || c == '#' || c == ' '; }
bool IsDestByte(unsigned char c) { return IsDigit(c) || c == '*' || c == '#'; }

}  // namespace

void BringEntryIntoRange(RecipientEntry* e) {
    CleanText(e->name, sizeof e->name);
    CleanText(e->faxNumber, sizeof e->faxNumber);
    CleanDigits(e->mailboxId, sizeof e->mailboxId);
    CleanDigits(e->mailboxPassword, sizeof e->mailboxPassword);
    CleanDigits(e->relayStationId, sizeof e->relayStationId);
    CleanField(e->fCode, sizeof e->fCode, IsFCodeByte);
    CleanField(e->fCodePassword, sizeof e->fCodePassword, IsFCodeByte);
    // Unknown modes become none. relayPrint and speedDial likewise collapse every value except '1'
    // and 1 respectively.
    if (e->specialMode != kSpecialMailbox && e->specialMode != kSpecialRelay) e->specialMode = kSpecialNone;
    if (e->relayPrint != '1') e->relayPrint = '0';
    if (e->speedDial != 1) e->speedDial = 0;

    // Only the first UsableRelayDestCount codes are looked at. A code with any byte outside
    // '0'-'9', '*' and '#' is dropped whole, and later codes move up over it. With a count of 3
    // and a bad second code, the first and third codes are kept and the count becomes 2.
    int count = UsableRelayDestCount(*e), kept = 0;
    for (int i = 0; i < count; ++i) {
        const char* code = e->relayDests + i * kRelayDestLength;
        bool whole = true;
        for (int k = 0; k < kRelayDestLength; ++k) whole = whole && IsDestByte(static_cast<unsigned char>(code[k]));
        if (!whole) continue;
        memmove(e->relayDests + kept * kRelayDestLength, code, kRelayDestLength);
        ++kept;
    }
    // Everything after the kept codes is zeroed, so no stale code survives past the new count.
    memset(e->relayDests + kept * kRelayDestLength, 0, sizeof e->relayDests - kept * kRelayDestLength);
    e->relayDestCount = kept;
    memset(e->reserved1, 0, sizeof e->reserved1);
    memset(e->reserved2, 0, sizeof e->reserved2);
    memset(e->reserved3, 0, sizeof e->reserved3);
}
