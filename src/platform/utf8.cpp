/*
 * Converts between UTF-8 and FaxWChar UTF-16. DecodeOne reads one sequence at a time for both
 * Utf8ToUtf16, which turns each malformed part into U+FFFD, and Utf8WellFormedLength, which stops
 * at the first malformed part. Utf16ToUtf8 joins a surrogate pair into one four-byte sequence and
 * writes an unpaired surrogate as three bytes of its own value.
 */
#include "platform/utf8.h"

#include <stdint.h>

namespace {

// The code point of the well-formed sequence at s[i] and its length, or
// U+FFFD and the length of the malformed part to skip.
uint32_t DecodeOne(const unsigned char* s, size_t size, size_t i, size_t* length, bool* wellFormed) {
    const unsigned char c = s[i];
    *length = 1;
    *wellFormed = false;
    size_t need;
    uint32_t cp, min;
    if (c < 0x80) {
        *wellFormed = true;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        // Lead bytes 0xC0 and 0xC1 are left out, because they could only give overlong forms of
        // ASCII.
        need = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3, cp = c & 0x07, min = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (size_t k = 1; k <= need; ++k) {
        // A missing or non-continuation byte ends the malformed part before itself, so that byte
        // is read again. For example, E2 41 skips only E2 and then reads 'A'.
        if (i + k >= size || (s[i + k] & 0xC0) != 0x80) {
            *length = k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    *length = need + 1;
    // Overlong forms, values past U+10FFFF and surrogates are rejected after the whole sequence is
    // skipped. For example, E0 80 80 gives 0, below 0x800, so three bytes become one U+FFFD.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
    *wellFormed = true;
    return cp;
}

}  // namespace

std::basic_string<FaxWChar> Utf8ToUtf16(const char* text, size_t size) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    std::basic_string<FaxWChar> out;
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        size_t len;
        bool ok;
        uint32_t cp = DecodeOne(s, size, i, &len, &ok);
        i += len;
        // U+1F600 gives 0xF600, and so 0xD83D then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<FaxWChar>(0xD800 + (cp >> 10));
            out += static_cast<FaxWChar>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<FaxWChar>(cp);
        }
    }
    return out;
}

size_t Utf8WellFormedLength(const char* text, size_t size) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < size) {
        size_t len;
        bool ok;
        DecodeOne(s, size, i, &len, &ok);
        // The bytes of the malformed sequence are not counted in the length returned.
        if (!ok) break;
        i += len;
    }
    return i;
}

std::string Utf16ToUtf8(const FaxWChar* w, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = static_cast<uint16_t>(w[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && static_cast<uint16_t>(w[i + 1]) >= 0xDC00 &&
            static_cast<uint16_t>(w[i + 1]) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(w[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 63));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 63));
            out += static_cast<char>(0x80 | ((c >> 6) & 63));
            out += static_cast<char>(0x80 | (c & 63));
        }
    }
    return out;
}

