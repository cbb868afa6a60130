#include "comm_rules.h"

#include <string.h>

namespace {

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

size_t BoundedLength(const FaxWChar* text, size_t cap) {
    size_t n = 0;
    while (n < cap && text[n] != 0) ++n;
    return n;
}

}  // namespace

int ReadDigitsField(const char* field, size_t size) {
    const void* end = memchr(field, '\0', size);
    size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
    if (length == 0 || length > 9) return -1;
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(static_cast<unsigned char>(field[i]))) return -1;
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
    return ReadDigitsField(field, sizeof field) >= 0 && memchr(field, '\0', sizeof field) == field + 4;
}

bool IsValidRelayStation(const char (&field)[3]) {
    int value = ReadDigitsField(field, sizeof field);
    return value >= 1 && value <= 99;
}

CommCheck CheckTransmissionEntry(const RecipientEntry& entry) {
    if (entry.specialMode == kSpecialMailbox) {
        if (!IsValidMailboxId(entry.mailboxId)) return kCommBadMailboxId;
        if (!IsValidMailboxPassword(entry.mailboxPassword)) return kCommBadMailboxPassword;
    } else if (entry.specialMode == kSpecialRelay) {
        if (!IsValidRelayStation(entry.relayStationId)) return kCommBadRelayStation;
        if (UsableRelayDestCount(entry) < 1) return kCommNoRelayDests;
    }
    return kCommOk;
}

DestForm NormalizeDestination(const FaxWChar* typed, bool groupSend, char (&out)[kRelayDestLength + 1]) {
    out[0] = '\0';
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
        out[0] = '0';
        out[1] = '#';
        out[2] = static_cast<char>('0' + value);
        out[3] = '\0';
        return kDestOk;
    }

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
    if (length == 2 && second == '*') {  // a speed-dial code: digit and '*'
        out[0] = '0';
        out[1] = static_cast<char>(first);
        out[2] = '*';
        out[3] = '\0';
        return kDestOk;
    }
    if (length == 2 && !IsDigit(second)) return kDestBadNumber;
    int value = length == 2 ? static_cast<int>((first - '0') * 10 + (second - '0')) : static_cast<int>(first - '0');
    if (value < 1) return kDestBadNumber;
    out[0] = '0';
    out[1] = static_cast<char>('0' + value / 10);
    out[2] = static_cast<char>('0' + value % 10);
    out[3] = '\0';
    return kDestOk;
}

int UsableRelayDestCount(const RecipientEntry& entry) {
    if (entry.relayDestCount < 0) return 0;
    if (entry.relayDestCount > kMaxRelayDests) return kMaxRelayDests;
    return entry.relayDestCount;
}
