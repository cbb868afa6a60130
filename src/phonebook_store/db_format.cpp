/*
 * Encodes and decodes the phonebook's framed records in memory. It searches a byte range for a
 * record, turns an individual record into a RecipientEntry and AccountDetails and back, builds and
 * splits account keys, and strictly checks one record. Every field reader steps through a record
 * with DBFieldLength, which moves from one 0x03 to the next and never passes the record's 0x04.
 * Every writer copies text through PutText, which drops the frame bytes 0x01 to 0x04 and never
 * splits a two-byte character, so text cannot end a field or start a record. Code-page conversions
 * all go through the SysIO that DBStoreIO returns, which SetDBStoreIO can swap.
 */
#include "phonebook_store/db_format.h"

#include <stdio.h>
#include <string.h>

#include <utility>

#include "platform/sysio.h"

const char kMagicCurrent[] = "KESTRIVANE_OSKA_FAX_DATA_FILE_2000";
const char kMagicOldest[] = "KESTRIVANE_OSKA_FAX_DATA_FILE_0000";
const char kMagicOlder[] = "KESTRIVANE_OSKA_FAX_DATA_FILE_1000";

namespace {

// Null makes DBStoreIO fall back to SystemIO(). SetDBStoreIO sets it, and every conversion in this
// file shares it.
SysIO* g_io = nullptr;

// Only ASCII letters fold case in MatchDBName; bytes of two-byte characters never do.
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Returns null when b does not occur in [p, end); a p equal to end searches zero bytes.
const unsigned char* FindByte(const unsigned char* p, const unsigned char* end, unsigned char b) {
    const void* hit = memchr(p, b, static_cast<size_t>(end - p));
    return static_cast<const unsigned char*>(hit);
}

// Returns the first type byte of the wanted kinds. With both flags false nothing matches and the
// result is null.
const unsigned char* FindStart(const unsigned char* p, const unsigned char* end, bool individual,
                               bool group) {
    for (; p < end; ++p) {
        if ((individual && *p == kIndividualStart) || (group && *p == kGroupStart)) return p;
    }
    return nullptr;
}

// Appends text bytes to out, leaving out the frame bytes; at most cap bytes
// and never half a character.
size_t PutText(unsigned char* out, const char* text, size_t length, size_t cap) {
    size_t n = 0;
    for (size_t i = 0; i < length;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) break;
        // A lead byte and its trail byte are copied together or not at all, so the output never
        // ends on half a character. With cap 30, 29 bytes already written and a lead byte next, 29
        // + 2 > 30 ends the copy at 29.
        if (IsLeadByte(c)) {
            if (i + 1 >= length || text[i + 1] == 0 || n + 2 > cap) break;
            unsigned char t = static_cast<unsigned char>(text[i + 1]);
            // A trail byte in 0x01 to 0x04 would put a frame byte into the file, so the whole pair
            // is skipped.
            if (t >= kIndividualStart && t <= kRecordEnd) {  // not a character: drop both
                i += 2;
                continue;
            }
            out[n++] = c;
            out[n++] = t;
            i += 2;
            continue;
        }
        // Single-byte frame bytes are dropped, so text cannot end a field or start a record.
        if (c >= kIndividualStart && c <= kRecordEnd) {
            ++i;
            continue;
        }
        if (n + 1 > cap) break;
        out[n++] = c;
        ++i;
    }
    return n;
}

size_t PutDecimal(unsigned char* out, int32_t value) {
    // Negative values are written as 0, so the field holds only digits, as CheckDBRecord requires.
    if (value < 0) value = 0;
    char text[16];
    // A nonnegative int32 has at most 10 digits, so it fits the 16-byte text. No terminator is
    // written to out.
    int n = snprintf(text, sizeof text, "%d", static_cast<int>(value));
    memcpy(out, text, static_cast<size_t>(n));
    return static_cast<size_t>(n);
}

// Reads a decimal field: digits only; any other byte ends the number and
// the value stops growing at 99,999,999.
int32_t ParseDecimal(const unsigned char* p, size_t length) {
    int32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (p[i] < '0' || p[i] > '9') break;
        // Once the value has eight digits, any further digit pins it at 99,999,999, so the
        // multiply cannot overflow. For example, "123456789" gives 12345678 after eight digits,
        // then 99999999.
        if (value < 10000000) value = value * 10 + (p[i] - '0');
        else value = 99999999;
    }
    return value;
}

// Converts a wide text into the code page, cut to budget bytes.
size_t WideToField(const FaxWChar* text, size_t units, char* out, size_t cap) {
    // Counts up to units or the first zero unit, so text need not be terminated within units.
    size_t length = 0;
    while (length < units && text[length]) ++length;
    DBStoreIO().ToAnsi(text, length, out, cap);  // a cut prefix when too long
    // The length is read back from out with strnlen, so it is never more than cap; the
    // conversion's own result is not used.
    return strnlen(out, cap);
}

// units must be at least 1. out starts empty so that a failed conversion still leaves a string,
// and its last unit is forced to zero so out is terminated even when the conversion fills every
// unit.
void FieldToWide(const unsigned char* p, size_t length, FaxWChar* out, size_t units) {
    out[0] = 0;
    if (DBStoreIO().ToWide(reinterpret_cast<const char*>(p), length, out, units) < 0) {
        // Too long, or a broken character: out holds what converted.
    }
    out[units - 1] = 0;
}

}  // namespace

// Falls back to the process-wide SystemIO whenever no SysIO is set, including after null is set
// back.
SysIO& DBStoreIO() { return g_io ? *g_io : SystemIO(); }

// Passing the returned pointer back restores the previous SysIO.
SysIO* SetDBStoreIO(SysIO* io) {
    SysIO* old = g_io;
    g_io = io;
    return old;
}

// Lengths must be equal first. "fax" matches "FAX", while two-byte characters must match byte for
// byte; a lead byte in the last position is compared alone.
bool MatchDBName(const char* a, size_t aLength, const char* b, size_t bLength) {
    if (aLength != bLength) return false;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (size_t i = 0; i < aLength;) {
        if (IsLeadByte(x[i])) {
            if (x[i] != y[i]) return false;
            if (i + 1 < aLength && x[i + 1] != y[i + 1]) return false;
            i += 2;
            continue;
        }
        // Flipping bit 0x20 of an ASCII letter gives the other case, for example 'a' (0x61) ^ 0x20
        // = 'A' (0x41). Only x is tested as a letter, which is enough because y must then be
        // exactly its flip.
        if (x[i] != y[i] && !(IsAsciiLetter(x[i]) && (x[i] ^ 0x20) == y[i])) return false;
        ++i;
    }
    return true;
}

// Also stops at 0x04, so a field without its 0x03 does not run into the next record; next then
// stays on the 0x04. Callers compare next with pos + length to tell whether a 0x03 ended the
// field.
size_t DBFieldLength(const unsigned char* pos, const unsigned char* end, const unsigned char** next) {
    const unsigned char* p = pos;
    while (p < end && *p != kFieldEnd && *p != kRecordEnd) ++p;
    if (next) *next = (p < end && *p == kFieldEnd) ? p + 1 : p;
    return static_cast<size_t>(p - pos);
}

// Stops at length or at cap - 1 bytes, whichever comes first. With cap 3 and "a" followed by a
// two-byte character, the pair needs 1 + 2 >= 3 and is dropped, so out is "a". A lead byte that is
// the last byte of the text is copied alone.
size_t CopyDBText(const unsigned char* text, size_t length, char* out, size_t cap) {
    size_t n = 0;
    while (n < length && n + 1 < cap) {
        if (IsLeadByte(text[n]) && n + 1 < length) {
            if (n + 2 >= cap) break;
            out[n] = static_cast<char>(text[n]);
            out[n + 1] = static_cast<char>(text[n + 1]);
            n += 2;
            continue;
        }
        out[n] = static_cast<char>(text[n]);
        ++n;
    }
    out[n] = '\0';
    return n;
}

// The mode depends on which arguments are given. A non-null fax selects the individual search (a
// null name then compares as the empty string). Only a name selects the group search. Neither
// selects the first record of any kind.
const unsigned char* FindDBRecord(const unsigned char* data, size_t length, const char* name,
                                  const char* fax, int* recordType,
                                  const unsigned char** lastStart) {
    const unsigned char* end = data + length;
    const bool individualMode = fax != nullptr;
    const bool groupMode = !individualMode && name != nullptr;
    const bool anyMode = !individualMode && !groupMode;
    const size_t nameLength = name ? strlen(name) : 0;
    const size_t faxLength = fax ? strlen(fax) : 0;
    *lastStart = nullptr;

    const unsigned char* p = data;
    while (p < end) {
        // The individual search looks only at 0x01 starts and the group search only at 0x02, so a
        // group and an individual of the same name never match each other.
        const unsigned char* start = FindStart(p, end, individualMode || anyMode, groupMode || anyMode);
        if (!start) break;
        *lastStart = start;
        const unsigned char* recordEnd = FindByte(start + 1, end, kRecordEnd);
        if (!recordEnd) break;  // cut by the end of the range
        if (anyMode) {
            if (recordType) *recordType = *start;
            return start + 1;
        }
        const unsigned char* next;
        size_t n = DBFieldLength(start + 1, recordEnd, &next);
        if (MatchDBName(reinterpret_cast<const char*>(start + 1), n, name ? name : "", nameLength)) {
            if (groupMode) {
                if (recordType) *recordType = kGroupStart;
                return start + 1;
            }
            // next[-1] being 0x03 shows that the name field ended at a field end and not at the
            // record's 0x04, so a record holding only a name is not read past its end.
            if (next < recordEnd && next[-1] == kFieldEnd) {
                const unsigned char* faxAt = next;
                size_t f = DBFieldLength(faxAt, recordEnd, nullptr);
                if (MatchDBName(reinterpret_cast<const char*>(faxAt), f, fax, faxLength)) {
                    if (recordType) *recordType = kIndividualStart;
                    return start + 1;
                }
            }
        }
        // The search resumes after this record's 0x04, so no byte inside a record is taken as a
        // start.
        p = recordEnd + 1;
    }
    // After a failed named search, the last type byte of either kind in the whole range is
    // reported, even the start of a record that was complete. A caller resuming from it reads any
    // record cut at the range's end again.
    if (!anyMode) {
        for (const unsigned char* q = end; q > data;) {
            --q;
            if (*q == kIndividualStart || *q == kGroupStart) {
                *lastStart = q;
                break;
            }
        }
    }
    return nullptr;
}

const unsigned char* DecodeDBInfo(const unsigned char* pos, const unsigned char* end,
                                  RecipientEntry* entry, AccountDetails* details) {
    // A record without 0x04 in the range runs to end, and every field read below is bounded by
    // recordEnd.
    const unsigned char* recordEnd = FindByte(pos, end, kRecordEnd);
    if (!recordEnd) recordEnd = end;
    const unsigned char* p = pos;
    const unsigned char* field;
    size_t n;
    // next() sets field and n to the current field and moves p past its 0x03. At recordEnd every
    // later call gives an empty field, so missing trailing fields decode as empty.
    auto next = [&]() {
        field = p;
        n = DBFieldLength(p, recordEnd, &p);
    };

    next();
    CopyDBText(field, n, entry->name, sizeof entry->name);
    next();
    CopyDBText(field, n, entry->faxNumber, sizeof entry->faxNumber);
    // The wide name and fax number are converted from the already cut code-page text, into 31
    // units each.
    FieldToWide(reinterpret_cast<const unsigned char*>(entry->name), strlen(entry->name),
                details->name, 31);
    FieldToWide(reinterpret_cast<const unsigned char*>(entry->faxNumber), strlen(entry->faxNumber),
                details->faxNumber, 31);

    // Each text is cut to one byte less than its cap before conversion. For example, company with
    // cap 60 keeps at most 59 bytes, the width that EncodeDBInfo writes and CheckDBRecord allows.
    char text[256];
    next();
    CopyDBText(field, n, text, 60);
    FieldToWide(reinterpret_cast<unsigned char*>(text), strlen(text), details->company, 60);
    next();
    CopyDBText(field, n, text, 47);
    FieldToWide(reinterpret_cast<unsigned char*>(text), strlen(text), details->telephone, 47);
    next();
    CopyDBText(field, n, text, 60);
    FieldToWide(reinterpret_cast<unsigned char*>(text), strlen(text), details->email, 60);
    next();
    CopyDBText(field, n, text, 255);
    FieldToWide(reinterpret_cast<unsigned char*>(text), strlen(text), details->memo, 255);

    next();
    // An empty one-byte field reads as '0'.
    entry->specialMode = n ? static_cast<char>(field[0]) : '0';
    next();
    entry->relayPrint = n ? static_cast<char>(field[0]) : '0';
    next();
    memset(entry->relayStationId, 0, sizeof entry->relayStationId);
    CopyDBText(field, n, entry->relayStationId, sizeof entry->relayStationId);
    next();
    // Every listed destination field is read, even past kMaxRelayDests, so the fields after the
    // list stay aligned. Only the first kMaxRelayDests are kept, each as up to 3 bytes at a 3-byte
    // stride with no terminator.
    int32_t count = ParseDecimal(field, n);
    memset(entry->relayDests, 0, sizeof entry->relayDests);
    int32_t kept = 0;
    // The loop ends early when the record holds fewer destination fields than its count says.
    for (int32_t i = 0; i < count && p < recordEnd; ++i) {
        next();
        if (kept < kMaxRelayDests) {
            memcpy(entry->relayDests + kept * 3, field, n < 3 ? n : 3);
            ++kept;
        }
    }
    entry->relayDestCount = kept;
    next();
    entry->commMode = ParseDecimal(field, n);
    next();
    memset(entry->mailboxId, 0, sizeof entry->mailboxId);
    CopyDBText(field, n, entry->mailboxId, sizeof entry->mailboxId);
    next();
    memset(entry->mailboxPassword, 0, sizeof entry->mailboxPassword);
    CopyDBText(field, n, entry->mailboxPassword, sizeof entry->mailboxPassword);

    // The F-code fields are cleared first and read only when bytes remain after the mailbox
    // password, since a record may end there.
    memset(entry->fCode, 0, sizeof entry->fCode);
    memset(entry->fCodePassword, 0, sizeof entry->fCodePassword);
    if (p < recordEnd) {
        next();
        CopyDBText(field, n, entry->fCode, sizeof entry->fCode);
        next();
        CopyDBText(field, n, entry->fCodePassword, sizeof entry->fCodePassword);
    }
    return recordEnd;
}

// Writes the fields in the order DecodeDBInfo reads them, each followed by 0x03 and the record by
// 0x04. out must hold kMaxIndividualRecord bytes.
size_t EncodeDBInfo(const RecipientEntry* entry, const AccountDetails* details, unsigned char* out) {
    size_t n = 0;
    auto text = [&](const char* s, size_t size, size_t cap) {
        n += PutText(out + n, s, strnlen(s, size), cap);
        out[n++] = kFieldEnd;
    };
    // Converts into cap + 1 bytes, then PutText cuts the text to cap without splitting a
    // character. Company, for example, becomes at most 59 bytes. The 256-byte buffer holds the
    // memo's 255.
    auto wide = [&](const FaxWChar* s, size_t units, size_t cap) {
        char buffer[256];
        size_t length = WideToField(s, units, buffer, cap + 1);
        n += PutText(out + n, buffer, length, cap);
        out[n++] = kFieldEnd;
    };
    // A zero byte or a frame byte writes an empty field, which DecodeDBInfo reads back as '0'.
    auto byte = [&](char c) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b != 0 && (b < kIndividualStart || b > kRecordEnd)) out[n++] = b;
        out[n++] = kFieldEnd;
    };

    out[n++] = kIndividualStart;
    text(entry->name, sizeof entry->name, kNameBytes);
    text(entry->faxNumber, sizeof entry->faxNumber, kNameBytes);
    wide(details->company, 60, 59);
    wide(details->telephone, 47, 46);
    wide(details->email, 60, 59);
    wide(details->memo, 255, 254);
    byte(entry->specialMode);
    byte(entry->relayPrint);
    text(entry->relayStationId, sizeof entry->relayStationId, 2);
    // The count is clamped to 0..kMaxRelayDests, so the written count matches the destinations
    // written, 3 bytes each from relayDests.
    int32_t count = entry->relayDestCount;
    if (count < 0) count = 0;
    if (count > kMaxRelayDests) count = kMaxRelayDests;
    n += PutDecimal(out + n, count);
    out[n++] = kFieldEnd;
    for (int32_t i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            unsigned char c = static_cast<unsigned char>(entry->relayDests[i * 3 + k]);
            // A frame byte in a destination becomes '0', so each destination field stays exactly 3
            // bytes.
            out[n++] = (c >= kIndividualStart && c <= kRecordEnd) ? '0' : c;
        }
        out[n++] = kFieldEnd;
    }
    n += PutDecimal(out + n, entry->commMode);
    out[n++] = kFieldEnd;
    text(entry->mailboxId, sizeof entry->mailboxId, 3);
    text(entry->mailboxPassword, sizeof entry->mailboxPassword, 6);
    text(entry->fCode, sizeof entry->fCode, 20);
    text(entry->fCodePassword, sizeof entry->fCodePassword, 20);
    out[n++] = kRecordEnd;
    return n;
}

// The key is converted to the code page first, so the 30-byte limits count bytes, not units.
bool SplitAccountKey(const FaxWChar* key, char* name, size_t* nameLength, char* fax,
                     size_t* faxLength) {
    name[0] = '\0';
    if (fax) fax[0] = '\0';
    size_t units = 0;
    while (key[units]) ++units;
    char text[kKeyAnsiBytes];
    if (DBStoreIO().ToAnsi(key, units, text, sizeof text) < 0) return false;
    const size_t length = strlen(text);
    if (fax) {
        // The split is at the last blank, so a name may contain blanks. For "A B <123>", the blank
        // is at 3, so name is "A B" (3 bytes), faxStart is 5 and fax is "123" (9 - 1 - 5 = 3
        // bytes).
        const char* blank = strrchr(text, ' ');
        if (!blank) return false;
        size_t nameBytes = static_cast<size_t>(blank - text);
        size_t faxStart = nameBytes + 2;
        // Rejects keys with no room for '<' and '>' after the blank, such as "A <". "A <>" passes
        // with an empty fax number.
        if (faxStart > length - 1 || blank[1] != '<' || text[length - 1] != '>') return false;
        size_t faxBytes = length - 1 - faxStart;
        if (nameBytes > kNameBytes || faxBytes > kNameBytes) return false;
        memcpy(name, text, nameBytes);
        name[nameBytes] = '\0';
        memcpy(fax, text + faxStart, faxBytes);
        fax[faxBytes] = '\0';
        if (nameLength) *nameLength = nameBytes;
        if (faxLength) *faxLength = faxBytes;
        return true;
    }
    if (length < 2 || text[0] != '[') return false;
    size_t i = 1;
    while (i < length && text[i] != ']') i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i >= length) return false;
    size_t nameBytes = i - 1;
    if (nameBytes > kNameBytes) return false;
    memcpy(name, text + 1, nameBytes);
    name[nameBytes] = '\0';
    if (nameLength) *nameLength = nameBytes;
    return true;
}

// Each part is cut to 30 bytes, so the text is at most 30 + 2 + 30 + 1 = 63 bytes plus its
// terminator, within the 72-byte buffer.
bool BuildIndividualKey(const char* name, size_t nameLength, const char* fax, size_t faxLength,
                        FaxWChar* out) {
    char text[kKeyAnsiBytes + 8];
    size_t n = CopyDBText(reinterpret_cast<const unsigned char*>(name), nameLength, text, kNameBytes + 1);
    text[n++] = ' ';
    text[n++] = '<';
    n += CopyDBText(reinterpret_cast<const unsigned char*>(fax), faxLength, text + n, kNameBytes + 1);
    text[n++] = '>';
    text[n] = '\0';
    return DBStoreIO().ToWide(text, n, out, kAccountKeyUnits) >= 0;
}

// '[' plus up to 30 bytes plus ']' is 32 bytes and a terminator, within 64.
bool BuildGroupKey(const char* name, size_t nameLength, FaxWChar* out) {
    char text[kKeyAnsiBytes];
    size_t n = 0;
    text[n++] = '[';
    n += CopyDBText(reinterpret_cast<const unsigned char*>(name), nameLength, text + n, kNameBytes + 1);
    text[n++] = ']';
    text[n] = '\0';
    return DBStoreIO().ToWide(text, n, out, kAccountKeyUnits) >= 0;
}

const unsigned char* FormatAccountKey(const unsigned char* pos, const unsigned char* end,
                                      FaxWChar* out) {
    if (pos >= end || (*pos != kIndividualStart && *pos != kGroupStart)) return pos;
    const unsigned char* next;
    const unsigned char* nameAt = pos + 1;
    size_t n = DBFieldLength(nameAt, end, &next);
    char name[kNameBytes + 1];
    size_t nameLength = CopyDBText(nameAt, n, name, sizeof name);
    const unsigned char* after = nameAt + n;  // the name's field end
    // For a group, out is the bare name without the brackets that BuildGroupKey adds.
    if (*pos == kGroupStart) {
        out[0] = 0;
        DBStoreIO().ToWide(name, nameLength, out, kAccountKeyUnits);
        return after;
    }
    const unsigned char* faxAt = next;
    // A fax field follows only when the name field ended at a 0x03 (next past it). Otherwise the
    // fax number is empty and the key reads "name <>".
    size_t f = (next > nameAt + n) ? DBFieldLength(faxAt, end, nullptr) : 0;
    char fax[kNameBytes + 1];
    size_t faxLength = CopyDBText(faxAt, f, fax, sizeof fax);
    out[0] = 0;
    if (!BuildIndividualKey(name, nameLength, fax, faxLength, out)) {
        // A broken character: keep what converted.
    }
    return (next > nameAt + n) ? faxAt + f : after;
}

// Adds 32 to the capitals of the ASCII, full-width Latin, Latin-1, Greek and Cyrillic ranges;
// every other unit is returned unchanged. 'A' (0x41) folds to 'a' (0x61).
FaxWChar FoldKeyUnit(FaxWChar c) {
    if (c >= 'A' && c <= 'Z') return static_cast<FaxWChar>(c + 32);
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<FaxWChar>(c + 32);  // full-width Latin
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<FaxWChar>(c + 32);
    if (c >= 0x391 && c <= 0x3A9) return static_cast<FaxWChar>(c + 32);  // Greek
    if (c >= 0x410 && c <= 0x42F) return static_cast<FaxWChar>(c + 32);  // Cyrillic
    return c;
}

// The terminator is tested only after the folded units are equal, so the comparison succeeds only
// when both strings end together.
bool SameKeyIgnoringCase(const FaxWChar* a, const FaxWChar* b) {
    for (;; ++a, ++b) {
        if (FoldKeyUnit(*a) != FoldKeyUnit(*b)) return false;
        if (*a == 0) return true;
    }
}

// out must hold DBGroupRecordCap(count) bytes: 33 for the header (1 + 30 + 1 + 1) and 62 per
// member (30 + 1 + 30 + 1).
size_t EncodeDBGroup(const char* name, size_t nameLength, const DBGroupMember* members, size_t count,
                     unsigned char* out) {
    size_t n = 0;
    out[n++] = kGroupStart;
    n += PutText(out + n, name, nameLength, kNameBytes);
    out[n++] = kFieldEnd;
    for (size_t i = 0; i < count; ++i) {
        n += PutText(out + n, members[i].name, members[i].nameLength, kNameBytes);
        out[n++] = kFieldEnd;
        n += PutText(out + n, members[i].fax, members[i].faxLength, kNameBytes);
        out[n++] = kFieldEnd;
    }
    out[n++] = kRecordEnd;
    return n;
}

// r is the type byte and n counts through the 0x04, so end is the 0x04 and bounds every field.
// Only the first problem found is kept.
std::string CheckDBRecord(const unsigned char* r, size_t n) {
    const unsigned char* end = r + n - 1;  // the record end
    const unsigned char* p = r + 1;
    std::string problem;
    typedef std::pair<const unsigned char*, size_t> Field;
    auto field = [&](size_t width, const char* what) -> Field {
        const unsigned char* next;
        const unsigned char* at = p;
        size_t len = DBFieldLength(p, end, &next);
        // next equal to p + len means the field stopped at the 0x04 without its own 0x03.
        if (next == p + len && problem.empty()) problem = std::string(what) + " 沒有欄位結束字元";
        else if (width && len > width && problem.empty())
            problem = std::string(what) + " 超過 " + std::to_string(width) + " 位元組";
        p = next;
        return {at, len};
    };
    auto digits = [](Field f, bool canBeEmpty) {
        if (f.second == 0) return canBeEmpty;
        for (size_t i = 0; i < f.second; ++i)
            if (f.first[i] < '0' || f.first[i] > '9') return false;
        return true;
    };
    if (r[0] == kGroupStart) {
        field(kNameBytes, "群組名稱");
        while (p < end && problem.empty()) {
            field(kNameBytes, "成員名稱");
            // A member name that reaches the record end without a fax field is reported.
            if (p >= end && problem.empty()) problem = "成員缺少傳真號碼";
            field(kNameBytes, "成員傳真號碼");
        }
        return problem;
    }
    field(kNameBytes, "名稱");
    field(kNameBytes, "傳真號碼");
    field(59, "公司");
    field(46, "電話號碼");
    field(59, "電子郵件");
    field(254, "備忘錄");
    // Six fields followed directly by 0x04 are accepted as a complete record.
    if (problem.empty() && p >= end) return problem;  // the six fields of a converted account
    Field special = field(1, "特殊模式");
    if (problem.empty() && (special.second != 1 || !strchr("014", special.first[0])))
        problem = "特殊模式不是 0、1 或 4";
    Field print = field(1, "中繼印出");
    if (problem.empty() && (print.second != 1 || !strchr("01", print.first[0]))) problem = "中繼印出不是 0 或 1";
    Field station = field(2, "中繼局ID");
    if (problem.empty() && !digits(station, true)) problem = "中繼局ID 不是數字";
    Field count = field(0, "目的地數");
    int c = 0;
    if (problem.empty()) {
        // The count must be one or two digits with no leading zero, so "07" and "123" are
        // rejected; a value above kMaxRelayDests is reported next.
        if (!digits(count, false) || (count.second > 1 && count.first[0] == '0') || count.second > 2)
            problem = "目的地數不是十進位數字";
        else
            for (size_t i = 0; i < count.second; ++i) c = c * 10 + (count.first[i] - '0');
        if (problem.empty() && c > kMaxRelayDests) problem = "目的地超過 20 個";
    }
    // Each of the c destinations must be exactly 3 bytes.
    for (int i = 0; i < c && problem.empty(); ++i) {
        Field d = field(3, "目的地ID");
        if (problem.empty() && d.second != 3) problem = "目的地ID 不是 3 個字元";
    }
    Field mode = field(0, "通信模式");
    if (problem.empty() && !digits(mode, false)) problem = "通信模式不是十進位數字";
    Field box = field(3, "信箱ID");
    if (problem.empty() && !digits(box, true)) problem = "信箱ID 不是數字";
    Field pw = field(6, "信箱密碼");
    if (problem.empty() && !digits(pw, true)) problem = "信箱密碼不是數字";
    // The two F-code fields are optional; any field after them is reported as extra.
    if (p < end) {
        field(20, "F代碼");
        field(20, "F代碼密碼");
    }
    if (problem.empty() && p < end) problem = "記錄結束前有多餘的欄位";
    return problem;
}
