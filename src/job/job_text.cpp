/*
 * Builds the job text in a fixed buffer through Writer, which clips rather than overruns. The text
 * holds two summary lines from the first recipient, one JOBATTR line per recipient from
 * FormatRecipientAttributes, and an optional delayed-send line. Letters in fax numbers become
 * keypad digits, and mailbox and F-code passwords are encoded with the context's key.
 */
#include "job_text.h"

#include <stdio.h>
#include <string.h>

#include "fax_context.h"

namespace {

const char kPrefix[] = "@PJL SET JOBATTR=\"@FAEN=";
const char kDelayPrefix[] = "@PJL SET JOBATTR=\"@DESE=";
// Big5: 短縮撥號#, 名稱不明, 第一個名稱不明, 和其他%d人
const char kSpeedDialLead[] = "\xB5\x75\xC1\x59\xBC\xB7\xB8\xB9\x23";
const char kNoName[] = "\xA6\x57\xBA\xD9\xA4\xA3\xA9\xFA";
const char kFirstNoName[] = "\xB2\xC4\xA4\x40\xAD\xD3\xA6\x57\xBA\xD9\xA4\xA3\xA9\xFA";
const char kOthersFormat[] = "\xA9\x4D\xA8\xE4\xA5\x4C%d\xA4\x48";

// Appends to a fixed buffer and never writes past it; the text stays
// terminated. Output that does not fit is dropped.
struct Writer {
    char* buf;
    size_t cap;
    size_t len = 0;
    Writer(char* b, size_t c) : buf(b), cap(c) {
        if (cap) buf[0] = '\0';
    }
    void put(const char* s, size_t n) {
        if (!cap) return;
        // len stays at most cap - 1, so room can't wrap. For example, with cap 8 and len 6, a
        // 5-byte put writes 1 byte, len becomes 7 and the NUL goes to buf[7].
        size_t room = cap - 1 - len;
        if (n > room) n = room;
        memcpy(buf + len, s, n);
        len += n;
        buf[len] = '\0';
    }
    void put(const char* s) { put(s, strlen(s)); }
    void put(char c) { put(&c, 1); }
};

// Field text up to its terminator, never past the field.
size_t FieldLength(const char* field, size_t size) { return strnlen(field, size); }

// A numeric field (station, mailbox) padded to 4 digits.
void PutPadded4(Writer& w, const char* field, size_t fieldSize) {
    char digits[5];
    // Reads at most 4 bytes of the field: "12" becomes "0012" in digits, which holds 4 digits and
    // the NUL.
    size_t n = FieldLength(field, fieldSize < 4 ? fieldSize : 4);
    memcpy(digits, field, n);
    digits[n] = '\0';
    ZeroPadLeft(digits, n, 4);
    w.put(digits);
}

void PutEncoded(Writer& w, const char* field, size_t fieldSize, size_t fallbackBytes,
                const uint8_t* key) {
    char plain[64];
    size_t n = FieldLength(field, fieldSize);
    memcpy(plain, field, n);
    plain[n] = '\0';
    char encoded[51];
    // encoded holds 50 characters and a NUL. A password over 36 bytes fails (37 bytes would need 4
    // * 13 + 1 = 53), and its first fallbackBytes bytes are written unencoded.
    if (EncodePassword(plain, encoded, sizeof encoded, key) == kEncodeOk) {
        w.put(encoded);
    } else {
        w.put(plain, n < fallbackBytes ? n : fallbackBytes);
    }
}

}  // namespace

void MapLettersToKeypad(const char* src, char* dst) {
    static const char kKeypad[27] = "22233344455566677778889999";
    size_t i = 0;
    // A do-while, so the terminator is copied too. Only A-Z change: "1-800-FAX" gives "1-800-329".
    do {
        unsigned char c = static_cast<unsigned char>(src[i]);
        dst[i] = (c >= 'A' && c <= 'Z') ? kKeypad[c - 'A'] : static_cast<char>(c);
    } while (src[i++] != '\0');
}

void ZeroPadLeft(char* text, size_t length, size_t width) {
    if (length >= width) return;
    size_t pad = width - length;
    memmove(text + pad, text, length);
    memset(text, '0', pad);
    text[width] = '\0';
}

void CopyBounded(char* dst, const char* src, size_t size) {
    if (size == 0) return;
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    memset(dst + n, 0, size - n);
}

int FormatRecipientAttributes(const RecipientEntry* e, char* out, size_t cap, const uint8_t key[kPasswordKeySize]) {
    Writer w(out, cap);
    char bounded[31];
    char number[31];
    CopyBounded(bounded, e->faxNumber, sizeof bounded);
    MapLettersToKeypad(bounded, number);

    // A speed-dial entry is only the quoted number closing the line; no other group follows.
    if (e->speedDial == 1) {
        w.put('\'');
        w.put(number);
        w.put("'\"\n");
        return static_cast<int>(w.len);
    }

    w.put(number);
    if (e->specialMode == '1') {
        w.put("{1");
        PutPadded4(w, e->relayStationId, sizeof e->relayStationId);
        w.put(e->relayPrint);
        // The count is clamped to 0..kMaxRelayDests, and each 3-byte destination goes out after a
        // '0'.
        int count = e->relayDestCount;
        if (count < 0) count = 0;
        if (count > kMaxRelayDests) count = kMaxRelayDests;
        for (int i = 0; i < count; ++i) {
            w.put('0');
            w.put(e->relayDests + 3 * i, 3);
        }
        w.put('}');
    }
    w.put("{20}");
    char mode[24];
    // The mode is doubled, e.g. commMode 1 gives "{32}"; long long keeps the product from
    // overflowing.
    snprintf(mode, sizeof mode, "{3%lld}", 2LL * e->commMode);
    w.put(mode);
    if (e->specialMode == '4' && e->mailboxId[0] != '\0') {
        w.put("{4");
        PutPadded4(w, e->mailboxId, sizeof e->mailboxId);
        if (e->mailboxPassword[0] != '\0')
            PutEncoded(w, e->mailboxPassword, sizeof e->mailboxPassword - 1, 4, key);
        w.put('}');
    }
    if (e->fCode[0] != '\0') {
        w.put("{5");
        w.put(e->fCode, FieldLength(e->fCode, sizeof e->fCode - 1));
        w.put('}');
    }
    if (e->fCodePassword[0] != '\0') {
        w.put("{6");
        PutEncoded(w, e->fCodePassword, sizeof e->fCodePassword - 1, sizeof e->fCodePassword - 1, key);
        w.put('}');
    }
    w.put("\"\n");
    return static_cast<int>(w.len);
}

int WriteJobAttributes(char* out, FaxContext* ctx) {
    Writer w(out, kJobTextMax);
    int count = ctx->recipientCount;
    if (count < 0) count = 0;
    if (count > kMaxRecipients) count = kMaxRecipients;
    const uint8_t* key = ctx->passwordKey;

    // Summary lines: the first recipient's number and name.
    char numberLine[64] = "";
    char nameLine[64] = "";
    if (count > 0) {
        const RecipientEntry& first = ctx->recipients[0];
        char bounded[31], mapped[31];
        CopyBounded(bounded, first.faxNumber, sizeof bounded);
        MapLettersToKeypad(bounded, mapped);
        if (first.speedDial == 1) snprintf(numberLine, 32, "%s%s", kSpeedDialLead, mapped);
        else snprintf(numberLine, 32, "%s", mapped);
        CopyBounded(nameLine, first.name, 31);
    }
    // An empty first name gets a placeholder, and a different one when more recipients follow.
    if (nameLine[0] == '\0') snprintf(nameLine, 32, "%s", count > 1 ? kFirstNoName : kNoName);

    if (count > 1) {
        size_t numberLen = strlen(numberLine);
        // Keeps the number line within 31 bytes: 27 bytes or fewer gain ",...", 28 are cut to 27,
        // and 29 to 31 are cut to 28. For example, 30 bytes give 28 plus "..." = 31.
        if (numberLen <= 27) strcat(numberLine, ",...");
        else if (numberLen == 28) strcpy(numberLine + 27, "...");
        else strcpy(numberLine + 28, "...");

        char suffix[32];
        int n = snprintf(suffix, sizeof suffix, kOthersFormat, count - 1);
        size_t nameLen = strlen(nameLine);
        // With an n-byte suffix, a name longer than 31 - n is cut at 28 - n, followed by "..." and
        // the suffix. For example, n = 8 keeps 20 bytes, for 31 in all.
        if (nameLen > static_cast<size_t>(31 - n)) {
            // Byte cut, as the device expects; a double-byte character may be split.
            snprintf(nameLine + (28 - n), sizeof nameLine - (28 - n), "...%s", suffix);
        } else {
            strcat(nameLine, suffix);
        }
    }
    w.put(nameLine);
    w.put('\n');
    w.put(numberLine);
    w.put('\n');

    for (int i = 0; i < count; ++i) {
        RecipientEntry& e = ctx->recipients[i];
        // The downgrade is written into the context's entry before formatting, so "{34}" becomes
        // "{30}" and stays changed after the call.
        if (!(ctx->allowedOptions & 1) && e.commMode == 2) e.commMode = 0;
        w.put(kPrefix);
        char line[kRecipientLineMax + 32];
        int n = FormatRecipientAttributes(&e, line, sizeof line, key);
        w.put(line, static_cast<size_t>(n));
    }

    if (ctx->delayedSend == 1) {
        char delay[48];
        // % 100 keeps each part to two digits, e.g. 7 and 5 give "07:05".
        snprintf(delay, sizeof delay, "%s%02d:%02d\"\n", kDelayPrefix, ctx->delayHour % 100,
                 ctx->delayMinute % 100);
        w.put(delay);
    }
    return static_cast<int>(w.len);
}
