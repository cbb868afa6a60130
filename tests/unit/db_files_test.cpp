// Phonebook files by path: temporary and default names, the default
// phonebook made usable, and the listing of every account.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "phonebook_store/db_files.h"
#include "phonebook_store/db_store.h"
#include "support/store_helpers.h"

namespace {

// Only the oldest format's header line, with no blocks: a file whose check result is
// kDBOldestFormat but which is not a current phonebook.
const std::string kOldest = std::string("KESTRIVANE_OSKA_FAX_DATA_FILE_0000") + "\n";

TEST(DBFiles, PathsBuiltFromAPhonebookAndAFolder) {
    char16_t out[16];
    // The size counts the terminator: C:\a\B.TMP is 10 units plus one. A name without a dot before
    // OFD fails and leaves out empty.
    EXPECT_TRUE(MakeDBTempPath(u"C:\\a\\B.OFD", out, 16));
    EXPECT_EQ(std::u16string(u"C:\\a\\B.TMP"), out);
    EXPECT_FALSE(MakeDBTempPath(u"OFD", out, 16));
    EXPECT_EQ(std::u16string(), out);
    EXPECT_FALSE(MakeDBTempPath(u"C:\\abcdefghij.OFD", out, 16));  // 17 units do not fit

    char16_t def[24];
    // The default name is the folder plus \DEFAULT.OFD: 18 units plus the terminator fit in 24,
    // while C:\Faxes\Books\DEFAULT.OFD needs 27 and fails.
    EXPECT_TRUE(MakeDefaultDBPath(u"C:\\Fax", def, 24));
    EXPECT_EQ(std::u16string(u"C:\\Fax\\DEFAULT.OFD"), def);
    EXPECT_FALSE(MakeDefaultDBPath(u"C:\\Faxes\\Books", def, 24));

    // AppendDBExtension adds .OFD unless the name already ends in .OFD in any letter case; a bare
    // .OFD counts as no name and gets a second one. LONGNAME plus .OFD needs 13 units with the
    // terminator, more than 12, so it fails and the path is left as it was.
    struct {
        std::u16string in, out;
        bool fits;
    } cases[] = {
        {u"NEW", u"NEW.OFD", true},     {u"new.ofd", u"new.ofd", true}, {u"a.OfD", u"a.OfD", true},
        {u".OFD", u".OFD.OFD", true},   {u"x.TXT", u"x.TXT.OFD", true}, {u"LONGNAME", u"LONGNAME", false},
    };
    for (auto& c : cases) {
        // Zeroed first because copy writes no terminator.
        char16_t path[12] = {};
        c.in.copy(path, c.in.size());
        EXPECT_EQ(c.fits, AppendDBExtension(path, 12));
        EXPECT_EQ(c.out, std::u16string(path));
    }
}

TEST(DBFiles, DefaultPhonebookIsCreatedOrReplacedOnlyWhenUnusable) {
    const std::string kept = kHeader + IndividualRecord("A", "1");
    struct Case {
        bool exists;
        std::string bytes;
        bool readOnly;
        int check;
        std::string after;
    } cases[] = {
        {false, "", false, kDBOk, kHeader},                 // missing: created empty
        {true, "", false, kDBOk, kHeader},                  // empty file: made a phonebook
        {true, "not a phonebook", false, kDBOk, kHeader},   // wrong header: replaced
        {true, kept, false, kDBOk, kept},                   // current: kept
        {true, kept, true, kDBOk, kept},                    // read-only: made writable, kept
        {true, kOldest, false, kDBOldestFormat, kOldest},   // older: kept for the conversion
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.File("DEFAULT.OFD");
        if (c.exists) WriteBytes(path, c.bytes);
        if (c.readOnly) chmod(path.c_str(), 0444);
        // &c - cases is the case's index, printed when a check fails. The return is the file's
        // check result, so the oldest-format file gives kDBOldestFormat and keeps its bytes.
        EXPECT_EQ(c.check, PrepareDefaultDBFile(U16(path).c_str())) << (&c - cases);
        EXPECT_EQ(c.after, ReadBytes(path)) << (&c - cases);
    }
}

std::vector<std::pair<std::u16string, int>> List(const std::string& path, int* result) {
    std::vector<std::pair<std::u16string, int>> items;
    *result = ListDBAccounts(
        U16(path).c_str(),
        [](void* user, const FaxWChar* key, int type) {
            // Each listed account is appended through the user pointer; the callback returns true
            // for every account.
            static_cast<std::vector<std::pair<std::u16string, int>>*>(user)->emplace_back(key, type);
            return true;
        },
        &items);
    return items;
}

TEST(DBFiles, ListingGivesEveryAccountAsItsListText) {
    TempDir dir;
    std::string path = dir.File("BOOK.OFD");
    // Big5: A4 FD A4 70 A9FA = 王小明
    WriteBytes(path, kHeader + IndividualRecord("\xA4\xFD\xA4\x70\xA9\xFA", "02-1") + "stray" +
                         GroupRecordBytes("Team", {{"A", "1"}}) + IndividualRecord("b c", "9") +
                         IndividualRecord("Cut", "5").substr(0, 8));
    int result;
    auto items = List(path, &result);
    EXPECT_EQ(kDBOk, result);
    std::vector<std::pair<std::u16string, int>> expected = {
        {u"王小明 <02-1>", kDBIndividual}, {u"[Team]", kDBGroup}, {u"b c <9>", kDBIndividual}};
    EXPECT_EQ(expected, items);

    // More than one buffer: every account, in file order.
    std::string big = kHeader;
    // 800 records exceed the 16384-byte buffer, so the listing must carry on across refills in
    // file order.
    for (int i = 0; i < 800; ++i) big += IndividualRecord("N" + std::to_string(i), std::to_string(i));
    ASSERT_GT(big.size(), 16384u);
    WriteBytes(path, big);
    items = List(path, &result);
    EXPECT_EQ(kDBOk, result);
    ASSERT_EQ(800u, items.size());
    EXPECT_EQ(u"N799 <799>", items.back().first);

    // A record longer than the buffer ends the listing after what came before.
    WriteBytes(path, kHeader + IndividualRecord("A", "1") + "\x01" + std::string(17000, 'x') + "\x03\x04" +
                         IndividualRecord("B", "2"));
    items = List(path, &result);
    EXPECT_EQ(kDBNoMemory, result);
    EXPECT_EQ(1u, items.size());

    // An empty file, junk and the oldest-format header each give kDBNotPhonebook and list nothing;
    // a missing file gives kDBCannotOpen.
    for (const std::string& bad : {std::string(), std::string("junk"), kOldest}) {
        WriteBytes(path, bad);
        EXPECT_TRUE(List(path, &result).empty());
        EXPECT_EQ(kDBNotPhonebook, result);
    }
    EXPECT_TRUE(List(dir.File("MISSING.OFD"), &result).empty());
    EXPECT_EQ(kDBCannotOpen, result);
}

}  // namespace
