// The phonebook tool's text: UTF-8 on the console, UTF-16 for the store's
// keys, the code page in the file; and its messages.
#ifndef FAX_PHONEBOOK_TOOL_TEXT_H
#define FAX_PHONEBOOK_TOOL_TEXT_H

#include <stdio.h>
#include <string.h>

#include <string>

#include "fax_records.h"

namespace pbtool {

typedef std::basic_string<FaxWChar> WString;

// An import that skipped contacts ends as one that failed: the caller
// learns that the phonebook does not hold everything the source gave.
enum { kExitOk = 0, kExitUsage = 1, kExitFailed = 2, kExitSkipped = 2 };

WString FromUtf8(const std::string& s);
std::string ToUtf8(const WString& w);
std::string AnsiToUtf8(const char* text, size_t length);
std::string AnsiToUtf8(const char* text);
std::string WideToUtf8(const FaxWChar* w);
// Code-page bytes of a UTF-16 text; false when it does not convert.
bool ToAnsi(const WString& w, std::string* out);

template <size_t N>
void CopyWide(FaxWChar (&out)[N], const WString& w) {
    size_t n = w.size() < N - 1 ? w.size() : N - 1;
    for (size_t i = 0; i < n; ++i) out[i] = w[i];
    out[n] = 0;
}

template <size_t N>
void CopyAnsi(char (&out)[N], const std::string& s) {
    memset(out, 0, N);
    memcpy(out, s.data(), s.size() < N - 1 ? s.size() : N - 1);
}

// Opens a file named in UTF-8 (the wide form on Windows).
FILE* OpenUtf8File(const std::string& name, const char* mode);
// This process's id, for names of scratch files.
unsigned long ProcessId();

extern std::string g_program;

// "phonebook: FILE: REASON" on stderr; kExitFailed.
int Fail(const std::string& file, const std::string& reason);
// Flushes stdout; false when it could not be written (a full disk, a
// closed pipe).
bool FinishStdout();
// The reason of a store result.
std::string ResultText(int result);
// The dialogs' duplicate-account message, without its full stop.
std::string AccountExistsText();

}  // namespace pbtool

#endif
