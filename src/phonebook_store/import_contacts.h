// Readers of the address books people keep their fax numbers in: CSV
// exports (Outlook, Google Contacts, Thunderbird, the phonebook tool, or
// any header with the columns chosen by the user), vCard 2.1/3.0/4.0,
// LDIF, and phonebook files of this product. Each source is recognised by
// its content. The readers give contacts in UTF-16; MakeImportRows turns
// them into rows of the recipient list, one per fax number, each with what
// keeps it from being taken.
#ifndef FAX_IMPORT_CONTACTS_H
#define FAX_IMPORT_CONTACTS_H

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "fax_records.h"
#include "job/fax_context.h"

typedef std::basic_string<FaxWChar> ImportText;

// What a phonebook file (or the phonebook tool's export) holds beyond a
// name and numbers.
struct ImportSettings {
    RecipientEntry entry;    // code page; name and fax number as stored
    AccountDetails details;  // the six texts
};

// One contact as its source holds it.
struct ImportContact {
    ImportText name;
    ImportText company;
    std::vector<ImportText> faxNumbers;  // as written, not yet cleaned
    // Transmission settings and contact texts, when the source has them
    // (kept apart: most contacts have none, and contacts are many).
    std::shared_ptr<ImportSettings> settings;
};

// Settings zero-filled, with no special transmission and no relay print.
std::shared_ptr<ImportSettings> MakeImportSettings();

enum ImportSource {
    kImportUnknown = 0,
    kImportCsv,
    kImportVCard,
    kImportLdif,
    kImportPhonebook,  // a phonebook file of the current format
    kImportOlderPhonebook,  // one of the two older formats: convert it first
};

// What a file's bytes are, by their content.
ImportSource DetectImportSource(const unsigned char* data, size_t size);

// Text of unknown encoding: UTF-8 with or without BOM, UTF-16 (LE or BE)
// with BOM, else the ANSI code page (950). Undecodable bytes become U+FFFD.
ImportText DecodeImportText(const unsigned char* data, size_t size);

// ---- CSV -----------------------------------------------------------------

// Which columns hold what; -1 where there is none. A layout the reader
// does not know needs the user to choose name, fax and company.
struct CsvColumns {
    int name = -1;       // "Name", "Display Name", the tool's "name"
    int first = -1, middle = -1, last = -1;
    int company = -1;
    std::vector<int> fax;  // columns that hold fax numbers only
    // Google's "Phone N - Label"/"Type" with "Phone N - Value": a fax when
    // the label names a fax; several numbers separated by " ::: ".
    std::vector<std::pair<int, int>> labelledPhones;
    // The tool's own export: contact texts and transmission settings.
    bool toolExport = false;
    int telephone = -1, email = -1, memo = -1, commMode = -1, special = -1, mailbox = -1,
        mailboxPassword = -1, relayStation = -1, relayPrint = -1, relayDests = -1, fCode = -1,
        fCodePassword = -1;
};

struct CsvTable {
    FaxWChar separator = ',';
    std::vector<std::vector<ImportText>> rows;  // the header first
};

// RFC 4180 with the separator the header line uses most (comma,
// semicolon or tab): quoted separators, doubled quotes, line breaks
// inside quotes; CRLF or LF. Blank lines are left out.
CsvTable ParseCsv(const ImportText& text);

// The columns of a known header layout; false when the header names no
// name-like column or no fax column (then the user maps them).
bool MapCsvHeader(const std::vector<ImportText>& header, CsvColumns* columns);

// The contacts of the rows after the header.
std::vector<ImportContact> ReadCsvContacts(const CsvTable& table, const CsvColumns& columns);

// ---- vCard and LDIF --------------------------------------------------------

std::vector<ImportContact> ReadVCardContacts(const unsigned char* data, size_t size);
std::vector<ImportContact> ReadLdifContacts(const unsigned char* data, size_t size);

// ---- phonebook files -------------------------------------------------------

// The individual accounts of a phonebook of the current format (groups are
// left out).
std::vector<ImportContact> ReadPhonebookContacts(const unsigned char* data, size_t size);

// ---- a whole file ----------------------------------------------------------

enum ImportFileResult {
    kImportFileOk = 0,
    kImportFileCannotRead = 1,
    kImportFileUnknown = 2,       // not a source the readers know
    kImportFileNeedsColumns = 3,  // a CSV whose header layout is not known
    kImportFileConvertFailed = 4, // an older phonebook that did not convert
};

struct ImportFile {
    ImportSource source = kImportUnknown;
    CsvTable csv;  // for kImportFileNeedsColumns: the header to map
    std::vector<ImportContact> contacts;
};

// Reads path and its contacts. An older phonebook is converted into
// scratchPath (a ".OFD" path; the conversion passes through its ".TMP"
// twin), which is deleted afterwards; the source itself is only read.
// With columns given, a CSV is read with them.
int ReadImportFile(const FaxWChar* path, const FaxWChar* scratchPath, const CsvColumns* columns,
                   ImportFile* out);

// ---- rows -------------------------------------------------------------------

enum ImportProblem {
    kImportNoNumber = 1,         // cannot be chosen
    kImportNumberTooLong = 2,    // more than 30 characters after cleaning; cannot be chosen
    kImportNotInCodePage = 4,    // a character of the name outside code page 950; cannot be chosen
    kImportNameCut = 8,          // longer than 30 bytes: cut at a character boundary
};
enum { kImportBlocking = kImportNoNumber | kImportNumberTooLong | kImportNotInCodePage };

struct ImportRow {
    ImportText name;       // as it will be stored (cut when too long)
    ImportText faxNumber;  // cleaned
    ImportText company;
    unsigned problems = 0;
    RecipientEntry entry;  // name, fax number (code page) and the settings
    const ImportContact* contact = nullptr;
};

// Number cleaning as the dialogs' number field does it: blanks and every
// character outside '!'..'z', and ',', '[' and ']', dropped; letters
// upper-cased.
ImportText CleanFaxNumber(const ImportText& number);

// One row per fax number of each contact (one row marked kImportNoNumber
// for a contact without any). Frame bytes 0x01-0x04 are dropped from every
// text. Rows without settings start as defaultEntry.
std::vector<ImportRow> MakeImportRows(const std::vector<ImportContact>& contacts, const RecipientEntry& defaultEntry);

inline bool IsImportRowChoosable(const ImportRow& row) { return (row.problems & kImportBlocking) == 0; }

// The problems of a row (ImportProblem flags) in the words the user sees,
// separated by "；".
ImportText ImportProblemText(unsigned problems);

#endif
