// CSV export and import of the phonebook tool (UTF-8, RFC 4180).
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "account_fields/text_rules.h"
#include "accounts.h"
#include "commands.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "tool_text.h"

namespace pbtool {

namespace {

const char* const kCsvColumns[] = {
    "name", "fax", "company", "telephone", "email", "memo", "comm_mode", "special", "mailbox",
    "mailbox_password", "relay_station", "relay_print", "relay_destinations", "f_code",
    "f_code_password", "members",
};
enum { kCsvColumnCount = 16 };

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos && (s.empty() || (s[0] != ' ' && s.back() != ' '))) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct CsvRow {
    int line;
    std::vector<std::string> fields;
};

// RFC 4180: quoted fields with doubled quotes and line breaks; CRLF or LF.
bool ParseCsv(const std::string& text, std::vector<CsvRow>* rows, std::string* error) {
    size_t i = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    int line = 1;
    while (i < text.size()) {
        CsvRow row{line, {}};
        std::string field;
        bool quoted = false, wasQuoted = false;
        for (;;) {
            if (i >= text.size()) {
                if (quoted) {
                    *error = "第 " + std::to_string(row.line) + " 行: 引號沒有結束。";
                    return false;
                }
                row.fields.push_back(field);
                break;
            }
            char c = text[i++];
            if (quoted) {
                if (c == '"') {
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !wasQuoted) {
                quoted = wasQuoted = true;
            } else if (c == ',') {
                row.fields.push_back(field);
                field.clear();
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                ++line;
                row.fields.push_back(field);
                break;
            } else {
                field += c;
            }
        }
        if (!(row.fields.size() == 1 && row.fields[0].empty())) rows->push_back(row);
    }
    return true;
}

}  // namespace

int CmdExport(const Args& a) {
    if (a.positional.empty() || a.positional.size() > 2) return Usage("export 需要檔名，和可省略的輸出檔。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    FILE* out = stdout;
    if (a.positional.size() == 2) {
        out = OpenUtf8File(a.positional[1], "wb");
        if (!out) return Fail(a.positional[1], "無法建立輸出檔。");
    }
    std::string header;
    for (int i = 0; i < kCsvColumnCount; ++i) header += std::string(i ? "," : "") + kCsvColumns[i];
    fprintf(out, "%s\r\n", header.c_str());
    int result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord) return true;
        std::vector<std::string> f(kCsvColumnCount);
        if (r[0] == kIndividualStart) {
            RecipientEntry e;
            AccountDetails d;
            memset(&e, 0, sizeof e);
            memset(&d, 0, sizeof d);
            DecodeDBInfo(r + 1, r + n, &e, &d);
            std::string dests;
            for (int i = 0; i < e.relayDestCount; ++i)
                dests += (i ? " " : "") + AnsiToUtf8(e.relayDests + 3 * i, strnlen(e.relayDests + 3 * i, 3));
            f = {AnsiToUtf8(e.name), AnsiToUtf8(e.faxNumber), WideToUtf8(d.company), WideToUtf8(d.telephone),
                 WideToUtf8(d.email), WideToUtf8(d.memo), std::to_string(e.commMode),
                 std::string(1, e.specialMode ? e.specialMode : '0'), AnsiToUtf8(e.mailboxId),
                 AnsiToUtf8(e.mailboxPassword), AnsiToUtf8(e.relayStationId),
                 std::string(1, e.relayPrint ? e.relayPrint : '0'), dests, AnsiToUtf8(e.fCode),
                 AnsiToUtf8(e.fCodePassword), ""};
        } else {
            const unsigned char* afterName;
            size_t g = DBFieldLength(r + 1, r + n - 1, &afterName);
            f[0] = AnsiToUtf8(reinterpret_cast<const char*>(r + 1), g);
            std::string members;
            VisitDBGroupMembers(
                r, n,
                [](void* list, const FaxWChar* key) {
                    std::string& text = *static_cast<std::string*>(list);
                    text += (text.empty() ? "" : "\n") + WideToUtf8(key);
                },
                &members);
            f[kCsvColumnCount - 1] = members;
        }
        std::string line;
        for (int i = 0; i < kCsvColumnCount; ++i) line += (i ? "," : "") + CsvField(f[i]);
        fprintf(out, "%s\r\n", line.c_str());
        return true;
    });
    bool ok = fflush(out) == 0 && !ferror(out);
    if (out != stdout) ok = fclose(out) == 0 && ok;
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    if (!ok) return Fail(a.positional.size() == 2 ? a.positional[1] : "stdout", "無法寫入輸出。");
    return kExitOk;
}

int CmdImport(const Args& a) {
    if (a.positional.size() != 2) return Usage("import 需要檔名和 CSV 檔。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    FILE* in = OpenUtf8File(a.positional[1], "rb");
    if (!in) return Fail(a.positional[1], "無法開啟 CSV 檔。");
    std::string text;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    fclose(in);
    std::vector<CsvRow> rows;
    std::string error;
    if (!ParseCsv(text, &rows, &error)) return Fail(a.positional[1], error);
    if (rows.empty()) return Fail(a.positional[1], "沒有標題列。");
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < rows[0].fields.size(); ++i) column[rows[0].fields[i]] = i;
    for (const char* c : {"name", "fax"})
        if (!column.count(c)) return Fail(a.positional[1], std::string("標題列缺少 ") + c + " 欄。");

    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    const bool replace = a.Has("--replace");
    int refused = 0, stored = 0, skipped = 0;
    auto report = [&](const CsvRow& row, const std::string& why) {
        fprintf(stderr, "%s: %s: 第 %d 行: %s\n", g_program.c_str(), a.positional[1].c_str(), row.line, why.c_str());
    };
    // Individuals first, so that groups can name accounts of later rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t r = 1; r < rows.size(); ++r) {
            const CsvRow& row = rows[r];
            auto get = [&](const char* name) {
                auto it = column.find(name);
                return it != column.end() && it->second < row.fields.size() ? row.fields[it->second] : std::string();
            };
            bool isGroup = get("fax").empty();
            if (isGroup != (pass == 1)) continue;
            if (isGroup) {
                std::vector<std::string> members;
                std::string list = get("members");
                size_t start = 0;
                while (start <= list.size()) {
                    size_t end = list.find('\n', start);
                    std::string m = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
                    if (!m.empty() && m.back() == '\r') m.pop_back();
                    if (!m.empty()) members.push_back(m);
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
                FaxWChar key[kAccountKeyUnits];
                std::string ansi;
                WString wname = FromUtf8(get("name"));
                TrimBlanks(&wname[0]);
                wname = WString(wname.c_str());
                if (ToAnsi(wname, &ansi) && ansi.size() <= kNameBytes &&
                    BuildGroupKey(ansi.c_str(), ansi.size(), key) && FindKey(keys, key, kDBGroup) && !replace) {
                    report(row, "群組已經存在，略過（要取代請加上 --replace）: [" + ToUtf8(wname) + "]");
                    ++skipped;
                    continue;
                }
                result = StoreGroup(book, keys, get("name"), members, &error);
                if (result < 0) {
                    report(row, error);
                    ++refused;
                    continue;
                }
            } else {
                AccountInput in;
                in.name = get("name");
                in.fax = get("fax");
                in.company = get("company");
                in.telephone = get("telephone");
                in.email = get("email");
                in.memo = get("memo");
                in.commMode = get("comm_mode").empty() ? "0" : get("comm_mode");
                in.fCode = get("f_code");
                in.fCodePassword = get("f_code_password");
                std::string special = get("special");
                if (special != "" && special != "0" && special != "1" && special != "4") {
                    report(row, "special 必須是 0、1 或 4。");
                    ++refused;
                    continue;
                }
                in.hasMailbox = special == "4";
                in.hasRelay = special == "1";
                if (in.hasMailbox) {
                    in.mailbox = get("mailbox");
                    in.mailboxPassword = get("mailbox_password");
                }
                if (in.hasRelay) {
                    in.relayStation = get("relay_station");
                    in.relayPrint = get("relay_print") == "1";
                    std::string dests = get("relay_destinations");
                    size_t p = 0;
                    while (p < dests.size()) {
                        size_t q = dests.find(' ', p);
                        if (q == std::string::npos) q = dests.size();
                        if (q > p) in.relayDests.push_back(dests.substr(p, q - p));
                        p = q + 1;
                    }
                }
                RecipientEntry entry;
                AccountDetails details;
                if (!BuildAccount(in, &entry, &details, &error)) {
                    report(row, error);
                    ++refused;
                    continue;
                }
                bool wasSkipped;
                result = StoreAccount(book, keys, entry, details, replace, &wasSkipped, &error);
                if (wasSkipped) {
                    report(row, error + "，略過（要取代請加上 --replace）");
                    ++skipped;
                    continue;
                }
            }
            if (result != kDBOk) {
                Fail(book.file, ResultText(result));
                fprintf(stderr, "%s: 已匯入 %d 筆，於第 %d 行停止。\n", g_program.c_str(), stored, row.line);
                return kExitFailed;
            }
            ++stored;
        }
    }
    fprintf(stderr, "%s: 匯入 %d 筆，略過 %d 筆，拒絕 %d 筆。\n", g_program.c_str(), stored, skipped, refused);
    return refused ? kExitFailed : kExitOk;
}

}  // namespace pbtool
