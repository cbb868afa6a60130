// The store operations on real files: results, file bytes, chunking.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "phonebook_store/db_store.h"
#include "platform/sysio.h"
#include "support/store_helpers.h"

namespace {

// Each test gets a fresh temporary directory whose BOOK.OFD is the phonebook, and book holds the
// forms of that path and of its temporary file that the store functions take. Tests lay down raw
// bytes with Write and compare Content against kHeader followed by the record bytes they expect.
class StoreTest : public ::testing::Test {
protected:
    // path must be set before MakeBook, so that book names the same file that Write and Content
    // touch; dir is declared before path and book, so it exists when SetUp asks it for a file
    // name.
    void SetUp() override {
        path = dir.File("BOOK.OFD");
        book = MakeBook(path);
    }
    // The header is always prepended, so records holds only what follows it; Write("") gives a
    // phonebook with no records.
    void Write(const std::string& records) { WriteBytes(path, kHeader + records); }
    std::string Content() { return ReadBytes(path); }

    // Builds an account from DefaultEntry with the given name and fax, plus a company converted to
    // UTF-16, and stores it through WriteDBInfo. oldKey stays null for kDBModeNew and names the
    // key being replaced for the other modes. name and fax are copied with strcpy, so callers keep
    // them within the entry's fields.
    DBResult Put(const char* name, const char* fax, DBWriteMode mode, const char16_t* oldKey = nullptr,
                 const char* company = "") {
        RecipientEntry e = DefaultEntry();
        AccountDetails d;
        // Zeroed so every field the test does not set holds zero rather than leftover stack bytes.
        memset(&d, 0, sizeof d);
        strcpy(e.name, name);
        strcpy(e.faxNumber, fax);
        std::u16string c = U16(company);
        // The copy is (size + 1) * 2 bytes, so the UTF-16 terminator goes with it; an empty
        // company becomes a lone terminator.
        memcpy(d.company, c.c_str(), (c.size() + 1) * 2);
        return WriteDBInfo(book.path.c_str(), book.temp.c_str(), oldKey, &e, &d, mode);
    }
    // Wraps already-encoded group bytes in a GroupRecord. encoded points into the local copy,
    // because the field is a non-const pointer, and that copy outlives the WriteDBGrp call that
    // reads it.
    DBResult PutGroup(const std::string& bytes, DBWriteMode mode, const char16_t* oldKey = nullptr) {
        GroupRecord g;
        memset(&g, 0, sizeof g);
        std::string copy = bytes;
        g.encoded = reinterpret_cast<unsigned char*>(&copy[0]);
        g.encodedLength = static_cast<uint32_t>(copy.size());
        return WriteDBGrp(book.path.c_str(), book.temp.c_str(), oldKey, &g, mode);
    }

    TempDir dir;
    std::string path;
    TestBook book;
};

// A newly created phonebook is exactly kHeader, 35 bytes long; CheckDBFile accepts it and it holds
// no complete record.
TEST_F(StoreTest, CreateWritesTheEmptyPhonebook) {
    CreateDBFile(U16(path).c_str());
    EXPECT_EQ(kHeader, Content());
    EXPECT_EQ(35u, Content().size());
    EXPECT_EQ(kDBOk, CheckDBFile(U16(path).c_str()));
    EXPECT_TRUE(CompleteRecords(path).empty());
}

// While a SystemIO handle holds the file open, CreateDBFile leaves the existing record in place.
// After the handle is closed, the same call cuts the file back to the bare header.
TEST_F(StoreTest, CreateNeverCutsAFileThatAnotherOpenerHolds) {
    const std::string before = kHeader + IndividualRecord("A", "1");
    Write(IndividualRecord("A", "1"));
    SysFile* held = SystemIO().Open(book.path.c_str(), kOpenExisting);
    ASSERT_NE(nullptr, held);
    CreateDBFile(book.path.c_str());
    SystemIO().Close(held);
    EXPECT_EQ(before, Content());
    CreateDBFile(book.path.c_str());
    EXPECT_EQ(kHeader, Content());
}

// A temporary file that another handle holds makes the delete fail with kDBWriteFailed; neither
// the foreign temporary file nor the phonebook is changed.
TEST_F(StoreTest, TemporaryFileInUseIsNeitherCutNorTaken) {
    Write(IndividualRecord("A", "1"));
    const std::string temp = dir.File("BOOK.TMP");
    WriteBytes(temp, "another process's new phonebook");
    SysFile* held = SystemIO().Open(book.temp.c_str(), kOpenExisting);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(kDBWriteFailed, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"A <1>", kDBIndividual));
    SystemIO().Close(held);
    EXPECT_EQ("another process's new phonebook", ReadBytes(temp));
    EXPECT_EQ(kHeader + IndividualRecord("A", "1"), Content());
}

TEST_F(StoreTest, CheckResults) {
    struct Case {
        const char* name;
        std::string bytes;
        int check;  // CheckDBFile
        int use;    // the read and write operations
    } cases[] = {
        {"A.OFD", kHeader, kDBOk, kDBNotFound},
        {"b.ofd", kHeader, kDBOk, kDBNotFound},
        {"C.TXT", kHeader, kDBNotPhonebook, kDBNotPhonebook},
        {"E.OFD", "", kDBNotPhonebook, kDBNotPhonebook},
        {"F.OFD", kHeader.substr(0, 33), kDBNotPhonebook, kDBNotPhonebook},
        {"G.OFD", "KESTRIVANE_OSKA_FAX_DATA_FILE_0000\n", kDBOldestFormat, kDBNotPhonebook},
        {"H.OFD", "KESTRIVANE_OSKA_FAX_DATA_FILE_1000\n", kDBOlderFormat, kDBNotPhonebook},
        {"I.OFD", "kestrivane_oska_fax_data_file_2000\n", kDBNotPhonebook, kDBNotPhonebook},
        {"J.OFD", kHeader.substr(0, 34), kDBOk, kDBNotFound},  // no line feed: still read
    };
    for (const Case& c : cases) {
        std::string p = dir.File(c.name);
        WriteBytes(p, c.bytes);
        EXPECT_EQ(c.check, CheckDBFile(U16(p).c_str())) << c.name;
        TestBook local = MakeBook(p);
        RecipientEntry e;
        AccountDetails d;
        EXPECT_EQ(c.use, ReadDBInfo(local.path.c_str(), u"a <1>", &e, &d)) << c.name;
        // A usable file lacks the key, so only refused files go on to the delete, which must
        // return the same refusal and leave every byte as it was.
        if (c.use != kDBNotFound) {
            EXPECT_EQ(c.use, DeleteDBEntry(local.path.c_str(), local.temp.c_str(), u"a <1>", kDBIndividual)) << c.name;
            EXPECT_EQ(c.bytes, ReadBytes(p)) << c.name;
        }
    }
    // A missing phonebook gives kDBCannotOpen to the check, to Put and to the delete, and none of
    // them creates the file.
    EXPECT_EQ(kDBCannotOpen, CheckDBFile(U16(dir.File("MISSING.OFD")).c_str()));
    TestBook missing = MakeBook(dir.File("MISSING.OFD"));
    std::swap(book, missing);  // Put writes through the fixture's phonebook
    EXPECT_EQ(kDBCannotOpen, Put("a", "1", kDBModeNew));
    std::swap(book, missing);
    EXPECT_FALSE(FileExists(dir.File("MISSING.OFD")));
    EXPECT_EQ(kDBCannotOpen, DeleteDBEntry(missing.path.c_str(), missing.temp.c_str(), u"a <1>", kDBIndividual));
}

// The key takes the form "name <fax>" and matches names regardless of case, so "AMY <02>" finds
// Amy while a different fax misses. The company is stored as the bytes given as IndividualRecord's
// third argument and read back as the same UTF-16 text.
TEST_F(StoreTest, AppendThenReadBack) {
    Write("");
    ASSERT_EQ(kDBOk, Put("Amy", "02", kDBModeNew, nullptr, "短縮"));
    EXPECT_EQ(kHeader + IndividualRecord("Amy", "02", "\xB5\x75\xC1\x59"), Content());
    RecipientEntry e;
    AccountDetails d;
    ASSERT_EQ(kDBOk, ReadDBInfo(book.path.c_str(), u"AMY <02>", &e, &d));
    EXPECT_STREQ("Amy", e.name);
    EXPECT_EQ(U16("短縮"), std::u16string(d.company));
    EXPECT_EQ(kDBNotFound, ReadDBInfo(book.path.c_str(), u"Amy <03>", &e, &d));
}

// Two records match the old key, differing only in the case of the name; both are removed and the
// replacement is appended after the last remaining byte.
TEST_F(StoreTest, ReplaceMovesTheAccountToTheEnd) {
    Write(IndividualRecord("Amy", "02") + "xx" + IndividualRecord("Bob", "03") + IndividualRecord("amy", "02"));
    ASSERT_EQ(kDBOk, Put("Amy", "02", kDBModeSameKey, u"Amy <02>", "new"));
    // Every copy of the old key goes; stray bytes stay; no temporary file is left.
    EXPECT_EQ(kHeader + "xx" + IndividualRecord("Bob", "03") + IndividualRecord("Amy", "02", "new"), Content());
    EXPECT_FALSE(FileExists(dir.File("BOOK.TMP")));
}

// kDBModeChangedKey rewrites every group member that matches the old key in any case with the new
// spelling, keeping each group where it stood, and moves the individual to the end.
TEST_F(StoreTest, RenameRewritesGroupMembersInTheNewCase) {
    Write(IndividualRecord("amy", "02") + GroupRecordBytes("T1", {{"Bob", "1"}, {"AMY", "02"}}) +
          GroupRecordBytes("T2", {{"amy", "02"}}));
    ASSERT_EQ(kDBOk, Put("Amy", "02", kDBModeChangedKey, u"amy <02>"));
    EXPECT_EQ(kHeader + GroupRecordBytes("T1", {{"Bob", "1"}, {"Amy", "02"}}) +
                  GroupRecordBytes("T2", {{"Amy", "02"}}) + IndividualRecord("Amy", "02"),
              Content());
}

// The individual's three copies, in three spellings, are removed, as are its entries in each
// group. T1 loses its only member and stays as a group record with no members.
TEST_F(StoreTest, DeleteIndividualLeavesGroupsEvenWhenEmpty) {
    Write(IndividualRecord("Amy", "02") + GroupRecordBytes("T1", {{"Amy", "02"}}) +
          IndividualRecord("Bob", "1") + GroupRecordBytes("T2", {{"Bob", "1"}, {"amy", "02"}}) +
          IndividualRecord("AMY", "02"));
    ASSERT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"Amy <02>", kDBIndividual));
    EXPECT_EQ(kHeader + GroupRecordBytes("T1", {}) + IndividualRecord("Bob", "1") +
                  GroupRecordBytes("T2", {{"Bob", "1"}}),
              Content());
}

// A group key in the form "[name]" matches case-insensitively, but only the first match goes: the
// later "t" group remains, and so does the individual named T.
TEST_F(StoreTest, DeleteGroupRemovesOnlyTheFirstCopy) {
    std::string second = GroupRecordBytes("t", {{"B", "2"}});
    Write(GroupRecordBytes("T", {{"A", "1"}}) + IndividualRecord("T", "1") + second);
    ASSERT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"[T]", kDBGroup));
    EXPECT_EQ(kHeader + IndividualRecord("T", "1") + second, Content());
}

// Deleting an absent individual, an absent group, or a string not in key form all report kDBOk and
// leave the file byte for byte unchanged.
TEST_F(StoreTest, UnknownKeyChangesNothing) {
    std::string before = kHeader + IndividualRecord("Amy", "02") + GroupRecordBytes("T", {{"Amy", "02"}});
    WriteBytes(path, before);
    EXPECT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"Zed <9>", kDBIndividual));
    EXPECT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"[Zed]", kDBGroup));
    EXPECT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"not a key", kDBIndividual));
    EXPECT_EQ(before, Content());
}

// kDBModeNew appends T2; kDBModeChangedKey with "[T]" removes the old T and appends the new "t"
// after it. The two refused records, one with an extra control byte inside and one over 20000
// bytes long, return kDBNoMemory.
TEST_F(StoreTest, GroupWriteModes) {
    Write(GroupRecordBytes("T", {{"A", "1"}}) + IndividualRecord("A", "1"));
    std::string t2 = GroupRecordBytes("T2", {{"A", "1"}});
    ASSERT_EQ(kDBOk, PutGroup(t2, kDBModeNew));
    ASSERT_EQ(kDBOk, PutGroup(GroupRecordBytes("t", {}), kDBModeChangedKey, u"[T]"));
    EXPECT_EQ(kHeader + IndividualRecord("A", "1") + t2 + GroupRecordBytes("t", {}), Content());
    // A record that would break the file is refused.
    EXPECT_EQ(kDBNoMemory, PutGroup("\x02" "x\x03\x01\x04", kDBModeNew));
    EXPECT_EQ(kDBNoMemory, PutGroup("\x02" + std::string(20000, 'x') + "\x03\x04", kDBModeNew));
}

// 1500 individuals with company lengths i % 37, and a group after every 50th (30 in all) listing
// Name5 and the current name. The total exceeds 3 × 16384 bytes, so records span several chunks.
// The reads check that each sampled company comes back at its length, and the delete must remove
// Name5 from the whole file.
TEST_F(StoreTest, LargeFileWithRecordsAcrossChunks) {
    std::string records;
    for (int i = 0; i < 1500; ++i) {
        std::string name = "Name" + std::to_string(i);
        records += IndividualRecord(name, std::to_string(100000 + i), std::string(i % 37, 'c'));
        if (i % 50 == 0) records += GroupRecordBytes("G" + std::to_string(i), {{"Name5", "100005"}, {name, "1"}});
    }
    ASSERT_GT(records.size(), 3u * 16384);
    Write(records);
    for (int i : {0, 5, 233, 234, 235, 411, 699, 1499}) {
        RecipientEntry e;
        AccountDetails d;
        std::u16string key = U16("Name" + std::to_string(i) + " <" + std::to_string(100000 + i) + ">");
        ASSERT_EQ(kDBOk, ReadDBInfo(book.path.c_str(), key.c_str(), &e, &d)) << i;
        EXPECT_EQ(static_cast<size_t>(i % 37), std::u16string(d.company).size());
    }
    ASSERT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"Name5 <100005>", kDBIndividual));
    std::string expected = records;
    std::string gone = IndividualRecord("Name5", "100005", std::string(5, 'c'));
    expected.erase(expected.find(gone), gone.size());
    // Each member entry of Name5 is 13 bytes: 5 for the name, 1 separator, 6 for the fax and 1
    // separator.
    for (size_t at; (at = expected.find("Name5\x03" "100005\x03")) != std::string::npos;)
        expected.erase(at, 13);
    EXPECT_EQ(kHeader + expected, Content());
}

// A group record of over 17000 bytes sits after 16384 filler bytes. The delete gives up with
// kDBNoMemory and leaves the file as it was with no temporary file behind, while a read for an
// absent key still ends in kDBNotFound.
TEST_F(StoreTest, RecordLongerThanTheBuffer) {
    std::string huge = GroupRecordBytes("Big", {}) + "\x02" + std::string(17000, 'x') + "\x03\x04";
    std::string before = kHeader + IndividualRecord("A", "1") + std::string(16384, 'p') + huge;
    WriteBytes(path, before);
    EXPECT_EQ(kDBNoMemory, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"A <1>", kDBIndividual));
    EXPECT_EQ(before, Content());
    RecipientEntry e;
    AccountDetails d;
    EXPECT_EQ(kDBNotFound, ReadDBInfo(book.path.c_str(), u"Z <1>", &e, &d));
    EXPECT_FALSE(FileExists(dir.File("BOOK.TMP")));
}

// The file ends in the first 8 bytes of a record. An append writes a \x04 byte after those cut
// bytes and then the new record, which reads back whole.
TEST_F(StoreTest, AppendAfterACutTailKeepsTheNewRecordWhole) {
    std::string cut = IndividualRecord("Cut", "9").substr(0, 8);
    Write(IndividualRecord("A", "1") + cut);
    ASSERT_EQ(kDBOk, Put("New", "2", kDBModeNew));
    EXPECT_EQ(kHeader + IndividualRecord("A", "1") + cut + "\x04" + IndividualRecord("New", "2"), Content());
    RecipientEntry e;
    AccountDetails d;
    EXPECT_EQ(kDBOk, ReadDBInfo(book.path.c_str(), u"New <2>", &e, &d));
    // A rewrite keeps the cut bytes as they are and seals them the same way.
    Write(IndividualRecord("A", "1") + cut);
    ASSERT_EQ(kDBOk, Put("A", "1", kDBModeSameKey, u"A <1>", "x"));
    EXPECT_EQ(kHeader + cut + "\x04" + IndividualRecord("A", "1", "x"), Content());
}

// A phonebook with mode 0444 still takes an append, afterwards has the owner-write bit set, and
// holds both records complete.
TEST_F(StoreTest, ReadOnlyPhonebookIsMadeWritable) {
    Write(IndividualRecord("A", "1"));
    chmod(path.c_str(), 0444);
    ASSERT_EQ(kDBOk, Put("B", "2", kDBModeNew));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(2u, CompleteRecords(path).size());
}

// A rewrite leaves the phonebook the same file to its users: its mode, the
// file a symbolic link names (the link stays), every name of a file with
// several names.
TEST_F(StoreTest, RewriteKeepsTheFilesIdentity) {
    const std::string records = IndividualRecord("A", "1") + IndividualRecord("B", "2");
    const std::string after = kHeader + IndividualRecord("B", "2");
    struct stat st;
    // For each of three modes, the permission bits after a rewrite equal the ones set before it.
    for (mode_t mode : {0600, 0640, 0664}) {
        Write(records);
        chmod(path.c_str(), mode);
        ASSERT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"A <1>", kDBIndividual));
        ASSERT_EQ(0, stat(path.c_str(), &st));
        EXPECT_EQ(mode, st.st_mode & 07777);
        EXPECT_EQ(after, Content());
    }

    // The link points into a subdirectory. Deleting through the link changes the target's content,
    // the link itself stays a symbolic link, and no temporary file named after the link is left.
    const std::string real = dir.File("real");
    mkdir(real.c_str(), 0700);
    WriteBytes(real + "/TARGET.OFD", kHeader + records);
    const std::string link = dir.File("LINK.OFD");
    ASSERT_EQ(0, symlink((real + "/TARGET.OFD").c_str(), link.c_str()));
    TestBook linked = MakeBook(link);
    ASSERT_EQ(kDBOk, DeleteDBEntry(linked.path.c_str(), linked.temp.c_str(), u"A <1>", kDBIndividual));
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(after, ReadBytes(real + "/TARGET.OFD"));
    EXPECT_FALSE(FileExists(dir.File("LINK.TMP")));

    // Hard links: the content is written in place, so every name sees it.
    Write(records);
    const std::string other = dir.File("OTHER.OFD");
    ASSERT_EQ(0, ::link(path.c_str(), other.c_str()));
    // The replacement record is longer than the one it replaces, so the rewrite changes the file's
    // size, yet both names show the same bytes.
    ASSERT_EQ(kDBOk, Put("A", "1", kDBModeSameKey, u"A <1>", "longer company than before"));
    EXPECT_EQ(ReadBytes(other), Content());
    EXPECT_EQ(kHeader + IndividualRecord("B", "2") + IndividualRecord("A", "1", "longer company than before"),
              ReadBytes(other));
    ASSERT_EQ(0, stat(path.c_str(), &st));
    // A link count of 2 shows both names still refer to one file after the rewrite.
    EXPECT_EQ(2u, st.st_nlink);
    ASSERT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"A <1>", kDBIndividual));
    EXPECT_EQ(after, ReadBytes(other));
    EXPECT_FALSE(FileExists(dir.File("BOOK.TMP")));
}

// The group name matches regardless of case ("t" finds "T"), only the first matching group is
// visited, and each member arrives in stored order as a "name <fax>" key. The lambda captures
// nothing, so it converts to a plain function pointer.
TEST_F(StoreTest, GroupMembersInStoredOrder) {
    Write(GroupRecordBytes("T", {{"B b", "2"}, {"A", "1"}}) + GroupRecordBytes("T", {{"Z", "9"}}));
    std::vector<std::u16string> keys;
    auto visit = [](void* user, const FaxWChar* key) {
        static_cast<std::vector<std::u16string>*>(user)->push_back(key);
    };
    EXPECT_EQ(kDBOk, EnumDBGroupMembers(book.path.c_str(), "t", visit, &keys));
    EXPECT_EQ((std::vector<std::u16string>{u"B b <2>", u"A <1>"}), keys);
    EXPECT_EQ(kDBNotFound, EnumDBGroupMembers(book.path.c_str(), "none", visit, &keys));
}

}  // namespace

namespace {
// The name must have at least one character before ".OFD" and nothing after it; the extension's
// case does not matter.
TEST(HasDBExtension, NameLongerThanTheExtension) {
    EXPECT_EQ(0, HasDBExtension(u".OFD"));
    EXPECT_EQ(1, HasDBExtension(u"a.OfD"));
    EXPECT_EQ(0, HasDBExtension(u"a.OFDX"));
    EXPECT_EQ(0, HasDBExtension(u"aXOFD"));
}
}  // namespace
