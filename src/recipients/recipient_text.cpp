/*
 * Builds the "name <number>" line of a recipient into a fixed buffer through a small writer. The
 * writer drops every unit once only the terminator's slot is left, so a long name or number is cut
 * and the line stays terminated.
 */
#include "recipients/recipient_text.h"

namespace {
struct Writer {
    FaxWChar* out;
    size_t cap;
    size_t at = 0;
    void Put(FaxWChar c) {
        // The last slot of cap is kept for the terminator. Once at reaches cap - 1, each further
        // unit is dropped.
        if (at + 1 < cap) out[at++] = c;
    }
    void Put(const FaxWChar* text) {
        for (; *text; ++text) Put(*text);
    }
};
}  // namespace

void FormatRecipientLine(const FaxWChar* name, const FaxWChar* number, bool speedDial, FaxWChar* out,
                         size_t cap) {
    // With cap 0 there is no slot even for a terminator, so out is not touched.
    if (cap == 0) return;
    Writer w{out, cap};
    w.Put(name);
    w.Put(FaxWChar(' '));
    w.Put(FaxWChar('<'));
    if (speedDial) w.Put(FaxWChar('\''));
    w.Put(number);
    if (speedDial) w.Put(FaxWChar('\''));
    w.Put(FaxWChar('>'));
    out[w.at] = 0;
}
