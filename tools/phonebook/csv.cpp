// The phonebook tool's own CSV (UTF-8, RFC 4180): export, and the strict
// reading of what it exports.
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "account_fields/text_rules.h"
#include "accounts.h"
#include "commands.h"
#include "importer.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "platform/utf8.h"
#include "tool_text.h"

namespace pbtool {

namespace {

// Export writes the columns in this order; import looks them up by name, so a source may order
// them freely.
const char* const kCsvColumns[] = {
    "name", "fax", "company", "telephone", "email", "memo", "comm_mode", "special", "mailbox",
    "mailbox_password", "relay_station", "relay_print", "relay_destinations", "f_code",
    "f_code_password", "members",
};
// Must equal the number of names in kCsvColumns; the header loop and each row's field vector are
// sized by it.
enum { kCsvColumnCount = 16 };

// A field a spreadsheet would run as a formula ("=", "+", "-", "@" first)
// gets a leading apostrophe, and so does one that already starts with an
// apostrophe before one of those, so that import can take exactly one off.
bool NeedsFormulaGuard(const std::string& s) {
    if (s.empty()) return false;
    if (strchr("=+-@", s[0])) return true;
    // Example: "'=1" is guarded as "''=1", which Unguard turns back into "'=1"; a plain "'x" is
    // left alone both ways.
    return s[0] == '\'' && s.size() > 1 && strchr("=+-@'", s[1]);
}

// Takes off exactly one apostrophe, and only before one of = + - @ ', the same cases
// NeedsFormulaGuard adds one to.
std::string Unguard(const std::string& s) {
    return s.size() > 1 && s[0] == '\'' && strchr("=+-@'", s[1]) ? s.substr(1) : s;
}

std::string CsvField(std::string s) {
    // The guard is added before quoting is decided, so the apostrophe sits inside any quotes.
    if (NeedsFormulaGuard(s)) s = "'" + s;
    // Quotes are needed for a comma, quote, CR or LF, or for a leading or trailing space. Inner
    // quotes are doubled, so a"b is written as "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos && (s.empty() || (s[0] != ' ' && s.back() != ' '))) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct CsvRow {
    // The source line where the row starts; a quoted field spanning line breaks moves later rows
    // further down.
    int line;
    std::vector<std::string> fields;
};

// RFC 4180: quoted fields with doubled quotes and line breaks; CRLF or LF.
bool ParseCsv(const std::string& text, std::vector<CsvRow>* rows, std::string* error) {
    size_t i = 0;
    // A leading UTF-8 BOM is skipped.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    int line = 1;
    while (i < text.size()) {
        CsvRow row{line, {}};
        std::string field;
        bool quoted = false, wasQuoted = false;
        for (;;) {
            // At the end of the text the last field is kept, so text without a final line break
            // still yields its last row. Text that ends in a line break yields no extra empty row,
            // because the outer loop stops.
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
                    // Inside quotes, a doubled quote is one literal quote. A single quote ends the
                    // quoting only when a comma, a line break or the end of the text follows.
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                        *error = "第 " + std::to_string(line) + " 行: 結束的引號之後還有字元（欄位中的引號要寫成兩個 \"\"）。";
                        return false;
                    } else {
                        quoted = false;
                    }
                } else {
                    // A line feed inside quotes stays in the field and is counted, so the numbers
                    // of later lines stay right.
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !wasQuoted) {
                quoted = wasQuoted = true;
            } else if (c == '"') {
                *error = "第 " + std::to_string(line) + " 行: 沒有引號的欄位中有引號（整個欄位要放在引號中，引號寫成兩個 \"\"）。";
                return false;
            } else if (c == ',') {
                row.fields.push_back(field);
                field.clear();
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                // CRLF counts as one line break, and a lone CR or LF also ends a row.
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                ++line;
                row.fields.push_back(field);
                break;
            } else {
                field += c;
            }
        }
        rows->push_back(row);
    }
    return true;
}

// A row whose fields are empty or hold only spaces and tabs is blank; an empty line parses as one
// empty field.
bool IsBlankRow(const CsvRow& row) {
    for (const std::string& f : row.fields)
        if (f.find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

// Folds ASCII letters only, so the bytes of other UTF-8 characters pass through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// Both brackets are needed, so "[" alone or "[a" is not a group name.
bool IsGroupName(const std::string& name) { return name.size() >= 2 && name[0] == '[' && name.back() == ']'; }

}  // namespace

int CmdExport(const Args& a) {
    if (a.positional.empty() || a.positional.size() > 2) return Usage("export 需要檔名，和可省略的輸出檔。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    const bool passwords = a.Has("--show-passwords");
    FILE* out = stdout;
    if (a.positional.size() == 2) {
        // Opened with "wb" so the rows' CRLF endings are written as given.
        out = OpenUtf8File(a.positional[1], "wb");
        if (!out) return Fail(a.positional[1], TargetProblem(FromUtf8(a.positional[1]), "無法建立輸出檔。"));
    }
    std::string header = "\xEF\xBB\xBF";  // a spreadsheet then reads the file as UTF-8
    for (int i = 0; i < kCsvColumnCount; ++i) header += std::string(i ? "," : "") + kCsvColumns[i];
    fprintf(out, "%s\r\n", header.c_str());
    // Each record is decoded and written in file order; a failed write returns false and stops the
    // scan.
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
                 passwords ? AnsiToUtf8(e.mailboxPassword) : "", AnsiToUtf8(e.relayStationId),
                 std::string(1, e.relayPrint ? e.relayPrint : '0'), dests, AnsiToUtf8(e.fCode),
                 passwords ? AnsiToUtf8(e.fCodePassword) : "", ""};
        } else {
            const unsigned char* afterName;
            // The group name is the first field after the type byte, searched up to but not
            // including the record's last byte.
            size_t g = DBFieldLength(r + 1, r + n - 1, &afterName);
            f[0] = "[" + AnsiToUtf8(reinterpret_cast<const char*>(r + 1), g) + "]";
            std::string members;
            VisitDBGroupMembers(
                r, n,
                [](void* list, const FaxWChar* key) {
                    std::string& text = *static_cast<std::string*>(list);
                    // Members are joined with line feeds, which makes CsvField quote the field;
                    // Lines splits them again on import.
                    text += (text.empty() ? "" : "\n") + WideToUtf8(key);
                },
                &members);
            // Only name and members are filled for a group, so its fax column is empty, as import
            // requires of a group.
            f[kCsvColumnCount - 1] = members;
        }
        std::string line;
        for (int i = 0; i < kCsvColumnCount; ++i) line += (i ? "," : "") + CsvField(f[i]);
        line += "\r\n";
        return fwrite(line.data(), 1, line.size(), out) == line.size();
    });
    // The output is flushed and closed even when the scan failed, and a write failure is reported
    // ahead of the scan's result.
    bool ok = fflush(out) == 0 && !ferror(out);
    if (out != stdout) ok = fclose(out) == 0 && ok;
    if (!ok) return Fail(a.positional.size() == 2 ? a.positional[1] : "stdout", "無法寫入輸出。");
    if (result != kDBOk) return ReadFailure(book, result);
    return kExitOk;
}

namespace {

// Splits on line feeds, drops a trailing CR from each piece and skips empty pieces: "a\r\n\nb"
// gives "a" and "b".
std::vector<std::string> Lines(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find('\n', start);
        std::string m = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!m.empty() && m.back() == '\r') m.pop_back();
        if (!m.empty()) out.push_back(m);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::string LineText(int line) { return "第 " + std::to_string(line) + " 行"; }

}  // namespace

// Recognises this tool's CSV: text that is UTF-8 or starts with a BOM, whose first line has
// columns named name and fax in any letter case.
bool IsOwnCsv(const std::string& text) {
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!bom && !IsUtf8(text)) return false;
    // The header alone: a later line may be malformed, and is reported.
    size_t end = text.find('\n');
    std::string header = text.substr(0, end);
    if (!header.empty() && header.back() == '\r') header.pop_back();
    std::vector<CsvRow> rows;
    std::string error;
    // A header with an unclosed or misplaced quote is not recognised.
    if (!ParseCsv(header, &rows, &error) || rows.empty()) return false;
    bool name = false, fax = false;
    for (const std::string& f : rows[0].fields) {
        name = name || Lower(f) == "name";
        fax = fax || Lower(f) == "fax";
    }
    return name && fax;
}

int ReadOwnCsv(Importer& importer, const std::string& source, const std::string& text) {
    if (!IsUtf8(text)) {
        // The line of the first invalid byte is found by counting the line feeds in the
        // well-formed part before it.
        const size_t good = Utf8WellFormedLength(text);
        int line = 1;
        for (size_t i = 0; i < good; ++i) line += text[i] == '\n';
        return Fail(source, LineText(line) + ": 不是有效的 UTF-8。");
    }
    std::vector<CsvRow> rows;
    std::string error;
    if (!ParseCsv(text, &rows, &error)) return Fail(source, error);
    if (rows.empty()) return Fail(source, "沒有標題列。");
    std::map<std::string, size_t> column;
    // insert keeps the first column of a repeated name, so later copies of that column are
    // ignored.
    for (size_t i = 0; i < rows[0].fields.size(); ++i) column.insert({Lower(rows[0].fields[i]), i});

    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const std::string where = LineText(row.line);
        if (IsBlankRow(row)) {
            importer.Skip(where, "空白列，略過。");
            continue;
        }
        // A missing column, or a row shorter than the header, reads as empty; Unguard takes off
        // export's formula apostrophe.
        auto get = [&](const char* name) {
            auto it = column.find(name);
            return it != column.end() && it->second < row.fields.size() ? Unguard(row.fields[it->second])
                                                                          : std::string();
        };
        std::string name = get("name");
        std::string fax = get("fax");
        // A group: its name in brackets, as the list shows it (or members
        // and no fax number, as earlier exports wrote it).
        if (IsGroupName(name) || (fax.empty() && !get("members").empty())) {
            if (!fax.empty()) {
                importer.Skip(where, "群組不可以有傳真號碼: " + name);
                continue;
            }
            // Brackets are taken off the name before AddGroup; a name from a members-only row is
            // passed as it stands.
            importer.AddGroup(where, IsGroupName(name) ? name.substr(1, name.size() - 2) : name, Lines(get("members")));
            continue;
        }
        AccountInput in;
        in.name = name;
        in.fax = fax;
        in.company = get("company");
        in.telephone = get("telephone");
        in.email = get("email");
        in.memo = get("memo");
        // An empty comm_mode counts as 0, the AccountInput default.
        in.commMode = get("comm_mode").empty() ? "0" : get("comm_mode");
        in.fCode = get("f_code");
        in.fCodePassword = get("f_code_password");
        std::string special = get("special");
        // An empty special means neither a mailbox nor a relay. The mailbox columns are read only
        // for 4, and the relay columns only for 1.
        if (special != "" && special != "0" && special != "1" && special != "4") {
            importer.Skip(where, "special 必須是 0、1 或 4。");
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
            // Destinations are split on single spaces, and the empty pieces that repeated spaces
            // leave are dropped: "01  02" gives 01 and 02.
            while (p < dests.size()) {
                size_t q = dests.find(' ', p);
                if (q == std::string::npos) q = dests.size();
                if (q > p) in.relayDests.push_back(dests.substr(p, q - p));
                p = q + 1;
            }
        }
        // The importer checks and stores each row; this function fails only on the file as a
        // whole, never on a single row.
        importer.AddAccount(where, in);
    }
    return kExitOk;
}

}  // namespace pbtool
