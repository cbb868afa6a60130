/*
 * Converts text between the console's UTF-8, the store's UTF-16 keys and the phonebook file's code
 * page; the code-page steps go through DBStoreIO, so the tool converts as the store does. It also
 * words the tool's error reports, the store's result codes and the duplicate-account message.
 */
#include "tool_text.h"

#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "account_fields/field_messages.h"
#include "phonebook_store/db_store.h"
#include "platform/sysio.h"
#include "platform/utf8.h"

namespace pbtool {

WString FromUtf8(const std::string& s) { return Utf8ToUtf16(s); }

std::string ToUtf8(const WString& w) { return Utf16ToUtf8(w.data(), w.size()); }

std::string AnsiToUtf8(const char* text, size_t length) {
    // The vector starts zeroed with one spare slot, so building the WString always finds a
    // terminator, and a conversion that writes nothing gives an empty text.
    std::vector<FaxWChar> w(length + 1);
    w[0] = 0;
    DBStoreIO().ToWide(text, length, w.data(), w.size());
    return ToUtf8(WString(w.data()));
}

std::string AnsiToUtf8(const char* text) { return AnsiToUtf8(text, strlen(text)); }

std::string WideToUtf8(const FaxWChar* w) { return ToUtf8(WString(w)); }

bool ToAnsi(const WString& w, std::string* out) {
    // Two bytes per UTF-16 unit plus spare room; a negative count means the text does not convert.
    std::vector<char> buf(w.size() * 2 + 2);
    int n = DBStoreIO().ToAnsi(w.c_str(), w.size(), buf.data(), buf.size());
    if (n < 0) return false;
    out->assign(buf.data(), static_cast<size_t>(n));
    return true;
}

std::string g_program = "phonebook";

int Fail(const std::string& file, const std::string& reason) {
    fprintf(stderr, "%s: %s: %s\n", g_program.c_str(), file.c_str(), reason.c_str());
    return kExitFailed;
}

// ferror also catches errors from earlier writes, which fflush alone may not report.
bool FinishStdout() { return fflush(stdout) == 0 && !ferror(stdout); }

std::string ResultText(int result) {
    switch (result) {
    case kDBCannotOpen: return "無法開啟傳真電話簿檔案（檔案不存在、正由其他程式使用中，或沒有存取權限）。";
    case kDBNoMemory: return "記憶體不足，或有一筆記錄超過 16384 位元組，無法存取傳真電話簿資料檔案。";
    case kDBWriteFailed: return "磁碟空間不足或無法寫入暫存檔 (.TMP)，檔案維持原狀。";
    case kDBNotFound: return "傳真電話簿資料檔案中找不到帳戶。";
    case kDBNotPhonebook: return "傳真電話簿資料檔案(.OFD)格式無效。";
    case kDBOldestFormat:
    // Both older formats get one message, pointing to convert.
    case kDBOlderFormat: return "檔案格式為舊版驅動程式所建立，請先以 convert 轉換。";
    default: return "未知的錯誤。";
    }
}

// The trailing "。" is removed so callers can append ": KEY" after the text.
std::string AccountExistsText() {
    std::string text = WideToUtf8(kTextAccountExists);
    const std::string stop = "。";
    if (text.size() >= stop.size() && text.compare(text.size() - stop.size(), stop.size(), stop) == 0)
        text.resize(text.size() - stop.size());
    return text;
}

#ifndef _WIN32
FILE* OpenUtf8File(const std::string& name, const char* mode) { return fopen(name.c_str(), mode); }
unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }
#endif

}  // namespace pbtool
