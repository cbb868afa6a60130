// Every file operation of every change fails in turn, once and for good,
// and the process dies at each of them: the phonebook always holds exactly
// the old or the new accounts, and a success is never reported for the old.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <functional>

#include "phonebook_store/db_store.h"
#include "platform/sysio.h"
#include "support/fault_io.h"
#include "support/store_helpers.h"

namespace {

struct IoScope {
    explicit IoScope(SysIO* io) : old(SetDBStoreIO(io)) {}
    ~IoScope() { SetDBStoreIO(old); }
    SysIO* old;
};

DBResult PutAccount(const TestBook& book, const char* name, const char* fax, DBWriteMode mode,
                    const char16_t* oldKey, const char* company, const char* memo = "") {
    RecipientEntry e = DefaultEntry();
    AccountDetails d;
    memset(&d, 0, sizeof d);
    strcpy(e.name, name);
    strcpy(e.faxNumber, fax);
    for (size_t i = 0; company[i]; ++i) d.company[i] = static_cast<unsigned char>(company[i]);
    for (size_t i = 0; memo[i]; ++i) d.memo[i] = static_cast<unsigned char>(memo[i]);
    return WriteDBInfo(book.path.c_str(), book.temp.c_str(), oldKey, &e, &d, mode);
}

DBResult PutGroup(const TestBook& book, std::string bytes, DBWriteMode mode, const char16_t* oldKey) {
    GroupRecord g;
    memset(&g, 0, sizeof g);
    g.encoded = reinterpret_cast<unsigned char*>(&bytes[0]);
    g.encodedLength = static_cast<uint32_t>(bytes.size());
    return WriteDBGrp(book.path.c_str(), book.temp.c_str(), oldKey, &g, mode);
}

struct Change {
    const char* what;
    std::function<int(const TestBook&)> run;
};

std::string Before() {
    std::string records;
    // Big enough for several chunks.
    for (int i = 0; i < 400; ++i)
        records += IndividualRecord("N" + std::to_string(i), std::to_string(i), std::string(40, 'c'));
    return kHeader + IndividualRecord("Amy", "02") + GroupRecordBytes("T", {{"Amy", "02"}, {"N1", "1"}}) +
           records + GroupRecordBytes("T", {{"N2", "2"}});
}

std::vector<Change> Changes() {
    return {
        {"append", [](const TestBook& c) { return PutAccount(c, "New", "9", kDBModeNew, nullptr, "x"); }},
        {"replace", [](const TestBook& c) { return PutAccount(c, "Amy", "02", kDBModeSameKey, u"Amy <02>", "y"); }},
        {"rename", [](const TestBook& c) { return PutAccount(c, "AMY", "02", kDBModeChangedKey, u"Amy <02>", ""); }},
        {"delete individual", [](const TestBook& c) { return DeleteDBEntry(c.path.c_str(), c.temp.c_str(), u"N1 <1>", kDBIndividual); }},
        {"delete group", [](const TestBook& c) { return DeleteDBEntry(c.path.c_str(), c.temp.c_str(), u"[T]", kDBGroup); }},
        {"group append", [](const TestBook& c) { return PutGroup(c, GroupRecordBytes("U", {{"A", "1"}}), kDBModeNew, nullptr); }},
        {"group replace", [](const TestBook& c) { return PutGroup(c, GroupRecordBytes("T", {}), kDBModeSameKey, u"[T]"); }},
    };
}

TEST(StoreFaults, EveryOperationFailsOrDiesInTurn) {
    TempDir dir;
    const std::string path = dir.File("BOOK.OFD");
    const std::string before = Before();
    for (const Change& change : Changes()) {
        TestBook book = MakeBook(path);
        WriteBytes(path, before);
        ASSERT_EQ(kDBOk, change.run(book)) << change.what;
        const std::vector<std::string> oldRecords = [&] {
            WriteBytes(path, before);
            return CompleteRecords(path);
        }();
        WriteBytes(path, before);
        change.run(book);
        const std::vector<std::string> newRecords = CompleteRecords(path);
        ASSERT_NE(oldRecords, newRecords) << change.what;

        FaultIO counter(SystemIO());
        WriteBytes(path, before);
        {
            IoScope scope(&counter);
            change.run(book);
        }
        const int operations = counter.Count();
        for (int at = 1; at <= operations; ++at) {
            for (FaultIO::Mode mode : {FaultIO::kFailOnce, FaultIO::kFailFrom, FaultIO::kDie}) {
                WriteBytes(path, before);
                remove(dir.File("BOOK.TMP").c_str());
                FaultIO io(SystemIO());
                io.Arm(mode, at);
                int result = -1;
                {
                    IoScope scope(&io);
                    try {
                        result = change.run(book);
                    } catch (const FaultDeath&) {
                    }
                }
                const std::string where = std::string(change.what) + ", operation " + std::to_string(at) +
                                          ", mode " + std::to_string(mode);
                std::vector<std::string> records = CompleteRecords(path);
                bool isOld = records == oldRecords, isNew = records == newRecords;
                EXPECT_TRUE(isOld || isNew) << where;
                if (result == kDBOk) EXPECT_TRUE(isNew) << where;
                if (mode == FaultIO::kDie) EXPECT_EQ(-1, result) << where;
                else EXPECT_TRUE(result >= 0 && result <= 3) << where << ": " << result;
                // A rewrite that fails for good leaves the old phonebook. (An
                // append whose flush and cut-back both fail may keep the record.)
                if (mode == FaultIO::kFailFrom && result != kDBOk && !strstr(change.what, "append"))
                    EXPECT_TRUE(isOld) << where;
                // A failed append that could cut back leaves the very same bytes.
                if (result == kDBWriteFailed && mode == FaultIO::kFailOnce && strstr(change.what, "append"))
                    EXPECT_EQ(before, ReadBytes(path)) << where;
                // The phonebook stays usable: the change can be made again.
                EXPECT_EQ(kDBOk, CheckDBFile(U16(path).c_str())) << where;
            }
        }
    }
}

// The copy back of a rewrite through the temporary file, where the one-step replace is
// refused: the phonebook takes the new content or keeps its old one, and a
// failed copy puts the temporary file in its place.
class NoReplaceIO : public FaultIO {
public:
    using FaultIO::FaultIO;
    bool Replace(const FaxWChar*, const FaxWChar*) override { return false; }
    bool ReplaceHeld(SysFile*, const FaxWChar*, SysFile*, const FaxWChar*) override { return false; }
};

TEST(StoreFaults, CopyBackWhereReplaceIsRefused) {
    TempDir dir;
    const std::string path = dir.File("BOOK.OFD");
    TestBook book = MakeBook(path);
    for (const Change& change : Changes()) {
        WriteBytes(path, Before());
        const std::string newBytes = [&] {
            change.run(book);
            return ReadBytes(path);
        }();
        WriteBytes(path, Before());
        struct stat before;
        ASSERT_EQ(0, stat(path.c_str(), &before));
        NoReplaceIO io(SystemIO());
        {
            IoScope scope(&io);
            ASSERT_EQ(kDBOk, change.run(book)) << change.what;
        }
        EXPECT_EQ(newBytes, ReadBytes(path)) << change.what;
        struct stat after;
        ASSERT_EQ(0, stat(path.c_str(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino) << change.what;  // the same file, written in place
        EXPECT_FALSE(FileExists(dir.File("BOOK.TMP"))) << change.what;
    }
}

// A real disk that fills up: a small tmpfs where the machine lets us mount.
TEST(StoreFaults, FullDisk) {
    TempDir dir;
    const std::string mnt = dir.File("small");
    mkdir(mnt.c_str(), 0700);
    if (geteuid() != 0 || mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system: needs root and a tmpfs mount";
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{mnt};
    const std::string path = mnt + "/BOOK.OFD";
    const std::string filler = mnt + "/filler";
    std::string records;
    for (int i = 0; i < 700 && records.size() < 20000; ++i)
        records += IndividualRecord("N" + std::to_string(i), std::to_string(i), std::string(40, 'c'));
    const std::string before = kHeader + records;
    WriteBytes(path, before);
    // Fill the rest of the disk but a little.
    std::string block(4096, 'f');
    WriteBytes(filler, "");
    {
        FILE* f = fopen(filler.c_str(), "wb");
        while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        fclose(f);
    }
    TestBook book = MakeBook(path);
    // A rewrite cannot write the temporary file: 3, phonebook unchanged.
    EXPECT_EQ(kDBWriteFailed, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"N1 <1>", kDBIndividual));
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_FALSE(FileExists(mnt + "/BOOK.TMP"));
    // Appends until the disk refuses one: the file is cut back each time.
    int result = kDBOk;
    std::string memo(200, 'm');
    for (int i = 0; i < 200 && result == kDBOk; ++i)
        result = PutAccount(book, ("Add" + std::to_string(i)).c_str(), "1", kDBModeNew, nullptr, "", memo.c_str());
    EXPECT_EQ(kDBWriteFailed, result);
    std::vector<std::string> records2 = CompleteRecords(path);
    std::string content = ReadBytes(path);
    EXPECT_EQ(content.back(), '\x04');
    remove(filler.c_str());
    EXPECT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), u"N1 <1>", kDBIndividual));
    EXPECT_EQ(records2.size() - 1, CompleteRecords(path).size());
}

}  // namespace
