// The phonebook tool's import: the tool's own CSV export through its strict
// reader, every other address book (CSV layouts, vCard, LDIF, phonebook
// files) through the readers the import program uses.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "account_fields/text_rules.h"
#include "commands.h"
#include "importer.h"
#include "phonebook_store/import_contacts.h"
#include "phonebook_store/import_text.h"
#include "platform/sysio.h"
#include "recipients/comm_rules.h"
#include "tool_text.h"

namespace pbtool {

// Keeps a reference to book, so the Book must outlive the importer; replace and dryRun hold for
// every item added before Run.
Importer::Importer(Book& book, const std::string& source, bool replace, bool dryRun)
    : book_(book), source_(source), replace_(replace), dryRun_(dryRun) {}

void Importer::Skip(const std::string& where, const std::string& reason) {
    fprintf(stderr, "%s: %s: %s: %s\n", g_program.c_str(), source_.c_str(), where.c_str(), reason.c_str());
    // Each skip counts toward the summary, and any skip makes Run end with kExitSkipped.
    ++skipped_;
}

// Builds the account once only to check it: input that fails is reported at once and never reaches
// Run, which rebuilds the entry from the kept input.
void Importer::AddAccount(const std::string& where, const AccountInput& in, const std::string& note) {
    RecipientEntry entry;
    AccountDetails details;
    std::string error;
    if (!BuildAccount(in, &entry, &details, &error)) {
        Skip(where, error);
        return;
    }
    // Registering the key here lets the single Scan at the start of Run look up every wanted key
    // in one pass.
    keys_.Want(EntryKey(entry), kDBIndividual);
    items_.push_back({where, false, in, note, "", {}});
}

// A group is not checked here; its problems show only in Run, through StoreGroup.
void Importer::AddGroup(const std::string& where, const std::string& name, const std::vector<std::string>& members) {
    WantGroup(keys_, name, members);
    items_.push_back({where, true, AccountInput(), "", name, members});
}

void Importer::Taken(const WString& key, bool replaced, const std::string& note) {
    // The words depend on both flags: a dry run that would replace prints "將取代 KEY", a real new
    // one "匯入 KEY"; a note follows in full-width parentheses.
    std::string line = dryRun_ ? (replaced ? "將取代 " : "將匯入 ") : (replaced ? "取代 " : "匯入 ");
    line += ToUtf8(key);
    if (!note.empty()) line += "（" + note + "）";
    line += "\n";
    fwrite(line.data(), 1, line.size(), stdout);
    // Counted here, so the summary and the stop message count only items actually taken.
    ++stored_;
}

int Importer::Run() {
    // One scan of the phonebook for all wanted keys; if it fails, nothing is stored.
    int result = keys_.Scan(book_);
    if (result != kDBOk) return ReadFailure(book_, result);
    const std::string ask = "，略過（要取代請加上 --replace）";
    // Individuals first, so that groups can name accounts of later rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Item& w : items_) {
            // Pass 0 takes only individuals and pass 1 only groups.
            if (w.group != (pass == 1)) continue;
            std::string error;
            if (w.group) {
                const WString key = GroupKey(w.name);
                // Read before StoreGroup, so the taken line says whether the phonebook already
                // held the group.
                const bool existed = keys_.Find(key, kDBGroup) != nullptr;
                result = StoreGroup(book_, keys_, w.name, w.members, replace_, &error, !dryRun_);
                // A result of -2 is reported with the --replace hint; any other negative result is
                // a plain skip, while a non-negative result other than kDBOk stops the import
                // below.
                if (result == -2) {
                    Skip(w.where, error + ask);
                    continue;
                }
                if (result < 0) {
                    Skip(w.where, error);
                    continue;
                }
                if (result == kDBOk) Taken(key, existed, "");
            } else {
                RecipientEntry entry;
                AccountDetails details;
                // The result can be ignored: this input already passed in AddAccount, and it is
                // rebuilt only because Item keeps the input, not the entry and details.
                BuildAccount(w.in, &entry, &details, &error);
                const WString key = EntryKey(entry);
                // The folded form goes into taken_, which tells a duplicate within this source
                // from one already in the phonebook.
                const std::string folded = FoldedKey(key, kDBIndividual);
                const WString* existing = keys_.Find(key, kDBIndividual);
                // A key met earlier in the same source is a duplicate as
                // one already in the phonebook is: the later one replaces
                // it only with --replace.
                if (existing && !replace_) {
                    // A key taken earlier from this source gets its own message; otherwise it is
                    // the dialogs' duplicate-account text. Both end with the --replace hint.
                    Skip(w.where, (taken_.count(folded) ? "檔案中前面已有同一個帳戶 " + ToUtf8(*existing)
                                                        : AccountExistsText() + ": " + ToUtf8(*existing)) +
                                      ask);
                    continue;
                }
                const bool replaced = existing != nullptr;
                if (dryRun_) {
                    // A dry run only records the key in keys_ as stored, replacing the existing
                    // one, so later rows and groups see it as a real run would, while nothing is
                    // written.
                    keys_.Stored(replaced ? *existing : WString(), key, kDBIndividual);
                    result = kDBOk;
                } else {
                    bool wasSkipped;
                    result = StoreAccount(book_, keys_, entry, details, replace_, &wasSkipped, &error);
                }
                // Only a stored account is remembered and reported; a failed store reaches the
                // stop below.
                if (result == kDBOk) {
                    taken_.insert(folded);
                    Taken(key, replaced, w.note);
                }
            }
            // Any store failure ends the whole import; items stored before it stay in the
            // phonebook, and the message tells how many and where it stopped.
            if (result != kDBOk) {
                Fail(book_.file, ResultText(result));
                fprintf(stderr, "%s: 已匯入 %d 筆，在 %s 停止。\n", g_program.c_str(), stored_, w.where.c_str());
                return kExitFailed;
            }
        }
    }
    // Checked before the summary: taken lines that could not be written make the import fail even
    // though the phonebook was changed.
    if (!FinishStdout()) return Fail("stdout", "無法寫入輸出。");
    if (dryRun_)
        fprintf(stderr, "%s: %s: 將匯入 %d 筆，略過 %d 筆（--dry-run: 傳真電話簿沒有變更）。\n", g_program.c_str(),
                source_.c_str(), stored_, skipped_);
    else
        fprintf(stderr, "%s: %s: 匯入 %d 筆，略過 %d 筆。\n", g_program.c_str(), source_.c_str(), stored_, skipped_);
    // kExitSkipped equals kExitFailed, so any skip gives exit status 2.
    return skipped_ ? kExitSkipped : kExitOk;
}

namespace {

// Letter case of ASCII letters folded; every other character compared as it is.
bool SameTextNoCase(const ImportText& a, const WString& b) {
    // Folding maps each character to exactly one character, so texts of different lengths never
    // match.
    if (a.size() != b.size()) return false;
    // Only 'A' to 'Z' are moved, by 32 to their lower-case letters: 'N' (78) becomes 'n' (110),
    // and non-ASCII characters are left as they are.
    auto fold = [](FaxWChar c) { return c >= 'A' && c <= 'Z' ? static_cast<FaxWChar>(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// A column named on the command line: its header text (ASCII letters in
// any case) or its number, counted from 1.
bool FindColumn(const std::vector<ImportText>& header, const std::string& wanted, int* column) {
    // Digits only mean a column number: "3" gives index 2. More than six digits becomes 0, which
    // keeps stoul from overflowing, and 0 or a number past the last column is refused.
    if (!wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos) {
        size_t n = wanted.size() > 6 ? 0 : static_cast<size_t>(std::stoul(wanted));
        if (n < 1 || n > header.size()) return false;
        *column = static_cast<int>(n - 1);
        return true;
    }
    const WString text = FromUtf8(wanted);
    // Header cells are trimmed before comparing; with repeated names, the first matching column
    // wins.
    for (size_t i = 0; i < header.size(); ++i) {
        if (SameTextNoCase(TrimText(header[i]), text)) {
            *column = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// Lists the columns for error messages: cells "Name" and "Fax" give 1「Name」 2「Fax」.
std::string HeaderColumns(const std::vector<ImportText>& header) {
    std::string out;
    for (size_t i = 0; i < header.size(); ++i)
        out += (i ? " " : "") + std::to_string(i + 1) + "「" + ToUtf8(TrimText(header[i])) + "」";
    return out;
}

std::string RowWhere(const ImportRow& row) {
    std::string name = row.name.empty() ? "（沒有名稱）" : ToUtf8(row.name);
    // The fax number is shown in angle brackets only when the row has one.
    return row.faxNumber.empty() ? name : name + " <" + ToUtf8(row.faxNumber) + ">";
}

// Record fields are fixed char arrays that a full value may leave unterminated; strnlen stops at
// N.
template <size_t N>
std::string Field(const char (&text)[N]) {
    return AnsiToUtf8(text, strnlen(text, N));
}

// A row as the account it becomes: the name (cut), the cleaned number, the
// company (cut at its 59 bytes), and what the source holds beyond them.
AccountInput RowAccount(const ImportRow& row, std::string* note) {
    AccountInput in;
    in.name = ToUtf8(row.name);
    in.fax = ToUtf8(row.faxNumber);
    if (row.problems & kImportNameCut) *note = ToUtf8(ImportProblemText(kImportNameCut));
    WString company = row.company;
    // The company is measured in the store's code-page bytes, not characters; when it does not
    // fit, fit.keptChars characters are kept.
    AnsiBudgetFit fit = FitAnsiBudget(DBStoreIO(), company.c_str(), company.size(), 59);
    if (!fit.fits) {
        company.resize(fit.keptChars);
        *note += (note->empty() ? "" : "；") + std::string("公司超過59個位元組，已截短");
    }
    in.company = ToUtf8(company);
    // Telephone, email and memo come only from a contact that carries settings; otherwise they
    // stay empty.
    if (row.contact && row.contact->settings) {
        const AccountDetails& d = row.contact->settings->details;
        in.telephone = WideToUtf8(d.telephone);
        in.email = WideToUtf8(d.email);
        in.memo = WideToUtf8(d.memo);
    }
    const RecipientEntry& e = row.entry;
    // The communication mode becomes its decimal text, as AccountInput holds text.
    in.commMode = std::to_string(e.commMode);
    in.fCode = Field(e.fCode);
    in.fCodePassword = Field(e.fCodePassword);
    // specialMode chooses the mailbox fields or the relay fields; any other mode gives neither.
    if (e.specialMode == kSpecialMailbox) {
        in.hasMailbox = true;
        in.mailbox = Field(e.mailboxId);
        in.mailboxPassword = Field(e.mailboxPassword);
    } else if (e.specialMode == kSpecialRelay) {
        in.hasRelay = true;
        in.relayStation = Field(e.relayStationId);
        in.relayPrint = e.relayPrint == '1';
        // Destinations are packed in 3-byte slots, destination i at byte 3*i, each possibly
        // unterminated; the count is bounded by kMaxRelayDests, so a larger count in the record
        // reads no further.
        for (int i = 0; i < e.relayDestCount && i < kMaxRelayDests; ++i)
            in.relayDests.push_back(AnsiToUtf8(e.relayDests + 3 * i, strnlen(e.relayDests + 3 * i, 3)));
    }
    return in;
}

// An older phonebook is converted beside the target phonebook, under a
// name of this process, and removed again.
WString ScratchPath(const Book& book) {
    // The directory part of the phonebook path, separator included; a bare file name gives a
    // scratch path in the current directory.
    size_t slash = book.path.find_last_of(FromUtf8("/\\"));
    WString path = slash == WString::npos ? WString() : book.path.substr(0, slash + 1);
    char name[32];
    // The process id as eight hex digits: id 4660 gives ~PBIMPORT00001234.OFD.
    snprintf(name, sizeof name, "~PBIMPORT%08lX.OFD", ProcessId());
    return path + FromUtf8(name);
}

int ReadContacts(Importer& importer, const Book& book, const std::string& source, const Args& a) {
    const WString path = FromUtf8(source);
    const WString scratch = ScratchPath(book);
    // The same name with .TMP in place of the last four characters, ".OFD".
    const WString scratchTwin = scratch.substr(0, scratch.size() - 4) + FromUtf8(".TMP");
    // Both scratch files are removed after every read, whether it succeeded or not.
    auto read = [&](const CsvColumns* columns, ImportFile* file) {
        int rc = ReadImportFile(path.c_str(), scratch.c_str(), columns, file);
        SysIO& io = DBStoreIO();
        for (const WString* p : {&scratch, &scratchTwin})
            if (io.Exists(p->c_str())) io.Delete(p->c_str());
        return rc;
    };
    ImportFile file;
    // The first read chooses columns itself, or answers kImportFileNeedsColumns when it cannot.
    int rc = read(nullptr, &file);
    const std::string* nameColumn = a.Get("--name-column");
    // Columns matter only after a read that worked or asked for them; any other result goes
    // straight to the switch below.
    if (nameColumn && (rc == kImportFileOk || rc == kImportFileNeedsColumns)) {
        if (file.source != kImportCsv)
            return Fail(source, "不是 CSV 檔：--name-column、--fax-column 和 --company-column 只用於 CSV 檔。");
        if (file.csv.rows.empty()) return Fail(source, "沒有標題列。");
        const std::vector<ImportText> header = file.csv.rows[0];
        CsvColumns columns;
        // Stays -1 only if --fax-column is missing, which CmdImport refuses whenever --name-column
        // is given.
        int fax = -1;
        const std::pair<const char*, int*> wanted[] = {
            {"--name-column", &columns.name}, {"--fax-column", &fax}, {"--company-column", &columns.company}};
        for (const auto& w : wanted) {
            const std::string* value = a.Get(w.first);
            if (value && !FindColumn(header, *value, w.second))
                return Fail(source, std::string("標題列中沒有 ") + w.first + " 指定的欄「" + *value +
                                        "」。標題列的欄: " + HeaderColumns(header));
        }
        columns.fax.push_back(fax);
        // The second read replaces the contents of file, and its result is the one checked below.
        rc = read(&columns, &file);
    }
    switch (rc) {
    case kImportFileOk: break;
    case kImportFileCannotRead: return Fail(source, "無法開啟這個檔案。");
    case kImportFileConvertFailed: return Fail(source, "無法轉換這個舊格式的傳真電話簿。");
    case kImportFileNeedsColumns:
        return Fail(source, "無法辨識 CSV 檔的標題列。標題列的欄: " +
                                (file.csv.rows.empty() ? std::string() : HeaderColumns(file.csv.rows[0])) +
                                "。請以 --name-column C 和 --fax-column C 指定名稱和傳真號碼的欄（可加上 --company-column C；"
                                "C 是欄名或從 1 起算的欄號）。");
    default: return Fail(source, "無法辨識這個檔案的格式：可以匯入 CSV、vCard、LDIF 檔案和傳真電話簿 (.OFD)。");
    }
    // Defaults for MakeImportRows: all zero, with the mode flags set to the character '0', which
    // RowAccount compares as characters.
    RecipientEntry blank;
    memset(&blank, 0, sizeof blank);
    blank.specialMode = '0';
    blank.relayPrint = '0';
    const std::vector<ImportRow> rows = MakeImportRows(file.contacts, blank);
    // An empty source is only noted: reading still succeeds, and Run stores nothing and exits with
    // kExitOk.
    if (rows.empty()) fprintf(stderr, "%s: %s: 這個檔案中沒有聯絡人。\n", g_program.c_str(), source.c_str());
    for (const ImportRow& row : rows) {
        if (!IsImportRowChoosable(row)) {
            // Only the blocking problems are named in the skip reason.
            importer.Skip(RowWhere(row), ToUtf8(ImportProblemText(row.problems & kImportBlocking)) + "，略過。");
            continue;
        }
        std::string note;
        AccountInput in = RowAccount(row, &note);
        importer.AddAccount(RowWhere(row), in, note);
    }
    return kExitOk;
}

}  // namespace

int CmdImport(const Args& a) {
    // The positional arguments are the phonebook, then the source.
    if (a.positional.size() != 2) return Usage("import 需要檔名和來源檔。");
    const bool columns = a.Get("--name-column") || a.Get("--fax-column") || a.Get("--company-column");
    // Name and fax columns come together; a company column alone is refused as well.
    if (columns && (!a.Get("--name-column") || !a.Get("--fax-column")))
        return Usage("--name-column 和 --fax-column 要一起指定。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    const std::string& source = a.positional[1];
    FILE* in = OpenUtf8File(source, "rb");
    if (!in) return Fail(source, "無法開啟這個檔案。");
    std::string text;
    char chunk[65536];
    // The whole source is read into memory in 64 KiB pieces, for IsOwnCsv and ReadOwnCsv.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    fclose(in);

    Importer importer(book, source, a.Has("--replace"), a.Has("--dry-run"));
    // Columns named on the command line are the user's reading of the
    // file, even of one that looks like the tool's own export.
    int rc = !columns && IsOwnCsv(text) ? ReadOwnCsv(importer, source, text) : ReadContacts(importer, book, source, a);
    // A reader that fails returns before Run, so nothing is stored.
    if (rc != kExitOk) return rc;
    return importer.Run();
}

}  // namespace pbtool
