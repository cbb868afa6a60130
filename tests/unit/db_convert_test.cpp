// Conversion of the older phonebook formats.
#include <gtest/gtest.h>

#include "phonebook_store/db_convert.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "support/store_helpers.h"

namespace {

// The header lines of the two older formats; each test passes ConvertDBFile the matching
// kDBOldestFormat or kDBOlderFormat value as its check argument.
const std::string kOldest = "KESTRIVANE_OSKA_FAX_DATA_FILE_0000";
const std::string kOlder = "KESTRIVANE_OSKA_FAX_DATA_FILE_1000";

class ConvertTest : public ::testing::Test {
protected:
    // Writes the old bytes, converts them to the new path and returns whatever that path then
    // holds, so a failed conversion shows the file that was there before. No NEW.TMP may be left
    // beside the target, whether the conversion succeeded or not. expect defaults to 0, the result
    // every successful conversion here returns.
    std::string Convert(const std::string& old, int check, int expect = 0) {
        WriteBytes(oldPath, old);
        EXPECT_EQ(expect, ConvertDBFile(U16(oldPath).c_str(), U16(newPath).c_str(), check));
        EXPECT_FALSE(FileExists(dir.File("NEW.TMP")));
        return ReadBytes(newPath);
    }
    // Declared before the two paths, so it is built first and their initializers can call File on
    // it.
    TempDir dir;
    std::string oldPath = dir.File("OLD.OFD");
    std::string newPath = dir.File("NEW.OFD");
};

TEST_F(ConvertTest, SharedMembersBecomeOneAccount) {
    // Oldest layout: a {name} line, a member count line, then one line per member with '|' after
    // each field. Each '|' becomes one field end, so Amy's 13 fields and Bob's 6 carry over as
    // they stand. AMY with the same fax 02 matches Amy with ASCII case folded, so one individual
    // record is made from the first spelling, while each group keeps the spelling its own block
    // used.
    std::string old = kOldest + "\r\n{Team}\r\n2\r\nAmy|02|c|t|e|m|0|0||0|0|||\r\nBob|03|||||\r\n"
                      "{Two}\r\n1\r\nAMY|02|x||||\r\n";
    EXPECT_EQ(kHeader + "\x01" "Amy\x03" "02\x03" "c\x03" "t\x03" "e\x03" "m\x03" "0\x03" "0\x03\x03"
                  "0\x03" "0\x03\x03\x03\x04" +
                  "\x01" "Bob\x03" "03\x03\x03\x03\x03\x03\x04" +
                  GroupRecordBytes("Team", {{"Amy", "02"}, {"Bob", "03"}}) +
                  GroupRecordBytes("Two", {{"AMY", "02"}}),
              Convert(old, kDBOldestFormat));
    EXPECT_EQ(kDBOk, CheckDBFile(U16(newPath).c_str()));
    // Two individuals and two groups.
    EXPECT_EQ(4u, CompleteRecords(newPath).size());
}

TEST_F(ConvertTest, LineBreaksBracketsAndEmptyBlocks) {
    // LF alone converts as CR LF does; a single-byte bracket becomes a
    // parenthesis, a bracket byte inside a two-byte character stays.
    std::string lf = kOldest + "\n{[G]}\n0\n{H}\n1\nA[1]\xA4\x5B|9|||||\n";
    std::string crlf = kOldest + "\r\n{[G]}\r\n0\r\n{H}\r\n1\r\nA[1]\xA4\x5B|9|||||\r\n";
    // An empty block with count 0 still yields a group record with no members, and the bracket
    // rule applies to group names as well as member names.
    std::string expected = kHeader + GroupRecordBytes("(G)", {}) +
                           "\x01" "A(1)\xA4\x5B\x03" "9\x03\x03\x03\x03\x03\x04" +
                           GroupRecordBytes("H", {{"A(1)\xA4\x5B", "9"}});
    EXPECT_EQ(expected, Convert(lf, kDBOldestFormat));
    EXPECT_EQ(expected, Convert(crlf, kDBOldestFormat));
}

TEST_F(ConvertTest, OlderFormatControlBytes) {
    // Older layout: the group name sits between \x01 and \x02, and member lines already use \x03
    // field ends, so a member is copied as it is and only closed with \x04.
    std::string old = kOlder + "\r\n\x01" "G\x02\r\n1\r\nAmy\x03" "02\x03\x03\x03\x03\x03" "4\x03\r\n";
    EXPECT_EQ(kHeader + "\x01" "Amy\x03" "02\x03\x03\x03\x03\x03" "4\x03\x04" + GroupRecordBytes("G", {{"Amy", "02"}}),
              Convert(old, kDBOlderFormat));
}

TEST_F(ConvertTest, FrameBytesInOldTextsAreLeftOut) {
    // Frame bytes in names, numbers and texts would make up accounts and
    // break groups; a lead byte followed by one is no character either.
    std::string oldest = kOldest + "\r\n{G\x04x}\r\n2\r\nA\x01m\x04y|0\x02" "2|c\x03|t|e|m\xA4\x01|\r\n"
                         "\x02" "B|1|||||\r\n";
    // Traced: G\x04x becomes Gx, A\x01m\x04y becomes Amy, 0\x02 2 becomes 02, c\x03 becomes c, and
    // m followed by \xA4\x01 becomes m because the lead byte goes with the frame byte after it;
    // the \x02 opening B's line is dropped as well.
    EXPECT_EQ(kHeader + "\x01" "Amy\x03" "02\x03" "c\x03" "t\x03" "e\x03" "m\x03\x04" +
                  "\x01" "B\x03" "1\x03\x03\x03\x03\x03\x04" + GroupRecordBytes("Gx", {{"Amy", "02"}, {"B", "1"}}),
              Convert(oldest, kDBOldestFormat));
    // In the older layout the same bytes go from the group name before \x02 and from member
    // fields: G\x04 becomes G and A\x04my becomes Amy.
    std::string older = kOlder + "\r\n\x01" "G\x04\x02\r\n1\r\nA\x04my\x03" "02\x03\x03\x03\x03\x03\r\n";
    EXPECT_EQ(kHeader + "\x01" "Amy\x03" "02\x03\x03\x03\x03\x03\x04" + GroupRecordBytes("G", {{"Amy", "02"}}),
              Convert(older, kDBOlderFormat));
}

TEST_F(ConvertTest, LongNamesAreCutAsTheDialogsStoreThem) {
    const std::string ascii32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456";
    std::string big5;
    for (int i = 0; i < 16; ++i) big5 += "\xA4\x40";  // 一 x 16
    const std::string across = std::string(29, 'n') + "\xA4\x40";  // a character across byte 30
    const std::string fax32 = std::string(32, '9');
    std::string old = kOldest + "\r\n{" + ascii32 + "}\r\n4\r\n" + ascii32 + "|1|||||\r\n" + big5 + "|2|||||\r\n" +
                      across + "|3|||||\r\n" + "F|" + fax32 + "|||||\r\n";
    std::string converted = Convert(old, kDBOldestFormat);
    // Every name, group name and fax number is cut to 30 bytes without splitting a two-byte
    // character: ascii32 and fax32 keep 30 bytes, the 16 Big5 characters keep 15 whole ones, and
    // across keeps 29 because its character would end at byte 31.
    const std::string cut = ascii32.substr(0, 30), big5Cut = big5.substr(0, 30), acrossCut = across.substr(0, 29);
    const std::string faxCut = fax32.substr(0, 30);
    EXPECT_EQ(kHeader + "\x01" + cut + "\x03" "1\x03\x03\x03\x03\x03\x04" + "\x01" + big5Cut +
                  "\x03" "2\x03\x03\x03\x03\x03\x04" + "\x01" + acrossCut + "\x03" "3\x03\x03\x03\x03\x03\x04" +
                  "\x01" "F\x03" + faxCut + "\x03\x03\x03\x03\x03\x04" +
                  GroupRecordBytes(cut, {{cut, "1"}, {big5Cut, "2"}, {acrossCut, "3"}, {"F", faxCut}}),
              converted);
    // Each account opens and goes by the key that listing shows.
    const TestBook book = MakeBook(newPath);
    std::vector<std::u16string> keys;
    // FormatAccountKey returns its input when it cannot make a key, so only individual records
    // that yield a key are collected.
    ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        FaxWChar key[kAccountKeyUnits] = {};
        if (event == kDBScanRecord && r[0] == kIndividualStart && FormatAccountKey(r, r + n, key) != r)
            keys.push_back(key);
        return true;
    });
    ASSERT_EQ(4u, keys.size());
    for (const std::u16string& key : keys) {
        RecipientEntry e;
        AccountDetails d;
        EXPECT_EQ(kDBOk, ReadDBInfo(book.path.c_str(), key.c_str(), &e, &d));
        EXPECT_EQ(kDBOk, DeleteDBEntry(book.path.c_str(), book.temp.c_str(), key.c_str(), kDBIndividual));
    }
    // Deleting the four individuals also removed them from the group, which stays behind with no
    // members.
    EXPECT_EQ(kHeader + GroupRecordBytes(cut, {}), ReadBytes(newPath));
}

TEST_F(ConvertTest, OntoItsOwnNameAndOverAnExistingFile) {
    WriteBytes(newPath, "existing");
    std::string old = kOldest + "\r\n{G}\r\n1\r\nA|1|||||\r\n";
    std::string converted = Convert(old, kDBOldestFormat);
    // The file written earlier at the target is replaced, not added to: only A and the group G are
    // there.
    EXPECT_EQ(2u, CompleteRecords(newPath).size());
    WriteBytes(oldPath, old);
    // Converting a file onto its own path must give the same bytes as converting to a separate
    // file.
    EXPECT_EQ(0, ConvertDBFile(U16(oldPath).c_str(), U16(oldPath).c_str(), kDBOldestFormat));
    EXPECT_EQ(converted, ReadBytes(oldPath));
}

TEST_F(ConvertTest, LargeFilesAndBlocksLongerThanTheBuffer) {
    std::string old = kOldest + "\r\n";
    std::string expected = kHeader;
    // 700 blocks make the old file larger than 16384 bytes, so blocks cross buffer boundaries.
    // Shared appears in every block but is written as an individual once, in block 0, while every
    // group still lists it.
    for (int b = 0; b < 700; ++b) {
        std::string g = "G" + std::to_string(b);
        old += "{" + g + "}\r\n2\r\nM" + std::to_string(b) + "|1|||||\r\nShared|0|||||\r\n";
        expected += "\x01M" + std::to_string(b) + "\x03" "1\x03\x03\x03\x03\x03\x04";
        if (b == 0) expected += "\x01" "Shared\x03" "0\x03\x03\x03\x03\x03\x04";
        expected += GroupRecordBytes(g, {{"M" + std::to_string(b), "1"}, {"Shared", "0"}});
    }
    ASSERT_GT(old.size(), 16384u);
    EXPECT_EQ(expected, Convert(old, kDBOldestFormat));

    WriteBytes(newPath, "keep");
    // A single 17000-byte field does not fit the buffer: the conversion returns kDBNoMemory and
    // the file already at the target keeps its bytes.
    std::string huge = kOldest + "\r\n{G}\r\n1\r\nA|1|" + std::string(17000, 'x') + "||||\r\n{H}\r\n0\r\n";
    EXPECT_EQ("keep", Convert(huge, kDBOldestFormat, kDBNoMemory));
}

TEST_F(ConvertTest, MalformedLinesAreSkipped) {
    // A count beyond the lines, a line without a fax number, a block without
    // its name end, the end of the file without a line break.
    std::string old = kOldest + "\r\n{G}\r\n5\r\nnofax\r\nA|1|||||\r\n{broken\r\n{H}\r\n1\r\nB|2|x";
    // Only A ends up in G, and H is still found as a block after the short count and the broken
    // line. The final B|2|x gets three fields, x closed by a field end as if a '|' followed it.
    EXPECT_EQ(kHeader + "\x01" "A\x03" "1\x03\x03\x03\x03\x03\x04" + GroupRecordBytes("G", {{"A", "1"}}) +
                  "\x01" "B\x03" "2\x03" "x\x04" + GroupRecordBytes("H", {{"B", "2"}}),
              Convert(old, kDBOldestFormat));
}

}  // namespace
