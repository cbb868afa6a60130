// Helpers of the phonebook tests: temporary folders, file bytes, phonebook paths,
// and records written out by hand.
#ifndef FAX_TESTS_STORE_HELPERS_H
#define FAX_TESTS_STORE_HELPERS_H

#include <memory>
#include <string>
#include <vector>

#include "fax_records.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::u16string U16(const std::string& utf8);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A phonebook path (".OFD") with its temporary path (".TMP"), as the
// store takes them.
struct TestBook {
    std::u16string path;
    std::u16string temp;
};
TestBook MakeBook(const std::string& path);

// A zero-filled entry with the default transmission settings.
RecipientEntry DefaultEntry();

extern const std::string kHeader;  // magic and line feed

// An individual record with empty texts and default settings.
std::string IndividualRecord(const std::string& name, const std::string& fax,
                             const std::string& company = "");
// A group record with members given as name, fax pairs.
std::string GroupRecordBytes(const std::string& name,
                             const std::vector<std::pair<std::string, std::string>>& members);

// The complete records of a phonebook, in file order (what a reader sees).
std::vector<std::string> CompleteRecords(const std::string& path);

#endif
