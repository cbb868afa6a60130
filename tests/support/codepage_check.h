// Checks a SysIO's code-page conversion against the system's code page 950:
// every single byte, every lead byte with every second byte, and every
// UTF-16 unit, one at a time, summed up per block of 256 inputs. The same
// walk runs natively and under Windows against the sums that the system's
// own conversion gave (codepage_expected.h), so both implementations agree
// on every code. Also a table of whole texts for the rules around
// characters: prefixes that fit, lone lead bytes, replacements.
//
// No test framework here: the table generator uses it too.
#ifndef FAX_TESTS_CODEPAGE_CHECK_H
#define FAX_TESTS_CODEPAGE_CHECK_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/sysio.h"

// Block 0: the bytes 0x00-0xFF alone; block 1 + (lead - 0x81): that lead
// byte followed by each byte 0x00-0xFF.
const int kDecodeBlocks = 1 + 0xFE - 0x81 + 1;
// Block n: the units n * 256 to n * 256 + 255, each alone.
const int kEncodeBlocks = 256;

struct CodePageSums {
    uint64_t decode[kDecodeBlocks];
    uint64_t encode[kEncodeBlocks];
};

namespace codepage_check {

inline void Mix(uint64_t* sum, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        *sum ^= p[i];
        *sum *= 1099511628211ull;  // FNV-1a
    }
}

// One input of a decode block: its bytes and their count.
inline size_t DecodeInput(int block, int i, char* in) {
    if (block == 0) {
        in[0] = static_cast<char>(i);
        return 1;
    }
    in[0] = static_cast<char>(0x81 + block - 1);
    in[1] = static_cast<char>(i);
    return 2;
}

// What ToWide gives for one input: the result, then the units written.
inline std::string DecodeLine(SysIO& io, int block, int i) {
    char in[2];
    size_t n = DecodeInput(block, i, in);
    FaxWChar out[8];
    memset(out, 0xA5, sizeof out);
    int r = io.ToWide(in, n, out, 8);
    char line[96];
    int at = snprintf(line, sizeof line, "%02X", static_cast<unsigned char>(in[0]));
    if (n == 2) at += snprintf(line + at, sizeof line - at, "%02X", static_cast<unsigned char>(in[1]));
    at += snprintf(line + at, sizeof line - at, " -> %d:", r);
    size_t units = r >= 0 ? static_cast<size_t>(r) : 0;
    if (r < 0)
        while (units < 7 && out[units]) ++units;
    for (size_t u = 0; u <= units && u < 8; ++u)  // the terminator too
        at += snprintf(line + at, sizeof line - at, " %04X", out[u]);
    return line;
}

// What ToAnsi gives for one unit: the result, then the bytes written.
inline std::string EncodeLine(SysIO& io, int block, int i) {
    FaxWChar in = static_cast<FaxWChar>(block * 256 + i);
    char out[8];
    memset(out, 0xA5, sizeof out);
    int r = io.ToAnsi(&in, 1, out, sizeof out);
    char line[96];
    int at = snprintf(line, sizeof line, "U+%04X -> %d:", in, r);
    size_t bytes = r >= 0 ? static_cast<size_t>(r) : 0;
    if (r < 0)
        while (bytes < 7 && out[bytes]) ++bytes;
    for (size_t b = 0; b <= bytes && b < 8; ++b)
        at += snprintf(line + at, sizeof line - at, " %02X", static_cast<unsigned char>(out[b]));
    return line;
}

inline uint64_t Sum(SysIO& io, bool decode, int block) {
    uint64_t sum = 14695981039346656037ull;
    for (int i = 0; i < 256; ++i) {
        std::string line = decode ? DecodeLine(io, block, i) : EncodeLine(io, block, i);
        Mix(&sum, line.data(), line.size() + 1);
    }
    return sum;
}

}  // namespace codepage_check

inline void SumCodePage(SysIO& io, CodePageSums* sums) {
    for (int b = 0; b < kDecodeBlocks; ++b) sums->decode[b] = codepage_check::Sum(io, true, b);
    for (int b = 0; b < kEncodeBlocks; ++b) sums->encode[b] = codepage_check::Sum(io, false, b);
}

// The blocks whose sums differ from expected, and the conversions of the
// first such block in full (compare them with the same call on the other
// platform). Empty when all agree.
inline std::string CompareCodePage(SysIO& io, const CodePageSums& expected) {
    CodePageSums got;
    SumCodePage(io, &got);
    std::string report, first;
    int differing = 0;
    for (int pass = 0; pass < 2; ++pass) {
        bool decode = pass == 0;
        for (int b = 0; b < (decode ? kDecodeBlocks : kEncodeBlocks); ++b) {
            if ((decode ? got.decode[b] : got.encode[b]) == (decode ? expected.decode[b] : expected.encode[b]))
                continue;
            char name[48];
            if (decode && b == 0) snprintf(name, sizeof name, "bytes 00-FF");
            else if (decode) snprintf(name, sizeof name, "lead byte %02X", 0x81 + b - 1);
            else snprintf(name, sizeof name, "units U+%02X00-U+%02XFF", b, b);
            if (++differing <= 8) report += std::string("differs: ") + name + "\n";
            if (first.empty())
                for (int i = 0; i < 256; ++i)
                    first += (decode ? codepage_check::DecodeLine(io, b, i) : codepage_check::EncodeLine(io, b, i)) + "\n";
        }
    }
    if (differing > 8) report += "and " + std::to_string(differing - 8) + " more blocks\n";
    return report + first;
}

// Whole texts through both directions, with the room given; what the
// system does with each, as measured under Windows at code page 950.
struct CodePageCase {
    const char* what;
    bool toWide;
    const char* ansi;  // the input of ToWide, or the expected bytes of ToAnsi
    size_t ansiLength;
    const char16_t* wide;  // the input of ToAnsi, or the expected units of ToWide
    size_t room;           // outSize or outUnits
    int result;
};

inline const CodePageCase* CodePageCases(size_t* count) {
#define A(s) s, sizeof(s) - 1
    static const CodePageCase cases[] = {
        {"ASCII and Big5", true, A("A\xA4\xA4\xA4\xE5"), u"A中文", 8, 3},
        {"exact room", true, A("A\xA4\xA4\xA4\xE5"), u"A中文", 4, 3},
        {"one unit short keeps whole characters", true, A("A\xA4\xA4\xA4\xE5"), u"A中", 3, kConvertTooSmall},
        {"room for the terminator only", true, A("\xA4\xA4"), u"", 1, kConvertTooSmall},
        {"empty text", true, A(""), u"", 4, 0},
        {"backslash as a second byte", true, A("\xA5\x5C\\"), u"功\\", 8, 2},
        {"user-defined codes", true, A("\xFA\x40\x81\x40\xA0\xFE\x8E\x40\xC6\xA1\xC8\xFE\xFE\xFE"),
         u"\uE000\uEEB8\uEEB7\uE311\uF6B1\uF848\uE310", 16, 7},
        {"lone lead byte at the end", true, A("A\xA4"), u"A?", 8, kConvertReplaced},
        {"lead byte before NUL", true, A("\xA4\0B"), u"?", 8, kConvertReplaced},
        {"lead byte before a byte that cannot follow", true, A("\xA4 B"), u"?B", 8, kConvertReplaced},
        {"unassigned code", true, A("\xA3\xC0Z"), u"?Z", 8, kConvertReplaced},
        {"euro sign", true, A("\xA3\xE1"), u"\u20AC", 8, 1},
        {"0x80 and 0xFF", true, A("\x80\xFF"), u"\u0080\uF8F8", 8, kConvertReplaced},
        {"replaced and cut", true, A("A\xA4 \xA4\xA4"), u"A?", 3, kConvertTooSmall},

        {"Big5", false, A("\xB5\x75\xC1\x59\xBC\xB7\xB8\xB9\x23"), u"短縮撥號#", 16, 9},
        {"exact room", false, A("A\xA4\xA4"), u"A中", 4, 3},
        {"never half a character", false, A("A"), u"A中", 3, kConvertTooSmall},
        {"room for the terminator only", false, A(""), u"中", 1, kConvertTooSmall},
        {"empty text", false, A(""), u"", 4, 0},
        {"user-defined characters", false, A("\xFA\x40\x81\x40\xC6\xA1\xC8\xFE"), u"\uE000\uEEB8\uF6B1\uF848", 16, 8},
        {"best fit", false, A("e1!\xA2\x46"), u"é¹¡¢", 16, 5},
        {"box drawing prefers the F9 codes", false, A("\xF9\xF9\xF9\xE9\xF9\xEB\xF9\xEA"), u"═╞╡╪", 16, 8},
        {"no counterpart", false, A("A?B"), u"A\u0E01B", 16, kConvertReplaced},
        {"surrogate pair", false, A("??x"), u"\U00020000x", 16, kConvertReplaced},
        {"surrogate pair stays whole", false, A("x"), u"x\U00020000", 3, kConvertTooSmall},
        {"replaced and cut", false, A("?"), u"\u0E01\u4E2D", 3, kConvertTooSmall},
    };
#undef A
    *count = sizeof cases / sizeof cases[0];
    return cases;
}

inline std::string Hex(const void* data, size_t size, size_t unit) {
    std::string s;
    char one[8];
    for (size_t i = 0; i < size; ++i) {
        unsigned v = unit == 1 ? static_cast<const unsigned char*>(data)[i] : static_cast<const FaxWChar*>(data)[i];
        snprintf(one, sizeof one, unit == 1 ? " %02X" : " %04X", v);
        s += one;
    }
    return s;
}

// The cases that io gets wrong, one line each; empty when none.
inline std::string CheckCodePageCases(SysIO& io) {
    size_t count;
    const CodePageCase* cases = CodePageCases(&count);
    std::string report;
    for (size_t k = 0; k < count; ++k) {
        const CodePageCase& c = cases[k];
        size_t wideLength = 0;
        while (c.wide[wideLength]) ++wideLength;
        std::string want, got;
        int result;
        if (c.toWide) {
            FaxWChar out[32];
            memset(out, 0xA5, sizeof out);
            result = io.ToWide(c.ansi, c.ansiLength, out, c.room);
            want = Hex(c.wide, wideLength + 1, 2);
            size_t n = 0;
            while (n + 1 < c.room && out[n]) ++n;
            got = Hex(out, n + 1, 2);
        } else {
            char out[32];
            memset(out, 0xA5, sizeof out);
            result = io.ToAnsi(reinterpret_cast<const FaxWChar*>(c.wide), wideLength, out, c.room);
            want = Hex(c.ansi, c.ansiLength + 1, 1);
            got = Hex(out, strnlen(out, c.room - 1) + 1, 1);
        }
        if (result != c.result || got != want) {
            char line[64];
            snprintf(line, sizeof line, " -> %d, not %d:", result, c.result);
            report += std::string(c.toWide ? "ToWide " : "ToAnsi ") + c.what + line + got + " /" + want + "\n";
        }
    }
    return report;
}

#endif
