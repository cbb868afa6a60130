// CSV address books: the parser and the header layouts of the programs
// people export their contacts from.
#include <string.h>

#include "phonebook_store/import_contacts.h"
#include "phonebook_store/import_text.h"

namespace {

// The separator the header line uses most, outside quotes.
FaxWChar GuessSeparator(const ImportText& text) {
    // Counts only the header line: scanning stops at the first line break outside quotes. A pair
    // of doubled quotes flips the quoted state twice, so it leaves it unchanged.
    size_t counts[3] = {0, 0, 0};
    const FaxWChar seps[3] = {',', ';', '\t'};
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        FaxWChar c = text[i];
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\r' || c == '\n')) break;
        else if (!quoted)
            for (int k = 0; k < 3; ++k)
                if (c == seps[k]) ++counts[k];
    }
    // Only a strictly larger count displaces an earlier separator, so ties and a header with no
    // separator at all fall back to comma. For example, 3 commas and 3 semicolons give a comma.
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return seps[best];
}

// Builds the search text one character at a time so that UTF-16 literals can be compared with
// header text of type FaxWChar.
bool Contains(const ImportText& text, const char16_t* what) {
    ImportText w;
    for (const char16_t* p = what; *p; ++p) w += static_cast<FaxWChar>(*p);
    return text.find(w) != ImportText::npos;
}

// Each name is matched with SameAsciiNoCase, so "Display Name" and "display name" both match.
bool IsAnyOf(const ImportText& h, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (SameAsciiNoCase(h, n)) return true;
    return false;
}

// "Phone 2 - Label" -> 2 and "Label"; false for other headers.
bool SplitGooglePhone(const ImportText& h, int* n, ImportText* part) {
    // The shortest accepted header is nine characters: "phone ", one digit and " - ". At most six
    // digits are read (positions 6 to 11). A seventh digit rejects the header, so the number
    // cannot overflow. "Phone 12 - Value" gives n = 12 and part "Value".
    if (h.size() < 9 || !SameAsciiNoCase(h.substr(0, 6), "phone ")) return false;
    size_t i = 6;
    int value = 0;
    while (i < h.size() && h[i] >= '0' && h[i] <= '9' && i < 12) value = value * 10 + (h[i++] - '0');
    if (i == 6 || (i < h.size() && h[i] >= '0' && h[i] <= '9') || i + 3 > h.size() || h.substr(i, 3) != ImportText({' ', '-', ' '})) return false;
    *n = value;
    *part = h.substr(i + 3);
    return true;
}

// Empty pieces are dropped after trimming. For example, "123 ::: ::: 456" adds only "123" and
// "456". A value with no separator adds just its trimmed self.
void AddFax(ImportContact* c, const ImportText& value) {
    // Several numbers in one field: Google separates them with " ::: ".
    const ImportText sep = {' ', ':', ':', ':', ' '};
    size_t start = 0;
    for (;;) {
        size_t at = value.find(sep, start);
        ImportText one = TrimText(value.substr(start, at == ImportText::npos ? ImportText::npos : at - start));
        if (!one.empty()) c->faxNumbers.push_back(one);
        if (at == ImportText::npos) break;
        start = at + sep.size();
    }
}

// A negative column (no such column) or a row shorter than the header both read as one shared
// empty text, so short rows need no special handling.
const ImportText& Field(const std::vector<ImportText>& row, int column) {
    static const ImportText empty;
    return column >= 0 && static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)] : empty;
}

// A field of the tool's export into a code-page field of the entry.
template <size_t N>
void PutAscii(char (&field)[N], const ImportText& text) {
    // Writes at most N-1 characters so that the last byte stays zero. Any character at or above
    // 0x80 becomes '?'.
    memset(field, 0, N);
    for (size_t i = 0; i < text.size() && i + 1 < N; ++i)
        field[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
}

template <size_t N>
void PutWide(FaxWChar (&field)[N], const ImportText& text) {
    // Copies at most N-1 characters and always terminates, so an overlong text is cut silently.
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    memcpy(field, text.data(), n * sizeof(FaxWChar));
    field[n] = 0;
}

// Replaces any settings the contact had with fresh zero-filled ones before filling the fields from
// the tool's columns.
void ReadToolSettings(const std::vector<ImportText>& row, const CsvColumns& k, ImportContact* c) {
    c->settings = MakeImportSettings();
    RecipientEntry& e = c->settings->entry;
    AccountDetails& details = c->settings->details;
    int mode = 0;
    for (FaxWChar ch : Field(row, k.commMode))
        if (ch >= '0' && ch <= '9' && mode < 100) mode = mode * 10 + (ch - '0');
    e.commMode = mode;
    const ImportText& special = Field(row, k.special);
    // Anything other than exactly one character keeps the '0' default. The same rule applies to
    // relayPrint below.
    e.specialMode = special.size() == 1 ? static_cast<char>(special[0]) : '0';
    PutAscii(e.mailboxId, Field(row, k.mailbox));
    PutAscii(e.mailboxPassword, Field(row, k.mailboxPassword));
    PutAscii(e.relayStationId, Field(row, k.relayStation));
    const ImportText& print = Field(row, k.relayPrint);
    e.relayPrint = print.size() == 1 ? static_cast<char>(print[0]) : '0';
    const ImportText& dests = Field(row, k.relayDests);
    int count = 0;
    // Splits on spaces. Only tokens exactly three characters long become destinations, packed
    // three bytes each, up to kMaxRelayDests. "A01 B2 C03" stores A01 and C03, and the count is 2.
    for (size_t i = 0; i < dests.size() && count < kMaxRelayDests;) {
        while (i < dests.size() && dests[i] == ' ') ++i;
        size_t j = i;
        while (j < dests.size() && dests[j] != ' ') ++j;
        if (j - i == 3) {
            for (int x = 0; x < 3; ++x) e.relayDests[count * 3 + x] = dests[i + x] < 0x80 ? static_cast<char>(dests[i + x]) : '?';
            ++count;
        }
        i = j;
    }
    e.relayDestCount = count;
    PutAscii(e.fCode, Field(row, k.fCode));
    PutAscii(e.fCodePassword, Field(row, k.fCodePassword));
    // The telephone and email fields are trimmed, but the memo is copied as written.
    PutWide(details.telephone, TrimText(Field(row, k.telephone)));
    PutWide(details.email, TrimText(Field(row, k.email)));
    PutWide(details.memo, Field(row, k.memo));
}

}  // namespace

// Fields are accumulated in field and row. endRow closes both, and the lambda drops a row that is
// a single empty field, which is a blank line.
CsvTable ParseCsv(const ImportText& text) {
    CsvTable table;
    table.separator = GuessSeparator(text);
    const FaxWChar sep = table.separator;
    std::vector<ImportText> row;
    ImportText field;
    bool quoted = false, fieldStarted = false;
    auto endRow = [&]() {
        row.push_back(field);
        field.clear();
        fieldStarted = false;
        // A line holding only "" (a quoted empty field) is also a single empty field, so it is
        // dropped too.
        if (!(row.size() == 1 && row[0].empty())) table.rows.push_back(std::move(row));
        row.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        FaxWChar c = text[i++];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, a doubled quote yields one literal quote. A single quote ends
                // quoting, but the field stays started, so any text after it is appended to the
                // same field.
                if (i < text.size() && text[i] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == sep) {
            row.push_back(field);
            field.clear();
            fieldStarted = false;
        } else if (c == '\r' || c == '\n') {
            // CRLF counts as one line break, and a lone CR or LF also ends a row.
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Closes a last row that has no trailing line break. Text ending in "a," still yields the
    // empty last field.
    if (!field.empty() || !row.empty() || fieldStarted) endRow();
    return table;
}

// Resets the result first, so every column not found in this header stays at -1.
bool MapCsvHeader(const std::vector<ImportText>& header, CsvColumns* k) {
    *k = CsvColumns();
    // Google phone headers are collected by their number N, then paired after the loop, because
    // the label and value columns may come in any order.
    std::vector<std::pair<int, int>> labels, values;  // (n, column)
    for (size_t i = 0; i < header.size(); ++i) {
        const ImportText h = TrimText(header[i]);
        const int col = static_cast<int>(i);
        int n;
        ImportText part;
        if (SplitGooglePhone(h, &n, &part)) {
            if (IsAnyOf(part, {"label", "type"})) labels.push_back({n, col});
            else if (SameAsciiNoCase(part, "value")) values.push_back({n, col});
            continue;
        }
        // The tool's own export.
        if (h == ImportText({'n', 'a', 'm', 'e'}) && k->name < 0) k->name = col, k->toolExport = true;
        else if (h == ImportText({'f', 'a', 'x'})) k->fax.push_back(col), k->toolExport = true;
        else if (IsAnyOf(h, {"name", "display name", "full name"}) || Contains(h, u"姓名") || Contains(h, u"顯示名稱")) {
            // The first name-like column wins, and later ones are ignored. The first company
            // column wins the same way, while first, middle and last keep the last match.
            if (k->name < 0) k->name = col;
        } else if (IsAnyOf(h, {"first name", "given name"}) || h == ImportText({0x540D}) || Contains(h, u"名字")) {
            k->first = col;
        } else if (IsAnyOf(h, {"middle name", "additional name"}) || Contains(h, u"中間名")) {
            k->middle = col;
        } else if (IsAnyOf(h, {"last name", "family name", "surname"}) || h == ImportText({0x59D3}) || Contains(h, u"姓氏")) {
            k->last = col;
        } else if (IsAnyOf(h, {"company", "organization", "organization name", "organization 1 - name", "organisation"}) ||
                   Contains(h, u"公司") || Contains(h, u"組織")) {
            if (k->company < 0) k->company = col;
        } else if (NamesFax(h)) {
            k->fax.push_back(col);
        } else if (SameAsciiNoCase(h, "telephone")) k->telephone = col;
        else if (SameAsciiNoCase(h, "email")) k->email = col;
        else if (SameAsciiNoCase(h, "memo")) k->memo = col;
        else if (SameAsciiNoCase(h, "comm_mode")) k->commMode = col;
        else if (SameAsciiNoCase(h, "special")) k->special = col;
        else if (SameAsciiNoCase(h, "mailbox")) k->mailbox = col;
        else if (SameAsciiNoCase(h, "mailbox_password")) k->mailboxPassword = col;
        else if (SameAsciiNoCase(h, "relay_station")) k->relayStation = col;
        else if (SameAsciiNoCase(h, "relay_print")) k->relayPrint = col;
        else if (SameAsciiNoCase(h, "relay_destinations")) k->relayDests = col;
        else if (SameAsciiNoCase(h, "f_code")) k->fCode = col;
        else if (SameAsciiNoCase(h, "f_code_password")) k->fCodePassword = col;
    }
    // Each label column is paired with every value column that has the same N. "Phone 1 - Type"
    // and "Phone 1 - Value" give one pair.
    for (auto& l : labels)
        for (auto& v : values)
            if (l.first == v.first) k->labelledPhones.push_back({l.second, v.second});
    // The tool's export holds settings only with its whole set of columns.
    k->toolExport = k->toolExport && k->commMode >= 0 && k->special >= 0;
    // The company alone counts as a name, because ReadCsvContacts falls back to it.
    bool named = k->name >= 0 || k->first >= 0 || k->last >= 0 || k->company >= 0;
    bool numbered = !k->fax.empty() || !k->labelledPhones.empty();
    return named && numbered;
}

// Each row after the header becomes at most one contact.
std::vector<ImportContact> ReadCsvContacts(const CsvTable& table, const CsvColumns& k) {
    std::vector<ImportContact> contacts;
    contacts.reserve(table.rows.size());
    // Starts at 1 because row 0 is the header.
    for (size_t r = 1; r < table.rows.size(); ++r) {
        const std::vector<ImportText>& row = table.rows[r];
        ImportContact c;
        c.company = TrimText(Field(row, k.company));
        c.name = TrimText(Field(row, k.name));
        // The name is chosen in order: the name column, then the joined first, middle and last
        // names, then the company.
        if (c.name.empty()) c.name = JoinPersonName(Field(row, k.first), Field(row, k.middle), Field(row, k.last));
        if (c.name.empty()) c.name = c.company;
        for (int col : k.fax) AddFax(&c, Field(row, col));
        for (auto& lv : k.labelledPhones) {
            const ImportText& label = Field(row, lv.first);
            // A labelled number is taken only when its own row's label names a fax, so a column
            // pair can give fax numbers on some rows and none on others.
            if (NamesFax(label)) AddFax(&c, Field(row, lv.second));
        }
        if (k.toolExport) {
            // A group row of the export (no fax number) is not a contact.
            if (c.faxNumbers.empty()) continue;
            ReadToolSettings(row, k, &c);
        }
        // Outside the tool's export, a contact with a name but no number is kept, so that
        // MakeImportRows can mark it.
        if (c.name.empty() && c.faxNumbers.empty()) continue;  // an empty line of fields
        contacts.push_back(std::move(c));
    }
    return contacts;
}
