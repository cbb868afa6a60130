/*
 * Turns imported file bytes into ImportText wide text and offers small text helpers for the import
 * readers. DecodeImportText picks UTF-16 or UTF-8 from a byte order mark, then tries plain UTF-8,
 * and falls back to the ANSI code page through the store's SysIO. CharsetToText makes the same
 * choice from a declared charset name. The other helpers work on decoded text: ASCII
 * case-insensitive comparison and search, trimming, spotting Chinese characters to order a
 * person's name, spotting fax labels, and Base64 decoding of vCard values.
 */
#include "phonebook_store/import_text.h"

#include <string.h>

#include <vector>

#include "phonebook_store/db_format.h"
#include "platform/sysio.h"
#include "platform/utf8.h"

namespace {

bool Contains(const std::string& haystack, const char* needle) { return haystack.find(needle) != std::string::npos; }

// Only ASCII a to z change; bytes of 0x80 and up, such as UTF-8 sequences, stay as they are.
std::string UpperAscii(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

bool IsValidUtf8(const unsigned char* data, size_t size) {
    return IsUtf8(reinterpret_cast<const char*>(data), size);
}

ImportText Utf8ToText(const unsigned char* data, size_t size) {
    return Utf8ToUtf16(reinterpret_cast<const char*>(data), size);
}

}  // namespace

ImportText AnsiToText(const unsigned char* data, size_t size) {
    if (size == 0) return ImportText();
    SysIO& io = DBStoreIO();
    // One unit per input byte plus one; any count ToWide returns that is not negative is taken as
    // a full conversion.
    std::vector<FaxWChar> buffer(size + 1);
    int n = io.ToWide(reinterpret_cast<const char*>(data), size, buffer.data(), buffer.size());
    if (n >= 0) return ImportText(buffer.data(), static_cast<size_t>(n));
    // Some byte does not convert: character by character, U+FFFD for those.
    ImportText out;
    // Fallback walks the bytes itself: ASCII bytes are copied straight across as code points.
    for (size_t i = 0; i < size;) {
        if (data[i] < 0x80) {
            out += data[i++];
            continue;
        }
        // A byte of 0x80 or more is the lead of a pair when another byte follows at 0x40 or above,
        // as Big5 trail bytes are; otherwise it stands alone. Example: A4 41 is one pair, while A4
        // at the very end is one byte and becomes U+FFFD.
        size_t len = i + 1 < size && data[i + 1] >= 0x40 ? 2 : 1;
        FaxWChar one[4];
        // A pair counts only when it converts to exactly one unit; a lone byte, a failed pair or
        // one giving more units each turn into a single U+FFFD, and the whole length is skipped.
        int k = len == 2 ? io.ToWide(reinterpret_cast<const char*>(data + i), 2, one, 4) : -1;
        if (k == 1) out += one[0];
        else out += static_cast<FaxWChar>(0xFFFD);
        i += len;
    }
    return out;
}

ImportText CharsetToText(const unsigned char* data, size_t size, const std::string& charset) {
    std::string c = UpperAscii(charset);
    // Names match by substring of the upper-cased name, so "utf-8", "x-UTF8" or "CP950" all match,
    // while the Latin names below must match whole.
    if (Contains(c, "UTF-8") || Contains(c, "UTF8")) return Utf8ToText(data, size);
    if (Contains(c, "BIG5") || Contains(c, "950") || Contains(c, "BIG-5")) return AnsiToText(data, size);
    if (c == "US-ASCII" || c == "ASCII" || c == "ISO-8859-1" || c == "WINDOWS-1252" || c == "LATIN1") {
        // Even under a declared ASCII or Latin name, bytes that are valid UTF-8 are read as UTF-8;
        // pure ASCII gives the same text either way.
        if (IsValidUtf8(data, size)) return Utf8ToText(data, size);
        ImportText out;
        for (size_t i = 0; i < size; ++i) out += data[i];  // Latin-1 is the first 256 code points
        return out;
    }
    // An empty or unrecognised name: UTF-8 when valid, else the ANSI code page.
    if (IsValidUtf8(data, size)) return Utf8ToText(data, size);
    return AnsiToText(data, size);
}

ImportText DecodeImportText(const unsigned char* data, size_t size) {
    // A UTF-8 byte order mark is dropped before decoding.
    if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) return Utf8ToText(data + 3, size - 3);
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        bool little = data[0] == 0xFF;
        ImportText out;
        out.reserve(size / 2);
        // Units are built from byte pairs after the two-byte mark, in the order the mark gives; an
        // odd last byte is dropped. Example: FF FE 41 00 gives "A", FE FF 00 41 gives "A" too.
        for (size_t i = 2; i + 1 < size; i += 2)
            out += static_cast<FaxWChar>(little ? data[i] | data[i + 1] << 8 : data[i] << 8 | data[i + 1]);
        return out;
    }
    if (IsValidUtf8(data, size)) return Utf8ToText(data, size);
    return AnsiToText(data, size);
}

// Unlike DecodeImportText, bytes without a UTF-16 mark are neither checked nor converted, so ANSI
// bytes pass through unchanged.
std::string ImportBytesAsUtf8(const unsigned char* data, size_t size) {
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        ImportText text = DecodeImportText(data, size);
        return Utf16ToUtf8(text.data(), text.size());
    }
    if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) return std::string(reinterpret_cast<const char*>(data + 3), size - 3);
    return std::string(reinterpret_cast<const char*>(data), size);
}

bool SameAsciiNoCase(const ImportText& text, const char* ascii) {
    size_t n = strlen(ascii);
    // Lengths must be equal; only ASCII A to Z fold, so any other unit must match exactly.
    if (text.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        // The cast through unsigned char keeps bytes of 0x80 and up from turning negative.
        FaxWChar a = text[i], b = static_cast<unsigned char>(ascii[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<FaxWChar>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<FaxWChar>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Both sides fold to upper case; non-ASCII bytes must match as they are.
bool SameAsciiNoCase(const std::string& text, const char* ascii) { return UpperAscii(text) == UpperAscii(ascii); }

ImportText TrimText(const ImportText& text) {
    // The ideographic space U+3000 counts as blank as well.
    auto blank = [](FaxWChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x3000; };
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    // An all-blank text leaves b equal to e and gives an empty string.
    return text.substr(b, e - b);
}

bool HasChineseChar(const ImportText& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        FaxWChar c = text[i];
        if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xD840 && c <= 0xD87F))
            return true;  // CJK ideographs, compatibility ideographs, the supplementary planes' lead units
    }
    return false;
}

// Each part is trimmed first. Chinese order joins family, given and middle with no blanks;
// otherwise blanks go only between non-empty parts, so "Ann", "", "Lee" gives "Ann Lee".
ImportText JoinPersonName(const ImportText& given, const ImportText& middle, const ImportText& family) {
    ImportText g = TrimText(given), m = TrimText(middle), f = TrimText(family);
    if (HasChineseChar(g) || HasChineseChar(f)) return f + g + m;
    ImportText out;
    for (const ImportText* part : {&g, &m, &f}) {
        if (part->empty()) continue;
        if (!out.empty()) out += ' ';
        out += *part;
    }
    return out;
}

bool ContainsAsciiNoCase(const ImportText& text, const char* ascii) {
    size_t n = strlen(ascii);
    // An empty needle matches at the start of any text, an empty one included.
    for (size_t i = 0; i + n <= text.size(); ++i)
        if (SameAsciiNoCase(text.substr(i, n), ascii)) return true;
    return false;
}

bool NamesFax(const ImportText& label) {
    static const FaxWChar kFax[] = {0x50B3, 0x771F, 0};  // 傳真
    // find looks for the two-unit sequence anywhere in the label.
    return ContainsAsciiNoCase(label, "fax") || label.find(kFax) != ImportText::npos;
}

// Six bits are added per symbol and a byte is emitted once eight or more are held; acc keeps only
// its low 24 bits, enough for the at most 13 bits pending. Example: "TWE=" gives 19, 22, 4,
// emitting 'M' after W and 'a' after E, then '=' stops decoding. Any other character outside the
// alphabet is skipped.
std::string DecodeBase64(const std::string& v) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : v) {
        int x;
        if (ch >= 'A' && ch <= 'Z') x = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') x = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') x = ch - '0' + 52;
        else if (ch == '+' || ch == '-') x = 62;
        else if (ch == '/' || ch == '_') x = 63;
        else if (ch == '=') break;
        else continue;
        acc = (acc << 6 | static_cast<uint32_t>(x)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}
