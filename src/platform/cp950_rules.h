// The fixed rules of code page 950 that need no table: which bytes lead a
// two-byte code, which may follow, and the user-defined codes, which map
// to the private-use characters U+E000-U+F848 by arithmetic:
//   FA40-FEFE  U+E000-U+E310
//   8E40-A0FE  U+E311-U+EEB7
//   8140-8DFE  U+EEB8-U+F6B0
//   C6A1-C8FE  U+F6B1-U+F848
// counting 157 codes per lead byte (second bytes 0x40-0x7E, then
// 0xA1-0xFE) and 94 for C6A1-C6FE.
#ifndef FAX_CP950_RULES_H
#define FAX_CP950_RULES_H

inline bool IsCp950Lead(unsigned byte) { return byte >= 0x81 && byte <= 0xFE; }

// The position of a second byte among the 157 that may follow a lead
// byte, or -1.
inline int Cp950TrailIndex(unsigned byte) {
    if (byte >= 0x40 && byte <= 0x7E) return static_cast<int>(byte - 0x40);
    if (byte >= 0xA1 && byte <= 0xFE) return static_cast<int>(byte - 0xA1 + 63);
    return -1;
}

// The private-use character of a user-defined code, or 0 when the code is
// not one (trail must be a valid second byte).
inline unsigned Cp950UserDefined(unsigned lead, unsigned trail) {
    const unsigned t = static_cast<unsigned>(Cp950TrailIndex(trail));
    if (lead >= 0xFA) return 0xE000 + (lead - 0xFA) * 157 + t;
    if (lead >= 0x8E && lead <= 0xA0) return 0xE311 + (lead - 0x8E) * 157 + t;
    if (lead <= 0x8D) return 0xEEB8 + (lead - 0x81) * 157 + t;
    if ((lead == 0xC6 && trail >= 0xA1) || lead == 0xC7 || lead == 0xC8)
        return 0xF6B1 + (lead - 0xC6) * 157 + t - 63;
    return 0;
}

// Lead bytes whose codes the table holds.
const unsigned kCp950FirstTableLead = 0xA1;
const unsigned kCp950LastTableLead = 0xF9;

#endif
