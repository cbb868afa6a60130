/*
 * Lays out the cover sheet's text without depending on the platform: page sizes in 75-per-inch
 * units, line fitting over a caller's measuring callback, the joined recipient names, the wrapped
 * texts for the driver, and the placed texts of the preview. FitTextToWidth is the core.
 * WrapCoverLines and Placer::Lines both call it in a loop, and each call takes one line off the
 * front of the text until it returns 0. LayoutCoverPage places the sender, recipient and note
 * blocks in that order, and Placer carries the running y from one block to the next.
 */
#include "cover/cover_layout.h"

#include <string.h>

#include "platform/sysio.h"

// Any paper value other than kPaperLetter is treated as A4.
int CoverPageWidth(int paper) {
    // 210 mm and 216 mm at 75 units per inch, truncated.
    return static_cast<int>(paper == kPaperLetter ? 637.7953 : 620.07874);
}

int CoverPageHeight(int paper) {
    // The printable height: 290 mm of A4, 280 mm of 8.5 x 11.
    return static_cast<int>(paper == kPaperLetter ? 826.77167 : 856.2992);
}

int CoverBottomRoom(int paper) { return paper == kPaperLetter ? 90 : 60; }

namespace {

// Cuts the text at i: the line is its first i units, the rest stays. A cut
// at 0 still takes one unit, so that a caller's loop always moves on.
void CutAt(CoverString* text, CoverString* line, size_t i) {
    // The first unit already measured too wide. A leading line feed then gives an empty line and
    // is consumed, and any other unit becomes a one-unit line even though it overflows.
    if (i == 0) {
        if ((*text)[0] == u'\n') {
            line->clear();
        } else {
            line->assign(*text, 0, 1);
        }
        text->erase(0, 1);
        return;
    }
    line->assign(*text, 0, i);
    text->erase(0, i);
}

}  // namespace

int FitTextToWidth(const TextMeasurer& measurer, CoverString* text, CoverString* line, int width,
                   int semicolonMode) {
    const size_t n = text->size();
    // Measures ever longer prefixes (i + 1 units), and the first one wider than width, or a line
    // feed, decides the cut at i. Example: with width 525, if 40 units measure 520 and 41 measure
    // 530, then i is 40 and the line keeps 40 units.
    for (size_t i = 0; i < n; ++i) {
        const bool lineFeed = (*text)[i] == u'\n';
        if (!lineFeed) {
            int measured = 0;
            // On a failed measurement the whole text is copied to line but text is not shortened,
            // so callers must stop on the 0.
            if (!measurer.measure(measurer.user, text->data(), i + 1, &measured)) {
                *line = *text;
                return 0;
            }
            if (measured <= width) continue;
        }
        if (semicolonMode) {
            // Scans back from i - 1 down to 1, so a ';' at index 0 never ends a line. Example: for
            // "Ann; Bob; Carol" overflowing at i = 12, p is 8, the line is "Ann; Bob;", and 10
            // units are erased.
            for (size_t p = i; p-- > 1;) {
                if ((*text)[p] != u';') continue;
                line->assign(*text, 0, p + 1);
                text->erase(0, p + 2 < n ? p + 2 : n);
                return 1;
            }
            CutAt(text, line, i);
        } else if (lineFeed) {
            // The line feed is not part of the line, but it is consumed with it.
            line->assign(*text, 0, i);
            text->erase(0, i + 1);
        } else {
            CutAt(text, line, i);
        }
        return 1;
    }
    // No cut point was found, so the rest is the last line. An empty text leaves line untouched.
    if (n > 0) *line = *text;
    return 0;
}

int IsBlankText(const FaxWChar* text) {
    for (; *text; ++text)
        if (*text != u' ') return 0;
    return 1;
}

CoverString JoinRecipientNames(const RecipientEntry* recipients, int count, SysIO& io) {
    CoverString joined;
    for (int i = 0; i < count; ++i) {
        FaxWChar name[sizeof recipients[i].name] = {};
        const char* bytes = recipients[i].name;
        io.ToWide(bytes, strnlen(bytes, sizeof recipients[i].name), name, sizeof recipients[i].name);
        const CoverString next(name);
        // The size is checked before the "; " is added. Example: joined holds 1590 units and a
        // 14-unit name gives 1604 > 1603, so joining stops there.
        if (next.size() + joined.size() > kCoverJoinLimit + 3u) break;
        joined += next;
        joined += FaxWChar(';');
        joined += FaxWChar(' ');
    }
    return joined;
}

CoverString WrapCoverLines(const TextMeasurer& measurer, CoverString text, int semicolonMode) {
    const int limit = semicolonMode ? kCoverRecipientLines : kCoverNoteLines;
    CoverString out, line;
    int lines = 0;
    while (!text.empty()) {
        line.clear();
        // A 0 means line holds the final rest of the text, which gets no LF after it.
        if (!FitTextToWidth(measurer, &text, &line, kCoverLineWidth, semicolonMode)) {
            out += line;
            break;
        }
        out += line;
        out += u'\n';
        if (++lines >= limit) break;
    }
    return out;
}

namespace {

struct Placer {
    const CoverPage& page;
    const TextMeasurer& measurer;
    std::vector<PlacedText>* out;
    int y = kCoverTop;

    void Put(int at, const CoverString& text) { out->push_back(PlacedText{kCoverLeft, at, text}); }
    // Example on A4: a line at y = 800 needs 800 + 60 = 860 > 856, so no further line follows it.
    bool NoRoomBelow(int at) const { return page.pageHeight < at + CoverBottomRoom(page.paper); }

    // Draws text as lines from the current y; y ends on the last line.
    void Lines(CoverString text, int semicolonMode, int limit, bool pageRule) {
        CoverString line;
        int drawn = 0;
        for (;;) {
            const int cut = FitTextToWidth(measurer, &text, &line, kCoverLineWidth, semicolonMode);
            // The last piece (cut 0) is drawn as well.
            Put(y, line);
            if (!cut) return;
            ++drawn;
            if (limit > 0 && drawn >= limit) return;
            // The page rule is checked after drawing and before y advances, so y stays on the last
            // drawn line.
            if (pageRule && NoRoomBelow(y)) return;
            y += kCoverLineStep;
            if (text.empty()) return;
        }
    }
};

}  // namespace

void LayoutCoverPage(const CoverPage& page, const TextMeasurer& measurer, std::vector<PlacedText>* out) {
    out->clear();
    Placer p{page, measurer, out};
    if (page.showSender) {
        p.Put(kCoverTop, page.labelFrom);
        const CoverString tel = page.labelTel + page.senderTel;
        const CoverString fax = page.labelFax + page.senderFax;
        // field decides whether a row appears and text is what is drawn. Tel and fax are drawn
        // behind their labels, so a label never shows alone.
        const struct {
            const CoverString& field;
            const CoverString& text;
        } rows[] = {
            {page.senderName, page.senderName}, {page.senderCompany, page.senderCompany},
            {page.senderEmail, page.senderEmail}, {page.senderTel, tel}, {page.senderFax, fax},
        };
        for (const auto& row : rows) {
            if (row.field.empty()) continue;
            // Advancing before each row puts the first row one step below the "From" label.
            p.y += kCoverLineStep;
            p.Lines(row.text, 0, 0, false);
        }
        p.y += kCoverBlockGap;
    }
    if (page.showRecipients) {
        p.Put(p.y, page.labelTo);
        p.y += kCoverLineStep;
        if (page.customRecipients)
            p.Lines(page.customText, 0, 0, false);
        else
            p.Lines(page.recipients, 1, kCoverRecipientLines, true);
        p.y += kCoverBlockGap;
        // When the gap leaves no room on the page, the note block is left out.
        if (p.NoRoomBelow(p.y)) return;
    }
    // A note of only blanks puts no label on the page.
    if (page.note.empty() || IsBlankText(page.note.c_str())) return;
    p.Put(p.y, page.labelNote);
    p.y += kCoverLineStep;
    p.Lines(page.note, 0, kCoverNoteLines, true);
}
