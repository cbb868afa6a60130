// LDIF (Thunderbird and directory exports): entries separated by blank
// lines, folded lines continued by a leading blank, base64 values after
// "::". cn, else displayName, else o names the contact.
#include <string.h>

#include "phonebook_store/import_contacts.h"
#include "phonebook_store/import_text.h"

namespace {

// Fields of the LDIF entry being read. The flag any records that the entry had a dn or a
// recognised attribute.
struct Entry {
    ImportText cn, displayName, o;
    std::vector<ImportText> fax;
    bool any = false;
};

// Emits a contact only for an entry that saw something, then always resets the entry, so repeated
// blank lines add nothing.
void Finish(Entry* e, std::vector<ImportContact>* out) {
    if (e->any) {
        ImportContact c;
        // The company doubles as the name when cn and displayName are both empty.
        c.name = !e->cn.empty() ? e->cn : !e->displayName.empty() ? e->displayName : e->o;
        c.company = e->o;
        c.faxNumbers = e->fax;
        out->push_back(std::move(c));
    }
    *e = Entry();
}

void TakeLine(const std::string& line, Entry* e) {
    // Comment lines and lines with no colon are ignored.
    if (line.empty() || line[0] == '#') return;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return;
    std::string attr = line.substr(0, colon);
    size_t option = attr.find(';');  // "cn;lang-zh"
    // Attribute options after ';' are dropped, so "cn;lang-zh" counts as cn.
    if (option != std::string::npos) attr = attr.substr(0, option);
    std::string raw;
    size_t at = colon + 1;
    // A second colon marks a base64 value, which is decoded before charset conversion. For a plain
    // value, only the spaces after the colon are skipped.
    if (at < line.size() && line[at] == ':') {
        raw = DecodeBase64(line.substr(at + 1));
    } else if (at < line.size() && line[at] == '<') {
        return;  // a value by URL: not read
    } else {
        while (at < line.size() && line[at] == ' ') ++at;
        raw = line.substr(at);
    }
    ImportText value = TrimText(CharsetToText(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), ""));
    // A dn line only marks the entry as present. It contributes no field.
    if (SameAsciiNoCase(attr, "dn")) {
        e->any = true;
    } else if (SameAsciiNoCase(attr, "cn") || SameAsciiNoCase(attr, "commonName")) {
        // Only the first cn, displayName or o is kept. Every fax value is kept.
        if (e->cn.empty()) e->cn = value;
    } else if (SameAsciiNoCase(attr, "displayName")) {
        if (e->displayName.empty()) e->displayName = value;
    } else if (SameAsciiNoCase(attr, "o") || SameAsciiNoCase(attr, "organizationName")) {
        if (e->o.empty()) e->o = value;
    } else if (SameAsciiNoCase(attr, "facsimileTelephoneNumber") || SameAsciiNoCase(attr, "fax")) {
        // The printable form "number$parameters" keeps only the number.
        size_t dollar = value.find('$');
        // "+886 2 1234$ext" keeps "+886 2 1234". A value with no '$' is kept whole.
        ImportText number = TrimText(value.substr(0, dollar));
        if (!number.empty()) e->fax.push_back(number);
    } else {
        return;
    }
    e->any = true;
}

}  // namespace

std::vector<ImportContact> ReadLdifContacts(const unsigned char* data, size_t size) {
    std::vector<ImportContact> contacts;
    std::string bytes = ImportBytesAsUtf8(data, size);
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t end = bytes.find('\n', i);
        if (end == std::string::npos) end = bytes.size();
        std::string piece = bytes.substr(i, end - i);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        i = end + 1;
        // A line starting with a space continues the previous non-empty line without that space.
        // After a blank line, it starts a new line instead, so folding never joins two entries.
        if (!piece.empty() && piece[0] == ' ' && !lines.empty() && !lines.back().empty()) lines.back() += piece.substr(1);
        else lines.push_back(piece);
    }
    Entry entry;
    for (const std::string& line : lines) {
        if (line.empty()) Finish(&entry, &contacts);
        else TakeLine(line, &entry);
    }
    // Emits the last entry when the file does not end with a blank line.
    Finish(&entry, &contacts);
    return contacts;
}
