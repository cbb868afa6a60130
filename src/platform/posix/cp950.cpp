#include "platform/posix/cp950.h"

#include <stdint.h>

#include "platform/cp950_rules.h"
#include "platform/posix/cp950_table.h"
#include "platform/sysio.h"

namespace {

// The character of a byte, or of a lead byte and the byte after it.
// Returns the bytes read; *exact is false where the system reads no
// character and gives '?' (or U+F8F8 for 0xFF) instead.
size_t ReadChar(const unsigned char* p, size_t left, FaxWChar* c, bool* exact) {
    const unsigned b = p[0];
    *exact = true;
    if (!IsCp950Lead(b)) {
        *c = b == 0xFF ? 0xF8F8 : static_cast<FaxWChar>(b);
        *exact = b != 0xFF;
        return 1;
    }
    if (left < 2 || p[1] == 0) {
        *c = '?';
        *exact = false;
        return 1;
    }
    const unsigned trail = p[1];
    const int t = Cp950TrailIndex(trail);
    unsigned w = 0;
    if (t >= 0) {
        w = Cp950UserDefined(b, trail);
        if (!w && b >= kCp950FirstTableLead && b <= kCp950LastTableLead)
            w = kCp950Characters[(b - kCp950FirstTableLead) * 157 + static_cast<unsigned>(t)];
    }
    *c = w ? static_cast<FaxWChar>(w) : '?';
    *exact = w != 0;
    return 2;
}

// The code that the system writes for each unit (0: '?'; below 0x100: one
// byte), built once from the table: the first code that reads as the
// unit, unless the system writes another one.
class Writer {
public:
    Writer() {
        for (unsigned b = 1; b <= 0x80; ++b) code_[b] = static_cast<uint16_t>(b);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                FaxWChar c;
                bool exact;
                ReadChar(pair, 2, &c, &exact);
                if (exact && !code_[c]) code_[c] = static_cast<uint16_t>(lead << 8 | trail);
            }
        for (const auto& w : kCp950Writes) code_[w[0]] = w[1];
    }
    uint16_t Code(FaxWChar c) const { return code_[c]; }

private:
    uint16_t code_[0x10000] = {};
};

const Writer& TheWriter() {
    static const Writer writer;
    return writer;
}

// Units of the character at i: 2 for a surrogate pair, else 1.
size_t CharUnits(const FaxWChar* text, size_t length, size_t i) {
    return text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
                   text[i + 1] < 0xE000
               ? 2
               : 1;
}

}  // namespace

int Cp950ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize) {
    if (outSize == 0) return kConvertTooSmall;
    const Writer& writer = TheWriter();
    size_t at = 0;
    bool replaced = false;
    for (size_t i = 0; i < length;) {
        const size_t units = CharUnits(text, length, i);
        char bytes[4];
        size_t n = 0;
        for (size_t u = 0; u < units; ++u) {
            const FaxWChar c = text[i + u];
            const unsigned code = writer.Code(c);
            if (c == 0) {
                bytes[n++] = '\0';
            } else if (code == 0) {
                bytes[n++] = '?';
                replaced = true;
            } else {
                if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
                bytes[n++] = static_cast<char>(code & 0xFF);
            }
        }
        if (at + n > outSize - 1) {
            out[at] = '\0';
            return kConvertTooSmall;
        }
        for (size_t k = 0; k < n; ++k) out[at++] = bytes[k];
        i += units;
    }
    out[at] = '\0';
    return replaced ? kConvertReplaced : static_cast<int>(at);
}

int Cp950ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits) {
    if (outUnits == 0) return kConvertTooSmall;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t at = 0;
    bool replaced = false;
    for (size_t i = 0; i < length;) {
        FaxWChar c;
        bool exact;
        i += ReadChar(p + i, length - i, &c, &exact);
        if (at + 1 > outUnits - 1) {
            out[at] = 0;
            return kConvertTooSmall;
        }
        out[at++] = c;
        replaced = replaced || !exact;
    }
    out[at] = 0;
    return replaced ? kConvertReplaced : static_cast<int>(at);
}
