// vCard 2.1, 3.0 and 4.0. Lines are unfolded as bytes first (a fold may
// fall inside a UTF-8 sequence or a quoted-printable escape), then each
// value is decoded: quoted-printable and CHARSET in 2.1, backslash escapes
// in 3.0 and 4.0.
#include <string.h>

#include <map>

#include "phonebook_store/import_contacts.h"
#include "phonebook_store/import_text.h"

namespace {

// One content line as ParseProperty splits it: group and name upper-cased, parameter values as
// written, the value still encoded.
struct Property {
    std::string group;  // "item1" of "item1.TEL"
    std::string name;   // upper case
    std::vector<std::pair<std::string, std::string>> params;  // name upper case ("" for a bare 2.1 type)
    std::string value;  // raw bytes
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Logical lines, one at a time: CRLF or LF followed by a blank or tab
// continues the line; a quoted-printable value ending in '=' (a soft line
// break) continues on the next line. The bytes are joined before any
// decoding, so a fold may fall inside a UTF-8 sequence or an escape.
class LineReader {
public:
    // The reader does not copy the bytes; they must outlive it.
    LineReader(const char* data, size_t size) : data_(data), size_(size) {}

    // Returns false only when every byte has been read; otherwise line holds one logical line,
    // possibly empty for a blank physical line.
    bool Next(std::string* line) {
        if (pos_ >= size_) return false;
        line->clear();
        Physical(line);
        for (;;) {
            // A physical line beginning with a blank or tab continues the one before.
            if (pos_ < size_ && (data_[pos_] == ' ' || data_[pos_] == '\t')) {
                ++pos_;  // a folded line: its first blank goes
                Physical(line);
            } else if (!line->empty() && line->back() == '=' && pos_ < size_ && IsQuotedPrintable(*line)) {
                line->pop_back();  // a soft line break
                Physical(line);
            } else {
                return true;
            }
        }
    }

private:
    // Appends the physical line at pos_ without its line break.
    void Physical(std::string* line) {
        const char* start = data_ + pos_;
        const void* nl = memchr(start, '\n', size_ - pos_);
        // Length runs up to the LF, or to the end of the data when none is left.
        size_t length = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : size_ - pos_;
        // The position moves past the LF so the next call starts on the following line.
        pos_ += length + (nl ? 1 : 0);
        // A CR just before the LF is dropped, so CRLF and LF files read alike; a lone CR stays in
        // the line.
        if (length > 0 && start[length - 1] == '\r') --length;
        line->append(start, length);
    }
    static bool IsQuotedPrintable(const std::string& line) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) return false;
        // Only the text before the first colon is searched, in any letter case, so both
        // ENCODING=QUOTED-PRINTABLE and a bare 2.1 QUOTED-PRINTABLE type are found.
        for (size_t i = 0; i + 16 <= colon; ++i)
            if ((line[i] == 'Q' || line[i] == 'q') && Upper(line.substr(i, 16)) == "QUOTED-PRINTABLE") return true;
        return false;
    }

    const char* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The properties a contact is made of; the others are not kept.
bool IsWanted(const std::string& name) {
    // X-ABLABEL is kept so that a TEL in the same group can be marked as a fax by its label.
    return name == "FN" || name == "N" || name == "ORG" || name == "TEL" || name == "X-ABLABEL";
}

// Splits "group.NAME;p1=v1;p2:value" at the first ':' outside quotes.
bool ParseProperty(const std::string& line, Property* p) {
    bool quoted = false;
    size_t colon = std::string::npos;
    // Each '"' toggles quoting, so a colon inside a quoted parameter value does not end the head.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A line with no colon outside quotes is not a property; the reader skips it.
    if (colon == std::string::npos) return false;
    p->value = line.substr(colon + 1);
    std::string head = line.substr(0, colon);
    std::vector<std::string> parts;
    std::string part;
    quoted = false;
    // The head splits at ';' outside quotes; the quote marks themselves stay in the parts.
    for (char c : head) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    std::string name = parts[0];
    // Only the first '.' separates the group, which is upper-cased like the name.
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
        p->group = Upper(name.substr(0, dot));
        name = name.substr(dot + 1);
    }
    p->name = Upper(name);
    for (size_t k = 1; k < parts.size(); ++k) {
        size_t eq = parts[k].find('=');
        // A parameter without '=' is a bare 2.1 type: empty name, value upper-cased. Example:
        // "TEL;WORK;FAX" gives {"", "WORK"} and {"", "FAX"}.
        if (eq == std::string::npos) p->params.push_back({"", Upper(parts[k])});
        else p->params.push_back({Upper(parts[k].substr(0, eq)), parts[k].substr(eq + 1)});
    }
    return true;
}

// The first parameter of that name wins; an absent one and an empty one both give "".
std::string Param(const Property& p, const char* name) {
    for (auto& kv : p.params)
        if (kv.first == name) return kv.second;
    return std::string();
}

// Every type token: bare 2.1 types, TYPE=a,b, TYPE="a,b", repeated TYPE.
bool HasType(const Property& p, const char* type) {
    for (auto& kv : p.params) {
        // Only bare types and TYPE parameters are looked at; every other parameter is skipped.
        if (!kv.first.empty() && kv.first != "TYPE") continue;
        std::string v = Upper(kv.second);
        std::string token;
        // The loop runs one step past the end so the last token is compared too; quotes and blanks
        // are left out, so TYPE="work, fax" yields WORK and FAX.
        for (size_t i = 0; i <= v.size(); ++i) {
            if (i == v.size() || v[i] == ',') {
                if (token == type) return true;
                token.clear();
            } else if (v[i] != '"' && v[i] != ' ') {
                token += v[i];
            }
        }
    }
    return false;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodeQuotedPrintable(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // An '=' not followed by two hex digits is kept literally.
        if (v[i] == '=' && i + 2 < v.size() && HexValue(v[i + 1]) >= 0 && HexValue(v[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(v[i + 1]) * 16 + HexValue(v[i + 2]));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// The value's text components (split at unescaped ';'), unescaped.
std::vector<ImportText> Components(const Property& p, bool v21) {
    std::string raw = p.value;
    std::string encoding = Upper(Param(p, "ENCODING"));
    bool qp = encoding == "QUOTED-PRINTABLE";
    bool b64 = encoding == "B" || encoding == "BASE64";
    // A bare 2.1 QUOTED-PRINTABLE type also switches the decoding on; bare values are stored
    // upper-cased, so the comparison holds in any case.
    for (auto& kv : p.params)
        if (kv.first.empty() && kv.second == "QUOTED-PRINTABLE") qp = true;
    // Transfer decoding comes before splitting, so escapes and ';' are looked for in the decoded
    // bytes.
    if (qp) raw = DecodeQuotedPrintable(raw);
    if (b64) raw = DecodeBase64(raw);
    std::string charset = Param(p, "CHARSET");
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\\' && i + 1 < raw.size() && !v21) {
            char n = raw[++i];
            part += (n == 'n' || n == 'N') ? '\n' : n;
        } else if (c == '\\' && i + 1 < raw.size() && raw[i + 1] == ';') {
            part += ';';
            ++i;
        } else if (c == ';') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is always added, so there is at least one component, even for an empty value.
    parts.push_back(part);
    std::vector<ImportText> out;
    for (auto& s : parts)
        out.push_back(CharsetToText(reinterpret_cast<const unsigned char*>(s.data()), s.size(), charset));
    return out;
}

// Components are joined again with ';', so escaped and splitting semicolons both come back as ';'.
ImportText WholeValue(const Property& p, bool v21) {
    std::vector<ImportText> parts = Components(p, v21);
    ImportText out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ';';
        out += parts[i];
    }
    return out;
}

// "tel:+1-555-0100;ext=12" -> "+1-555-0100".
ImportText TelValue(const ImportText& v) {
    // Without a "tel:" prefix the trimmed value is kept whole; with it, any parameters after the
    // first ';' are dropped.
    ImportText t = TrimText(v);
    if (t.size() >= 4 && SameAsciiNoCase(t.substr(0, 4), "tel:")) {
        t = t.substr(4);
        size_t semi = t.find(';');
        if (semi != ImportText::npos) t = t.substr(0, semi);
    }
    return t;
}

struct Card {
    std::string version;
    std::vector<Property> props;
};

ImportContact MakeContact(const Card& card) {
    // A card with no VERSION is read as 2.1.
    bool v21 = card.version.empty() || card.version == "2.1";
    ImportContact c;
    ImportText fn, nName, org;
    std::map<std::string, ImportText> labels;  // group -> X-ABLabel
    // Labels are collected in a first pass so an X-ABLabel that comes after its TEL still applies;
    // a later label of the same group replaces an earlier one.
    for (const Property& p : card.props)
        if (p.name == "X-ABLABEL" && !p.group.empty()) labels[p.group] = WholeValue(p, v21);
    for (const Property& p : card.props) {
        // FN, N and ORG are each taken from the first property that yields non-empty text; later
        // ones are ignored.
        if (p.name == "FN" && fn.empty()) {
            fn = TrimText(WholeValue(p, v21));
        } else if (p.name == "N" && nName.empty()) {
            std::vector<ImportText> n = Components(p, v21);
            // N is family;given;middle;...; resize pads missing components with empty text and
            // drops the rest. Example: "Lee;Ann" gives given "Ann", family "Lee", and so "Ann
            // Lee".
            n.resize(3);
            nName = JoinPersonName(n[1], n[2], n[0]);
        } else if (p.name == "ORG" && org.empty()) {
            // Only the first ORG component, the organization name, is kept.
            org = TrimText(Components(p, v21)[0]);
        } else if (p.name == "TEL") {
            // A TEL is a fax by its FAX type or by its group's label; any other TEL, and any fax
            // with an empty number, is not kept.
            bool fax = HasType(p, "FAX");
            if (!fax && !p.group.empty()) {
                auto it = labels.find(p.group);
                if (it != labels.end()) fax = NamesFax(it->second);
            }
            if (fax) {
                ImportText number = TelValue(WholeValue(p, v21));
                if (!number.empty()) c.faxNumbers.push_back(number);
            }
        }
    }
    // The name is FN, else the joined N, else the organization; company is always the
    // organization.
    c.name = !fn.empty() ? fn : !nName.empty() ? nName : org;
    c.company = org;
    return c;
}

}  // namespace

std::vector<ImportContact> ReadVCardContacts(const unsigned char* data, size_t size) {
    std::vector<ImportContact> contacts;
    // UTF-16 files are turned into UTF-8 first; others are read in place.
    std::string converted;
    const char* bytes = reinterpret_cast<const char*>(data);
    // UTF-16 files with a byte order mark become UTF-8 so LineReader can work on bytes; converted
    // stays in scope while the reader uses it.
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        converted = ImportBytesAsUtf8(data, size);
        bytes = converted.data();
        size = converted.size();
    } else if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        bytes += 3;
        size -= 3;
    }
    LineReader reader(bytes, size);
    bool inCard = false;
    Card card;
    std::string line;
    Property p;
    while (reader.Next(&line)) {
        // The property is reset each line because ParseProperty appends to its parameters.
        p = Property();
        if (!ParseProperty(line, &p)) continue;
        bool begin = p.name == "BEGIN", end = p.name == "END";
        if (begin || end || p.name == "VERSION") {
            // BEGIN, END and VERSION values compare upper-cased with trailing blanks and tabs
            // removed.
            std::string value = Upper(p.value);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
            // BEGIN:VCARD starts a fresh card, throwing away any card still open without its END.
            if (begin && value == "VCARD") {
                inCard = true;
                card = Card();
            } else if (inCard && end && value == "VCARD") {
                contacts.push_back(MakeContact(card));
                inCard = false;
            } else if (inCard && p.name == "VERSION") {
                card.version = value;
            }
            continue;
        }
        // Properties outside a card, and those IsWanted rejects, are dropped.
        if (inCard && IsWanted(p.name)) card.props.push_back(std::move(p));
    }
    if (inCard) contacts.push_back(MakeContact(card));  // a last card without its END
    return contacts;
}
