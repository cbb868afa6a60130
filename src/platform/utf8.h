// UTF-8 <-> UTF-16, for consoles, CSV files and POSIX file names.
#ifndef FAX_UTF8_H
#define FAX_UTF8_H

#include <stddef.h>
#include <string>
#include "fax_records.h"

// A malformed sequence becomes U+FFFD; a lone surrogate is written as is.
std::string Utf16ToUtf8(const FaxWChar* text, size_t length);
std::basic_string<FaxWChar> Utf8ToUtf16(const std::string& text);

#endif
