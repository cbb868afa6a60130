// UTF-8 <-> UTF-16, for consoles, CSV files and POSIX file names.
#ifndef FAX_UTF8_H
#define FAX_UTF8_H

#include <stddef.h>
#include <string>
#include "fax_records.h"

// UTF-16 to UTF-8: a lone surrogate is written as is.
std::string Utf16ToUtf8(const FaxWChar* text, size_t length);
// UTF-8 to UTF-16: every malformed sequence (a stray or missing
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF)
// becomes U+FFFD; callers that must not guess check IsUtf8 first.
std::basic_string<FaxWChar> Utf8ToUtf16(const char* text, size_t length);
inline std::basic_string<FaxWChar> Utf8ToUtf16(const std::string& text) {
    return Utf8ToUtf16(text.data(), text.size());
}
// The length of the well-formed UTF-8 at the start of the text; IsUtf8:
// whether that is all of it.
size_t Utf8WellFormedLength(const char* text, size_t length);
inline size_t Utf8WellFormedLength(const std::string& text) { return Utf8WellFormedLength(text.data(), text.size()); }
inline bool IsUtf8(const char* text, size_t length) { return Utf8WellFormedLength(text, length) == length; }
inline bool IsUtf8(const std::string& text) { return IsUtf8(text.data(), text.size()); }

#endif
