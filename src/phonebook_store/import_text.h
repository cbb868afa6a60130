// Text helpers shared by the import readers.
#ifndef FAX_IMPORT_TEXT_H
#define FAX_IMPORT_TEXT_H

#include <stddef.h>

#include <string>

#include "phonebook_store/import_contacts.h"

ImportText AnsiToText(const unsigned char* data, size_t size);
// Bytes in a named character set ("UTF-8", "BIG5", "CP950", "UTF-16" ...);
// an empty or unknown name: UTF-8 when the bytes are valid UTF-8, else the
// ANSI code page.
ImportText CharsetToText(const unsigned char* data, size_t size, const std::string& charset);
// A text file as UTF-8 bytes: a UTF-16 file (with BOM) is converted, a
// UTF-8 BOM dropped, anything else left as it is.
std::string ImportBytesAsUtf8(const unsigned char* data, size_t size);

bool SameAsciiNoCase(const ImportText& text, const char* ascii);
bool SameAsciiNoCase(const std::string& text, const char* ascii);
ImportText TrimText(const ImportText& text);  // blanks, tabs and line breaks at both ends
// Whether text holds ascii in any letter case.
bool ContainsAsciiNoCase(const ImportText& text, const char* ascii);
// A phone label or type that names a fax ("Work Fax", "FAX", "傳真").
bool NamesFax(const ImportText& label);
// Base64 (standard or URL alphabet; blanks and line breaks skipped).
std::string DecodeBase64(const std::string& text);
bool HasChineseChar(const ImportText& text);
// Family then given without a blank when either holds a Chinese
// character; else given, middle and family with blanks.
ImportText JoinPersonName(const ImportText& given, const ImportText& middle, const ImportText& family);

#endif
