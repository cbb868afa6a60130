// Admission rules of the restricted edit fields.
#ifndef FAX_CHAR_FILTER_H
#define FAX_CHAR_FILTER_H

#include <stddef.h>
#include <stdint.h>
#include "fax_records.h"

enum FilterType {
    kFilterRange = 0,         // low..high
    kFilterExcept = 1,        // all but low
    kFilterExceptTwo = 2,     // all but low and high
    kFilterRangeStar = 3,     // low..high and '*'
    kFilterDial = 4,          // low..high, '*', '#', blank
    kFilterDialToo = 5,       // as kFilterDial
    kFilterTable = 6,         // within a range table (all without one)
};

// Inclusive ranges; a pair whose lowest value is 0 ends the table.
struct CharRange {
    uint32_t lowest;
    uint32_t highest;
};

// Line breaks, printable ASCII and the single-byte upper codes.
extern const CharRange SingleByteTextRanges[];

bool IsCharAdmitted(uint32_t c, uint32_t low, uint32_t high, int type, const CharRange* table);
// Index of the first refused character of a NUL-terminated text, or -1.
ptrdiff_t FindRefusedChar(const FaxWChar* text, uint32_t low, uint32_t high, int type,
                          const CharRange* table);

#endif
