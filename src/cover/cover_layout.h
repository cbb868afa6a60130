// The cover sheet's text layout: line fitting over a measuring function,
// the placing of the preview's blocks, and the wrapped texts handed to the
// driver. The preview and the driver's texts share the fitting, so that
// their lines break in the same places.
#ifndef FAX_COVER_LAYOUT_H
#define FAX_COVER_LAYOUT_H

#include <stddef.h>

#include <string>
#include <vector>

#include "fax_records.h"

class SysIO;

typedef std::basic_string<FaxWChar> CoverString;

// Measures the width of the first n units of text in the font in use;
// false when measuring failed.
struct TextMeasurer {
    void* user;
    bool (*measure)(void* user, const FaxWChar* text, size_t n, int* width);
};

// Page units: 75 to the inch.
enum {
    kCoverDpi = 75,
    kCoverFontTenths = 120,   // 12 points
    kCoverFontHeight = 13,
    kCoverLeft = 37,
    kCoverTop = 75,
    kCoverLineStep = 15,      // trunc(13 * 1.2)
    kCoverBlockGap = 22,      // trunc(3 * 15 / 2)
    kCoverLineWidth = 525,
    kCoverRecipientLines = 25,
    kCoverNoteLines = 15,
    kCoverNoteChars = 2560,
    kCoverRecipientTextChars = 31,
    kCoverJoinLimit = 1600,
    // Units of a text block for the driver, terminator included.
    kCoverBlockUnits = kCoverTextBlockSize / 2,
};

enum CoverPaper { kPaperA4 = 0, kPaperLetter = 1 };

// Page size of a paper in page units (A4 620 x 856, 8.5 x 11 637 x 826).
int CoverPageWidth(int paper);
int CoverPageHeight(int paper);
// The page rule: after a line drawn at y, drawing goes on only while the
// page has this much room below it (60 A4, 90 8.5 x 11).
int CoverBottomRoom(int paper);

// Takes the next line off text. Returns 1 when the text was cut: line holds
// its first part, text the rest. Returns 0 when the whole text fits (line
// holds all of it) or measuring failed; an empty text leaves line as it
// was. A line feed always ends a line; in semicolon mode a line that is too
// wide ends after its last ';' (the blank after it is dropped). Every cut
// takes at least one unit off the text.
int FitTextToWidth(const TextMeasurer& measurer, CoverString* text, CoverString* line, int width,
                   int semicolonMode);

// 1 when the text is empty or only blanks (U+0020).
int IsBlankText(const FaxWChar* text);

// The recipients' names in list order, each followed by "; "; a name that
// would take the text past kCoverJoinLimit ends the joining.
CoverString JoinRecipientNames(const RecipientEntry* recipients, int count, SysIO& io);

// A text broken into the driver's form: lines joined by LF, an LF after
// each line that was cut, at most 25 lines (semicolon mode) or 15; the
// rest is dropped.
CoverString WrapCoverLines(const TextMeasurer& measurer, CoverString text, int semicolonMode);

// What the preview shows, read from the dialog and the context.
struct CoverPage {
    int paper = kPaperA4;
    int pageHeight = 856;
    bool showSender = false;
    CoverString senderName, senderCompany, senderEmail, senderTel, senderFax;
    bool showRecipients = false;
    bool customRecipients = false;  // the custom text in place of the names
    CoverString customText;
    CoverString recipients;         // joined names
    CoverString note;
    CoverString labelFrom, labelTo, labelNote, labelTel, labelFax;
};

struct PlacedText {
    int x;
    int y;
    CoverString text;
};

// The texts of the page with their top-left corners, in drawing order.
void LayoutCoverPage(const CoverPage& page, const TextMeasurer& measurer, std::vector<PlacedText>* out);

#endif  // FAX_COVER_LAYOUT_H
