// The cover sheet on Win32: sender information, the settings dialog's
// preview, and the cover texts handed to the driver.
#ifndef FAX_COVER_SHEET_H
#define FAX_COVER_SHEET_H

#include <windows.h>

#include <vector>

#include "cover/cover_layout.h"

struct FaxContext;

// Sender information (dialog 1078).
int IsSystemVersionAtLeast6();
int IsProtectedModeProcess();

// Cover sheet settings (dialog 1080).
int InvalidatePreview(HWND dialog, int controlId);

// The preview: the page drawn at 75 units per inch.
int ChooseCoverFont(int tenthsOfPoint, double scale, int unitsPerInch, LOGFONTW* font);
int FindFontFamily(const wchar_t* faceName, LOGFONTW* font);
// The page picture of a paper (0 A4, 1 8.5 x 11) over the button face.
int DrawPageBackground(HDC dc, const RECT* page, int paper);
// The texts of the page as the dialog's controls and the context set them.
int DrawCoverTexts(HINSTANCE module, HWND frame, HDC dc, const RECT* page, FaxContext* ctx);
// What DrawCoverTexts draws, as texts with their positions.
int LayoutPreviewTexts(HINSTANCE module, HWND dialog, HDC dc, FaxContext* ctx, std::vector<PlacedText>* out);
// Width of text in the font selected into dc.
TextMeasurer DcMeasurer(HDC* dc);

// Cover texts for the driver.
int WrapCoverText(FaxContext* ctx, CoverString* text, CoverString* wrapped, int semicolonMode);
int FillCoverTexts(FaxCoverText* cover, FaxContext* ctx);

#endif
