/*
 * Decides, one character at a time, whether a restricted edit field admits it. IsCharAdmitted
 * first refuses the frame bytes 0x01-0x04 under every filter type, then applies the rule of the
 * given FilterType. FindRefusedChar runs it over a NUL-terminated text and reports the first
 * refusal.
 */
#include "char_filter.h"

const CharRange SingleByteTextRanges[] = {
    {10, 13}, {32, 126}, {144, 152}, {154, 155}, {157, 255}, {0, 0},
};

// Walks the table up to its terminating pair. A pair whose lowest value is 0 always ends the walk,
// so a range starting at 0 can never be listed.
static bool InTable(uint32_t c, const CharRange* table) {
    for (; table->lowest != 0; ++table)
        if (c >= table->lowest && c <= table->highest) return true;
    return false;
}

bool IsCharAdmitted(uint32_t c, uint32_t low, uint32_t high, int type, const CharRange* table) {
    if (c >= 1 && c <= 4) return false;  // the phonebook's frame bytes
    switch (type) {
    case kFilterRange: return c >= low && c <= high;
    case kFilterExcept: return c != low;
    case kFilterExceptTwo: return c != low && c != high;
    case kFilterRangeStar: return (c >= low && c <= high) || c == '*';
    case kFilterDial:
    case kFilterDialToo: return (c >= low && c <= high) || c == '*' || c == '#' || c == ' ';
    // Without a table, every character the frame-byte check let through is admitted.
    case kFilterTable: return table ? InTable(c, table) : true;
    default: return true;
    }
}

ptrdiff_t FindRefusedChar(const FaxWChar* text, uint32_t low, uint32_t high, int type,
                          const CharRange* table) {
    // Each UTF-16 unit is checked on its own, so the two halves of a surrogate pair are tested
    // separately against low, high and the table.
    for (ptrdiff_t i = 0; text[i] != 0; ++i)
        if (!IsCharAdmitted(static_cast<uint16_t>(text[i]), low, high, type, table)) return i;
    return -1;
}
