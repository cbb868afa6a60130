// The readers of address books: CSV layouts, vCard, LDIF, phonebook files,
// and the rows made from their contacts.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "phonebook_store/import_contacts.h"
#include "platform/utf8.h"
#include "support/store_helpers.h"

namespace {

// Tests for reading address books: each case turns raw bytes into contacts through
// DecodeImportText, ParseCsv and MapCsvHeader, or through ReadVCardContacts, ReadLdifContacts,
// ReadPhonebookContacts or ReadImportFile, and compares them after Describe collapses each contact
// to a "name|company|fax;fax" string. DetectImportSource is checked on leading content alone.
// ReadImportFile is checked on whole files, including a CSV that first reports it needs columns
// and is then read again with columns chosen by the caller. MakeImportRows is checked on how each
// contact becomes stored rows carrying problem flags.
std::string Utf8(const ImportText& t) { return Utf16ToUtf8(t.data(), t.size()); }

// "name|company|fax;fax" for each contact.
std::vector<std::string> Describe(const std::vector<ImportContact>& contacts) {
    std::vector<std::string> out;
    for (const ImportContact& c : contacts) {
        std::string s = Utf8(c.name) + "|" + Utf8(c.company) + "|";
        // Numbers are joined with ';' only between entries, so a contact without fax numbers still
        // ends in the second '|', as in "Nobody||".
        for (size_t i = 0; i < c.faxNumbers.size(); ++i) s += (i ? ";" : "") + Utf8(c.faxNumbers[i]);
        out.push_back(s);
    }
    return out;
}

// The pointer aliases the string's own buffer, so the string must outlive every use of it.
const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Builds UTF-16LE input by hand so BOM handling and byte-order detection get exercised; pass
// bom=false to leave out the FF FE mark.
std::string Utf16Le(const std::string& utf8, bool bom = true) {
    std::u16string w = U16(utf8);
    std::string out = bom ? "\xFF\xFE" : "";
    // Each code unit is written low byte first. For example 'N' (0x004E) becomes the two bytes
    // 0x4E, 0x00.
    for (char16_t c : w) out += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return out;
}

std::vector<std::string> CsvContacts(const std::string& bytes) {
    CsvTable table = ParseCsv(DecodeImportText(Bytes(bytes), bytes.size()));
    CsvColumns columns;
    // An empty table or an unrecognised header gives a sentinel string, so a case can expect
    // failure in the same vector form as contacts.
    if (table.rows.empty() || !MapCsvHeader(table.rows[0], &columns)) return {"(unknown layout)"};
    return Describe(ReadCsvContacts(table, columns));
}

TEST(ImportCsv, HeaderLayoutsAndEncodings) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"Outlook, UTF-8 with BOM, a quoted comma",
         "\xEF\xBB\xBF" "First Name,Middle Name,Last Name,Company,Business Fax,Home Fax,Other Fax\r\n"
         "小明,,王,甲公司,02-2345-6789,,\r\n"
         "John,Q,Smith,\"Acme, Inc.\",+1 (555) 010-0000,,+1 555 0101\r\n",
         {"王小明|甲公司|02-2345-6789", "John Q Smith|Acme, Inc.|+1 (555) 010-0000;+1 555 0101"}},
        {"Google, labelled phones with several values",
         "Name,Given Name,Family Name,Organization 1 - Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\n"
         "陳大文,大文,陳,,Mobile,0912,Work Fax,02-1111 ::: 02-2222\n"
         ",Ann,Lee,Lee Ltd,Home Fax,03-3333,,\n"
         ",,,Only Co,* Fax,04-4444,,\n",
         {"陳大文||02-1111;02-2222", "Ann Lee|Lee Ltd|03-3333", "Only Co|Only Co|04-4444"}},
        {"Google, newer header",
         "First Name,Middle Name,Last Name,Organization Name,Phone 1 - Label,Phone 1 - Value\n"
         "Mei,,Lin,,Fax,05-5555\n",
         {"Mei Lin||05-5555"}},
        {"Thunderbird",
         "First Name,Last Name,Display Name,Nickname,Primary Email,Work Phone,Fax Number,Organization\n"
         "A,B,Display,,a@b,1,06-6666,Org\n",
         {"Display|Org|06-6666"}},
        {"semicolons, UTF-16 with BOM, doubled quotes and a line break in a field",
         Utf16Le("Name;Company;Fax\r\n\"Say \"\"Hi\"\"\";\"Two\nLines\";07-7777\r\n"),
         {"Say \"Hi\"|Two\nLines|07-7777"}},
        {"tabs in code page 950",
         "Name\tFax\r\n\xA4\xFD\xA4\x70\xA9\xFA\t08-8888\r\n",
         {"王小明||08-8888"}},
        {"no fax number, blank lines, a short row",
         "Name,Business Fax\n\nNobody,\nShort\n",
         {"Nobody||", "Short||"}},
        {"a layout the reader does not know", "Who,Where\nA,B\n", {"(unknown layout)"}},
        {"a phone column number beyond any count",
         "Name,Phone 99999999999999 - Type,Phone 99999999999999 - Value,Fax\nA,Fax,1,2\n", {"A||2"}},
    };
    // The expectations pin down name order: Latin parts run given, middle, family ("John Q
    // Smith"), while CJK parts put the family name first. Google's ":::" splits one cell into
    // several numbers. A row with only an organisation uses it as name and company. A phone column
    // number too large to count must still leave the plain Fax column mapped. The case text is
    // streamed into the failure message so a mismatch names its case.
    for (const Case& c : cases) EXPECT_EQ(c.expected, CsvContacts(c.bytes)) << c.what;
}

TEST(ImportCsv, ToolExportKeepsSettingsAndLeavesGroupsOut) {
    std::string csv =
        "name,fax,company,telephone,email,memo,comm_mode,special,mailbox,mailbox_password,relay_station,"
        "relay_print,relay_destinations,f_code,f_code_password,members\r\n"
        "Amy,02-1,Co,03,a@b,m,1,1,,,7,1,005 07*,12,34,\r\n"
        "Team,,,,,,,,,,,,,,,\"Amy <02-1>\"\r\n";
    CsvTable table = ParseCsv(DecodeImportText(Bytes(csv), csv.size()));
    CsvColumns columns;
    ASSERT_TRUE(MapCsvHeader(table.rows[0], &columns));
    // The "Team" row has only a members value and no fax, so only Amy comes back as a contact.
    std::vector<ImportContact> contacts = ReadCsvContacts(table, columns);
    ASSERT_EQ(1u, contacts.size());
    const ImportContact& c = contacts[0];
    EXPECT_EQ("Amy|Co|02-1", Describe(contacts)[0]);
    ASSERT_TRUE(c.settings);
    const RecipientEntry& e = c.settings->entry;
    EXPECT_EQ(1, e.commMode);
    EXPECT_EQ('1', e.specialMode);
    EXPECT_STREQ("7", e.relayStationId);
    EXPECT_EQ(2, e.relayDestCount);
    // "005 07*" loses its space and is stored as two 3-character codes packed into 6 bytes, which
    // is why relayDestCount is 2.
    EXPECT_EQ(std::string("00507*"), std::string(e.relayDests, 6));
    EXPECT_STREQ("12", e.fCode);
    // The email is kept as UTF-16 in the details, so three code units are converted and compared.
    EXPECT_EQ("a@b", Utf16ToUtf8(c.settings->details.email, 3));
}

TEST(ImportCsv, ColumnsChosenByTheUser) {
    std::string csv = "Who,Where,Number\nA,B,1\n";
    CsvTable table = ParseCsv(DecodeImportText(Bytes(csv), csv.size()));
    CsvColumns columns;
    EXPECT_FALSE(MapCsvHeader(table.rows[0], &columns));
    // Resets the columns so nothing left from the failed mapping takes part in the read.
    columns = CsvColumns();
    columns.name = 0;
    columns.company = 1;
    // fax is a list of column indexes, so one contact can take numbers from several columns.
    columns.fax = {2};
    EXPECT_EQ(std::vector<std::string>{"A|B|1"}, Describe(ReadCsvContacts(table, columns)));
}

TEST(ImportVCard, VersionsAndTheirForms) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> expected;
    } cases[] = {
        {"3.0: TYPE=WORK,FAX and a voice number",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王小明\r\nORG:甲公司;業務\r\nTEL;TYPE=WORK,FAX:02-2345-6789\r\n"
         "TEL;TYPE=HOME:02-1\r\nEND:VCARD\r\n",
         {"王小明|甲公司|02-2345-6789"}},
        {"2.1: bare FAX type, N in quoted-printable UTF-8 with a soft line break inside an escape run",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=\r\n=E6=98=8E;;;\r\n"
         "TEL;WORK;FAX:02-3\r\nEND:VCARD\r\n",
         {"王小明||02-3"}},
        {"2.1: CHARSET=BIG5 with bare QUOTED-PRINTABLE",
         "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=BIG5;QUOTED-PRINTABLE:=A4=FD\nTEL;FAX;HOME:4\nEND:VCARD\n",
         {"王||4"}},
        {"4.0: VALUE=uri, quoted type list, tel: with an extension",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nTEL;VALUE=uri;TYPE=\"fax,work\":tel:+886-2-2345-6789;ext=1\r\n"
         "TEL;TYPE=work;TYPE=fax:tel:5\r\nEND:VCARD\r\n",
         {"Ann||+886-2-2345-6789;5"}},
        {"grouped TEL labelled as a fax",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nitem1.TEL:06\r\nitem1.X-ABLabel:_$!<WorkFax>!$_\r\n"
         "item2.TEL:07\r\nitem2.X-ABLabel:mobile\r\nEND:VCARD\r\n",
         {"Bob||06"}},
        {"a fold inside a UTF-8 sequence, escapes of 3.0",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xE7\x8E\x8B\xE5\r\n \xB0\x8F\xE6\x98\x8E\\, Jr.\r\nTEL;TYPE=FAX:8\r\nEND:VCARD\r\n",
         {"王小明, Jr.||8"}},
        {"no FN: N with Latin parts, then ORG; a card without fax; lower-case names",
         "BEGIN:VCARD\nVERSION:3.0\nN:Smith;John;Q;Dr.;\nTEL;TYPE=FAX:9\nEND:VCARD\n"
         "begin:vcard\nversion:3.0\norg:Acme;Sales\ntel;type=fax:10\nend:vcard\n"
         "BEGIN:VCARD\nVERSION:3.0\nFN:Voice Only\nTEL;TYPE=CELL:11\nEND:VCARD\n",
         {"John Q Smith||9", "Acme|Acme|10", "Voice Only||"}},
        {"UTF-16 with BOM",
         Utf16Le("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:陳\r\nTEL;TYPE=FAX:12\r\nEND:VCARD\r\n"),
         {"陳||12"}},
    };
    // Covered here: quoted-printable soft breaks that fall inside an escape run, and folds that
    // split a UTF-8 sequence, so both must be joined before the text is decoded. Property and type
    // names are matched without regard to case. Without FN, N is read as given, middle, family and
    // the prefix is dropped. An ORG-only card fills both name and company. A card with no fax
    // still yields a contact with an empty number list.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Describe(ReadVCardContacts(Bytes(c.bytes), c.bytes.size()))) << c.what;
}

TEST(ImportLdif, EntriesBase64AndFolding) {
    std::string ldif =
        "version: 1\n"
        "dn: cn=王小明,mail=a@b\n"
        "objectclass: top\n"
        "cn: 王小明\n"
        "o: 甲公司\n"
        "facsimiletelephonenumber: 02-2345-6789\n"
        "\n"
        "# a comment\n"
        "dn:: Y249QQ==\n"
        "cn:: 6Zmz5aSn5paH\n"  // 陳大文
        "displayName: Other\n"
        "facsimileTelephoneNumber: 03-\n"
        " 1234\n"
        "facsimileTelephoneNumber: 04$x\n"
        "\r\n"
        "dn: cn=x\n"
        "displayName: Disp\n"
        "\n"
        "dn: o=Only\n"
        "o: Only Co\n";
    // A "::" value is base64. A line starting with a space continues the one before, so "03-" and
    // "1234" join. Text from '$' onward is dropped. Attribute names match in any case. cn wins
    // over displayName. A blank line ending in "\r\n" still separates entries.
    EXPECT_EQ((std::vector<std::string>{"王小明|甲公司|02-2345-6789", "陳大文||03-1234;04", "Disp||",
                                        "Only Co|Only Co|"}),
              Describe(ReadLdifContacts(Bytes(ldif), ldif.size())));
}

TEST(ImportPhonebook, IndividualsWithTheirSettingsGroupsLeftOut) {
    std::string book = kHeader + IndividualRecord("Amy", "02", "Co") +
                       GroupRecordBytes("Team", {{"Amy", "02"}}) +
                       "\x01" "Bob\x03" "03\x03\x03\x03\x03\x03" "4\x03" "0\x03\x03" "0\x03" "2\x03" "12\x03" "1234\x03\x04" +
                       "\x01" "Cut\x03" "04";
    // Bob is given as raw bytes: fields are separated by \x03 and the record ends with \x04. "Cut"
    // has no \x04 and is dropped, and the group record is left out too.
    std::vector<ImportContact> contacts = ReadPhonebookContacts(Bytes(book), book.size());
    ASSERT_EQ((std::vector<std::string>{"Amy|Co|02", "Bob||03"}), Describe(contacts));
    ASSERT_TRUE(contacts[1].settings);
    EXPECT_EQ('4', contacts[1].settings->entry.specialMode);
    EXPECT_EQ(2, contacts[1].settings->entry.commMode);
    EXPECT_STREQ("12", contacts[1].settings->entry.mailboxId);
}

TEST(ImportFileTest, RecognisedByContent) {
    struct Case {
        const char* what;
        std::string bytes;
        ImportSource expected;
    } cases[] = {
        {"vCard after blank lines", "\r\n\r\nbegin:VCARD\r\n", kImportVCard},
        {"LDIF with a version", "# export\nversion: 1\ndn: cn=a\n", kImportLdif},
        {"LDIF without", "dn: cn=a\ncn: a\n", kImportLdif},
        {"CSV", "Name,Fax\n", kImportCsv},
        {"UTF-16 CSV", Utf16Le("Name\tFax\n"), kImportCsv},
        {"phonebook", kHeader, kImportPhonebook},
        {"older phonebook", "KESTRIVANE_OSKA_FAX_DATA_FILE_1000\r\n", kImportOlderPhonebook},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0,", 11), kImportUnknown},
        {"empty", "", kImportUnknown},
    };
    // Detection looks only at content. The vCard is found after blank lines with a mixed-case
    // BEGIN, LDIF is found with or without a version line, and a binary header that contains a
    // comma is not taken for CSV.
    for (const Case& c : cases) EXPECT_EQ(c.expected, DetectImportSource(Bytes(c.bytes), c.bytes.size())) << c.what;
}

TEST(ImportFileTest, WholeFilesOlderPhonebooksAndUnknownHeaders) {
    TempDir dir;
    std::string older = dir.File("OLD.OFD"), scratch = dir.File("SCRATCH.OFD");
    WriteBytes(older, "KESTRIVANE_OSKA_FAX_DATA_FILE_0000\r\n{Team}\r\n1\r\nAmy|02|c|t|e|m|4|0||0|1|12|3456|\r\n");
    // The source is made read-only so the test can show the read needs no write access to it.
    ASSERT_EQ(0, chmod(older.c_str(), 0444));  // the source stays read-only
    ImportFile file;
    // The older phonebook is read through the scratch path. Afterwards the source's mode must be
    // unchanged, and neither the scratch file nor its .TMP partner may remain.
    ASSERT_EQ(kImportFileOk, ReadImportFile(U16(older).c_str(), U16(scratch).c_str(), nullptr, &file));
    struct stat st;
    ASSERT_EQ(0, stat(older.c_str(), &st));
    EXPECT_EQ(0444u, st.st_mode & 0777u);
    EXPECT_EQ(kImportOlderPhonebook, file.source);
    // In the older format's pipe-separated record, the first field is the name, the second the fax
    // number and the third the company.
    EXPECT_EQ(std::vector<std::string>{"Amy|c|02"}, Describe(file.contacts));
    EXPECT_FALSE(FileExists(scratch));
    EXPECT_FALSE(FileExists(dir.File("SCRATCH.TMP")));

    std::string csv = dir.File("odd.txt");
    WriteBytes(csv, "Who,Number\nA,1\n");
    // kImportFileNeedsColumns still leaves the parsed table, header and one data row, in file.csv
    // so the caller can offer the columns.
    EXPECT_EQ(kImportFileNeedsColumns, ReadImportFile(U16(csv).c_str(), nullptr, nullptr, &file));
    ASSERT_EQ(2u, file.csv.rows.size());
    CsvColumns columns;
    columns.name = 0;
    columns.fax = {1};
    ASSERT_EQ(kImportFileOk, ReadImportFile(U16(csv).c_str(), nullptr, &columns, &file));
    EXPECT_EQ(std::vector<std::string>{"A||1"}, Describe(file.contacts));

    EXPECT_EQ(kImportFileCannotRead, ReadImportFile(U16(dir.File("missing")).c_str(), nullptr, nullptr, &file));
    // Bytes with NULs and no recognisable text give kImportFileUnknown, which is distinct from the
    // kImportFileCannotRead returned for a file that is missing.
    WriteBytes(csv, std::string("\0\0\0\x7f", 4));
    EXPECT_EQ(kImportFileUnknown, ReadImportFile(U16(csv).c_str(), nullptr, nullptr, &file));
}

TEST(ImportRows, OneRowPerNumberWithWhatIsWrong) {
    auto contact = [](const std::string& name, std::vector<std::string> numbers) {
        ImportContact c;
        c.name = U16(name);
        for (auto& n : numbers) c.faxNumbers.push_back(U16(n));
        return c;
    };
    std::string sixteen;
    // Sixteen double-byte characters take 32 bytes once stored in the code page, two more than the
    // 30-byte name budget.
    for (int i = 0; i < 16; ++i) sixteen += "王";
    struct Case {
        const char* what;
        ImportContact contact;
        // An expected name that contains '\0' stands for code-page bytes that are not written out;
        // only its length is compared.
        std::vector<std::string> names;  // stored bytes (code page) per row
        std::vector<std::string> numbers;
        std::vector<unsigned> problems;
    } cases[] = {
        {"number cleaned as typed", contact("Amy", {"+886 (2) 2345-6789", "fax: 02,12 [3]"}), {"Amy", "Amy"},
         {"+886(2)2345-6789", "FAX:02123"}, {0, 0}},
        {"no number", contact("Bob", {}), {"Bob"}, {""}, {kImportNoNumber}},
        {"only blanks", contact("Bob", {" , "}), {"Bob"}, {""}, {kImportNoNumber}},
        {"31 characters after cleaning", contact("C", {std::string(31, '1') + " "}), {"C"}, {""},
         {kImportNumberTooLong}},
        {"30 characters", contact("C", {std::string(30, '1')}), {"C"}, {std::string(30, '1')}, {0}},
        {"sixteen Chinese characters: 32 bytes cut to 30", contact(sixteen, {"1"}),
         {std::string(30, '\0')}, {"1"}, {kImportNameCut}},
        {"an odd budget is not split", contact("A" + sixteen, {"1"}), {std::string(29, '\0')}, {"1"},
         {kImportNameCut}},
        {"outside the code page", contact("ก Thai", {"1"}), {""}, {"1"}, {kImportNotInCodePage}},
        {"brackets and frame bytes", contact("[A]\x01" "B\x04", {"1"}), {"(A)B"}, {"1"}, {0}},
    };
    RecipientEntry def = DefaultEntry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ImportContact> contacts{c.contact};
        std::vector<ImportRow> rows = MakeImportRows(contacts, def);
        ASSERT_EQ(c.problems.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(c.problems[i], rows[i].problems);
            // A row can still be chosen when it has no problems or when its only problem is a cut
            // name.
            EXPECT_EQ(c.problems[i] == 0 || c.problems[i] == kImportNameCut, IsImportRowChoosable(rows[i]));
            if (c.names[i].find('\0') == std::string::npos)
                EXPECT_EQ(c.names[i], rows[i].entry.name);
            else
                EXPECT_EQ(c.names[i].size(), strlen(rows[i].entry.name));
            EXPECT_EQ(c.numbers[i], rows[i].entry.faxNumber);
            // With no settings on the contact, specialMode comes from the default entry.
            EXPECT_EQ('0', rows[i].entry.specialMode);
        }
    }
    std::vector<ImportContact> cut{contact(sixteen, {"1"})};
    // 30 stored bytes hold 15 double-byte characters, so the displayed name is the cut one, not
    // the original sixteen.
    EXPECT_EQ(15u, MakeImportRows(cut, def)[0].name.size());  // the shown name is the stored one

    ImportContact withSettings = contact("S", {"1"});
    withSettings.settings = MakeImportSettings();
    withSettings.settings->entry.specialMode = '4';
    strcpy(withSettings.settings->entry.mailboxId, "5");
    std::vector<ImportContact> one{withSettings};
    // The contact's settings replace the default entry's special mode and mailbox, but the name
    // still comes from the contact.
    std::vector<ImportRow> rows = MakeImportRows(one, def);
    EXPECT_EQ('4', rows[0].entry.specialMode);
    EXPECT_STREQ("5", rows[0].entry.mailboxId);
    EXPECT_STREQ("S", rows[0].entry.name);
}

}  // namespace
