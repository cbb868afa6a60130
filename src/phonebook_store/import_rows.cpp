// Source recognition, phonebook files as a source, whole files, and the
// rows of the recipient list made from the contacts.
#include <string.h>

#include "phonebook_store/db_convert.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "phonebook_store/import_contacts.h"
#include "phonebook_store/import_text.h"
#include "platform/sysio.h"
#include "recipients/comm_rules.h"

namespace {

bool StartsWithNoCase(const std::string& text, size_t at, const char* word) {
    size_t n = strlen(word);
    return text.size() >= at + n && SameAsciiNoCase(text.substr(at, n), word);
}

// The first line that is neither blank nor a comment.
std::string FirstLine(const std::string& bytes, bool skipComments) {
    // Splits on LF only. Trailing CR, spaces and tabs and leading spaces and tabs are then trimmed
    // from each line.
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = bytes.find('\n', i);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(i, end - i);
        i = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t b = 0;
        while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
        line = line.substr(b);
        if (line.empty() || (skipComments && line[0] == '#')) continue;
        return line;
    }
    return std::string();
}

template <size_t N>
void CopyWide(FaxWChar (&out)[N], const ImportText& text) {
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    memcpy(out, text.data(), n * sizeof(FaxWChar));
    out[n] = 0;
}

// Drops characters 0x01 to 0x04 and keeps every other character.
ImportText WithoutFrameBytes(const ImportText& text) {
    ImportText out;
    for (FaxWChar c : text)
        if (c < 0x01 || c > 0x04) out += c;
    return out;
}

// Expects a zero-terminated field and copies up to the terminator.
ImportText WideField(const FaxWChar* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return ImportText(text, n);
}

}  // namespace

// Zero-fills both parts, then sets the two mode characters to '0', the value ReadToolSettings also
// uses for an empty column.
std::shared_ptr<ImportSettings> MakeImportSettings() {
    auto settings = std::make_shared<ImportSettings>();
    memset(&settings->entry, 0, sizeof settings->entry);
    memset(&settings->details, 0, sizeof settings->details);
    settings->entry.specialMode = '0';
    settings->entry.relayPrint = '0';
    return settings;
}

ImportSource DetectImportSource(const unsigned char* data, size_t size) {
    // Magic bytes are tested before any text sniffing, so a phonebook file is never taken for
    // text.
    if (size >= kMagicLength) {
        if (memcmp(data, kMagicCurrent, kMagicLength) == 0) return kImportPhonebook;
        if (memcmp(data, kMagicOlder, kMagicLength) == 0 || memcmp(data, kMagicOldest, kMagicLength) == 0)
            return kImportOlderPhonebook;
    }
    // Only the first 64 KiB are decoded for sniffing.
    std::string bytes = ImportBytesAsUtf8(data, size > 65536 ? 65536 : size);
    std::string first = FirstLine(bytes, true);
    // The vCard and LDIF tests use the first line that is not a comment. The table test below uses
    // the first non-blank line, comments included.
    if (StartsWithNoCase(first, 0, "BEGIN:VCARD") || StartsWithNoCase(first, 0, "BEGIN: VCARD")) return kImportVCard;
    if (StartsWithNoCase(first, 0, "version:") || StartsWithNoCase(first, 0, "dn:")) return kImportLdif;
    // Anything else that has text and a separator in its first line is a table.
    std::string line = FirstLine(bytes, false);
    // The NUL test rejects binary data in the first 4 KiB. It also rejects UTF-16 text, whose
    // ASCII characters carry zero bytes, which is why a UTF-16 BOM is accepted separately below.
    if (line.find_first_of(",;\t") != std::string::npos && memchr(data, 0, size > 4096 ? 4096 : size) == nullptr)
        return kImportCsv;
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)) &&
        line.find_first_of(",;\t") != std::string::npos)
        return kImportCsv;
    return kImportUnknown;
}

std::vector<ImportContact> ReadPhonebookContacts(const unsigned char* data, size_t size) {
    std::vector<ImportContact> contacts;
    // A file without the current magic yields no contacts rather than an error.
    if (size < kMagicLength || memcmp(data, kMagicCurrent, kMagicLength) != 0) return contacts;
    const unsigned char* pos = data + kMagicLength;
    const unsigned char* end = data + size;
    while (pos < end) {
        int type = 0;
        const unsigned char* last = nullptr;
        // Each record runs from the body FindDBRecord returns up to the next kRecordEnd byte. The
        // search resumes just past that byte, whatever the record type.
        const unsigned char* body = FindDBRecord(pos, static_cast<size_t>(end - pos), nullptr, nullptr, &type, &last);
        if (!body) break;  // none left, or one cut by the end of the file
        const unsigned char* recordEnd = static_cast<const unsigned char*>(memchr(body, kRecordEnd, static_cast<size_t>(end - body)));
        if (!recordEnd) break;
        if (type == kIndividualStart) {
            ImportContact c;
            c.settings = MakeImportSettings();
            // The end passed is one past the kRecordEnd byte, so the end marker is included in
            // what is decoded.
            DecodeDBInfo(body, recordEnd + 1, &c.settings->entry, &c.settings->details);
            c.name = WideField(c.settings->details.name);
            c.company = WideField(c.settings->details.company);
            ImportText fax = WideField(c.settings->details.faxNumber);
            // A phonebook account has at most one fax number. An empty one leaves the list empty
            // for MakeImportRows to mark.
            if (!fax.empty()) c.faxNumbers.push_back(fax);
            contacts.push_back(std::move(c));
        }
        pos = recordEnd + 1;
    }
    return contacts;
}

// Resets out first, so on any failure the caller sees an empty result with source unknown, or the
// source detected so far.
int ReadImportFile(const FaxWChar* path, const FaxWChar* scratchPath, const CsvColumns* columns, ImportFile* out) {
    *out = ImportFile();
    SysIO& io = DBStoreIO();
    std::string bytes;
    {
        SysFile* file = io.Open(path, kOpenReadOnly);
        if (!file) return kImportFileCannotRead;
        int64_t size = io.Size(file);
        bool ok = size >= 0;
        if (ok) {
            bytes.resize(static_cast<size_t>(size));
            // An empty file is read successfully with no bytes. Detection then finds no source.
            ok = size == 0 || io.Read(file, &bytes[0], bytes.size()) == size;
        }
        io.Close(file);
        if (!ok) return kImportFileCannotRead;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    out->source = DetectImportSource(data, bytes.size());
    switch (out->source) {
    case kImportPhonebook:
        out->contacts = ReadPhonebookContacts(data, bytes.size());
        return kImportFileOk;
    case kImportOlderPhonebook: {
        // The recursive call passes no scratch path. If the converted file were again an older
        // phonebook, it would report a failed conversion instead of recursing again.
        if (!scratchPath) return kImportFileConvertFailed;
        int check = memcmp(data, kMagicOldest, kMagicLength) == 0 ? kDBOldestFormat : kDBOlderFormat;
        // The user's file is only read: its attributes stay as they are.
        int rc = ConvertDBFile(path, scratchPath, check, false);
        ImportFile converted;
        int read = rc == 0 ? ReadImportFile(scratchPath, nullptr, nullptr, &converted) : kImportFileConvertFailed;
        // The scratch file is deleted whether or not conversion and reading succeeded.
        io.Delete(scratchPath);
        if (read != kImportFileOk) return kImportFileConvertFailed;
        out->contacts = std::move(converted.contacts);
        return kImportFileOk;
    }
    case kImportVCard:
        out->contacts = ReadVCardContacts(data, bytes.size());
        return kImportFileOk;
    case kImportLdif:
        out->contacts = ReadLdifContacts(data, bytes.size());
        return kImportFileOk;
    case kImportCsv: {
        // The parsed table stays in out, so for kImportFileNeedsColumns the caller can show its
        // header and call again with columns.
        out->csv = ParseCsv(DecodeImportText(data, bytes.size()));
        CsvColumns mapped;
        if (columns) {
            mapped = *columns;
        } else if (out->csv.rows.empty() || !MapCsvHeader(out->csv.rows[0], &mapped)) {
            return kImportFileNeedsColumns;
        }
        out->contacts = ReadCsvContacts(out->csv, mapped);
        return kImportFileOk;
    }
    default:
        return kImportFileUnknown;
    }
}

// Parts are joined with a full-width semicolon in a fixed order: no number, too long, code page,
// name cut. Flags 1|8 give the first and last parts.
ImportText ImportProblemText(unsigned problems) {
    ImportText text;
    auto add = [&](const char16_t* part) {
        if (!text.empty()) text += static_cast<FaxWChar>(u'；');
        for (; *part; ++part) text += static_cast<FaxWChar>(*part);
    };
    if (problems & kImportNoNumber) add(u"沒有傳真號碼");
    if (problems & kImportNumberTooLong) add(u"傳真號碼超過30個字元");
    if (problems & kImportNotInCodePage) add(u"名稱含有無法使用的字元");
    if (problems & kImportNameCut) add(u"名稱超過30個位元組，已截短");
    return text;
}

// Upper-casing happens before the range check, so lowercase letters survive as capitals. "(02)
// 2345-6789 ext.12" becomes "(02)2345-6789EXT.12".
ImportText CleanFaxNumber(const ImportText& number) {
    ImportText out;
    for (FaxWChar c : number) {
        if (c >= 'a' && c <= 'z') c = static_cast<FaxWChar>(c - 'a' + 'A');
        if (c < '!' || c > 'z' || c == ',' || c == '[' || c == ']') continue;
        out += c;
    }
    return out;
}

// Each row's contact points into contacts, so rows must not outlive that vector.
std::vector<ImportRow> MakeImportRows(const std::vector<ImportContact>& contacts, const RecipientEntry& defaultEntry) {
    std::vector<ImportRow> rows;
    SysIO& io = DBStoreIO();
    for (const ImportContact& c : contacts) {
        // The name, company and entry are worked out once per contact, then copied into each of
        // its rows.
        ImportRow base;
        base.contact = &c;
        base.company = TrimText(WithoutFrameBytes(c.company));
        base.entry = c.settings ? c.settings->entry : defaultEntry;
        // Names never hold the brackets of group keys.
        ImportText name = TrimText(WithoutFrameBytes(c.name));
        for (FaxWChar& ch : name) {
            if (ch == '[') ch = '(';
            if (ch == ']') ch = ')';
        }
        // The name in the code page: a character outside it is marked (and
        // never written), a name longer than 30 bytes cut at a character
        // boundary.
        memset(base.entry.name, 0, sizeof base.entry.name);
        // Four bytes per character plus four is room for any code-page result.
        std::vector<char> ansi(name.size() * 4 + 4);
        int n = name.empty() ? 0 : io.ToAnsi(name.data(), name.size(), ansi.data(), ansi.size());
        // A name is in the code page only if ToAnsi succeeds and ToWide gives back exactly the
        // same characters. An empty name gives n = 0 and counts as in the code page.
        bool inCodePage = n >= 0;
        if (n > 0) {
            std::vector<FaxWChar> back(static_cast<size_t>(n) + 1);
            int m = io.ToWide(ansi.data(), static_cast<size_t>(n), back.data(), back.size());
            inCodePage = m == static_cast<int>(name.size()) &&
                         memcmp(back.data(), name.data(), name.size() * sizeof(FaxWChar)) == 0;
        }
        if (!inCodePage) {
            base.problems |= kImportNotInCodePage;
        } else {
            size_t keep = 0;
            while (keep < static_cast<size_t>(n)) {
                // Lead bytes take two bytes, so a pair is never split. Sixteen two-byte characters
                // (32 bytes) keep 15 characters (30 bytes) and mark the name cut.
                size_t len = IsLeadByte(static_cast<unsigned char>(ansi[keep])) ? 2 : 1;
                if (keep + len > kNameBytes) break;
                keep += len;
            }
            memcpy(base.entry.name, ansi.data(), keep);
            if (keep < static_cast<size_t>(n)) {
                base.problems |= kImportNameCut;
                FaxWChar cut[32];
                int m = io.ToWide(base.entry.name, keep, cut, 32);
                // The shown name is rebuilt from the bytes kept, so the displayed name matches the
                // one stored.
                name = m > 0 ? ImportText(cut, static_cast<size_t>(m)) : ImportText();
            }
        }
        base.name = name;
        if (c.faxNumbers.empty()) {
            ImportRow row = base;
            row.problems |= kImportNoNumber;
            // The fax field is cleared so that no number from the settings or default entry stays
            // with a numberless row.
            memset(row.entry.faxNumber, 0, sizeof row.entry.faxNumber);
            rows.push_back(row);
            continue;
        }
        for (const ImportText& raw : c.faxNumbers) {
            ImportRow row = base;
            row.faxNumber = CleanFaxNumber(raw);
            memset(row.entry.faxNumber, 0, sizeof row.entry.faxNumber);
            // Numbers that are empty or over 30 characters after cleaning are marked and left out
            // of the entry. Only numbers of 1 to 30 characters are written.
            if (row.faxNumber.empty()) row.problems |= kImportNoNumber;
            else if (row.faxNumber.size() > 30) row.problems |= kImportNumberTooLong;
            else
                for (size_t i = 0; i < row.faxNumber.size(); ++i) row.entry.faxNumber[i] = static_cast<char>(row.faxNumber[i]);
            // The speed dial is reset on every imported row, and then BringEntryIntoRange is
            // applied to the entry.
            row.entry.speedDial = 0;
            BringEntryIntoRange(&row.entry);
            rows.push_back(row);
        }
    }
    return rows;
}
