// The preview of dialog 1080: the page at 75 units per inch, drawn off the
// screen and shrunk into the picture frame 1089.
#include <windows.h>

#include <string.h>

#include "cover/win/cover_sheet.h"
#include "faxui.h"
#include "job/fax_context.h"
#include "job/win/module.h"
#include "job/win/registry.h"
#include "platform/sysio.h"
#include "resource_ids.h"

namespace {

// Registry key read for the face that "MS Shell Dlg" maps to.
const wchar_t kFontSubstitutes[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
// At most 122 bytes are read into face, which has 62 units, so its last unit stays a terminator.
const DWORD kFaceBytes = 122;
const int kLabelCap = 32;

// user points at an HDC, and the width is measured in the font currently selected into that DC.
bool MeasureWithDc(void* user, const FaxWChar* text, size_t n, int* width) {
    SIZE size;
    if (!GetTextExtentPoint32W(*static_cast<HDC*>(user), text, static_cast<int>(n), &size)) return false;
    *width = size.cx;
    return true;
}

struct FamilySearch {
    const wchar_t* face;
    LOGFONTW* font;
    bool found;
};

// Enumeration always continues, so when several entries match, the last one is the one kept.
int CALLBACK KeepFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM user) {
    FamilySearch* search = reinterpret_cast<FamilySearch*>(user);
    if (wcscmp(font->lfFaceName, search->face) == 0) {
        *search->font = *font;
        search->found = true;
    }
    return 1;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The buffer has one more unit than maxChars for the terminator. A zero or failed read gives an
// empty string.
CoverString ControlText(HWND dialog, int id, int maxChars) {
    CoverString text(static_cast<size_t>(maxChars) + 1, L'\0');
    int n = GetDlgItemTextW(dialog, id, &text[0], maxChars + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// Labels longer than 31 units are truncated by LoadStringW.
CoverString Label(HINSTANCE module, int id) {
    wchar_t text[kLabelCap] = {};
    LoadStringW(module, id, text, kLabelCap);
    return text;
}

// The paper chosen in the dialog's list: 1 for any selection but the first.
int SelectedPaper(HWND dialog) {
    // No selection (CB_ERR, -1) also gives A4.
    LRESULT selection = SendDlgItemMessageW(dialog, IDC_COVER_PAPER, CB_GETCURSEL, 0, 0);
    return selection > 0 ? kPaperLetter : kPaperA4;
}

FaxContext* DialogContext(HWND dialog) {
    return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

}  // namespace

TextMeasurer DcMeasurer(HDC* dc) { return TextMeasurer{dc, MeasureWithDc}; }

// Returns 0 when no screen DC is available or no family has exactly this face name.
int FindFontFamily(const wchar_t* faceName, LOGFONTW* font) {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    FamilySearch search = {faceName, font, false};
    EnumFontFamiliesW(screen, nullptr, KeepFamily, reinterpret_cast<LPARAM>(&search));
    ReleaseDC(nullptr, screen);
    return search.found ? 1 : 0;
}

// The face comes from the substitute of "MS Shell Dlg", falls back to Arial when that value is
// empty or unread, and falls back to the Arial family when the face is not installed.
int ChooseCoverFont(int tenthsOfPoint, double scale, int unitsPerInch, LOGFONTW* font) {
    wchar_t face[kFaceBytes / sizeof(wchar_t) + 1] = {};
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontSubstitutes, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        ReadRegText(key, L"MS Shell Dlg", kRegString, face, sizeof face / sizeof face[0], kFaceBytes);
        RegCloseKey(key);
    }
    if (face[0] == L'\0') lstrcpyW(face, L"Arial");
    LOGFONTW found;
    if (!FindFontFamily(face, &found) && !FindFontFamily(L"Arial", &found)) return 0;
    // A negative height asks for the character height. Example: 120 tenths gives 12 pt, MulDiv(12,
    // 75, 72) rounds 12.5 to 13, and a scale of 1.0 gives -13, which matches kCoverFontHeight.
    found.lfHeight = -static_cast<LONG>(MulDiv(tenthsOfPoint / 10, unitsPerInch, 72) * scale);
    found.lfWidth = 0;
    found.lfEscapement = 0;
    found.lfOrientation = 0;
    found.lfWeight = FW_NORMAL;
    found.lfItalic = FALSE;
    *font = found;
    return 1;
}

int DrawPageBackground(HDC dc, const RECT* page, int paper) {
    // The button face is filled first, so any part of the rectangle the picture does not cover
    // shows it, even when the bitmap fails to load.
    FillRect(dc, page, GetSysColorBrush(COLOR_BTNFACE));
    HINSTANCE module = ModuleInstance();
    const bool letter = paper == kPaperLetter;
    HBITMAP picture = LoadBitmapW(module, MAKEINTRESOURCEW(letter ? IDB_COVER_LETTER : IDB_COVER_A4));
    if (!picture) return 0;
    BITMAP shape = {};
    GetObjectW(picture, sizeof shape, &shape);
    BITMAP other = {};
    // The other paper's bitmap is loaded only for its size, which serves as the divisor g when the
    // picture overflows. The constants are used when it is unavailable.
    HBITMAP reference = LoadBitmapW(module, MAKEINTRESOURCEW(letter ? IDB_COVER_A4 : IDB_COVER_LETTER));
    bool haveReference = reference && GetObjectW(reference, sizeof other, &other) != 0;
    if (reference) DeleteObject(reference);

    const LONG bw = shape.bmWidth, bh = shape.bmHeight;
    const LONG W = page->right - page->left, H = page->bottom - page->top;
    LONG w, h;
    // A4 fits the height first. Example: for a 100 x 140 bitmap and H = 856, w = 611 and h = 856,
    // which fits within W = 620.
    if (!letter) {
        w = H * bw / bh;
        h = H;
        if (w > labs(W)) {
            const LONG g = haveReference ? other.bmWidth : 116;
            h = W * bw * H / (g * w);
            w = W * bw / g;
        }
    } else {
        w = W;
        h = W * bh / bw;
        if (h > labs(H)) {
            const LONG g = haveReference ? other.bmHeight : 158;
            w = H * bh * W / (g * h);
            h = H * bh / g;
        }
    }
    int drawn = 0;
    HDC source = CreateCompatibleDC(dc);
    if (source) {
        HGDIOBJ old = SelectObject(source, picture);
        SetStretchBltMode(dc, COLORONCOLOR);
        // The stretch also counts as success or failure for the return value. COLORONCOLOR drops
        // removed pixel rows instead of blending them.
        drawn = StretchBlt(dc, page->left, page->top, w, h, source, 0, 0, bw - 1, bh - 1, SRCCOPY) ? 1 : 0;
        SelectObject(source, old);
        DeleteDC(source);
    }
    DeleteObject(picture);
    return drawn;
}

// Rebuilds the whole CoverPage from the dialog's controls and the context at each call. Lines are
// measured in the font already selected into dc, so the caller must select the drawing font first.
// The custom text is read only when recipients are shown and custom is chosen, and names are
// joined only when they are shown and custom is not chosen.
int LayoutPreviewTexts(HINSTANCE module, HWND dialog, HDC dc, FaxContext* ctx, std::vector<PlacedText>* out) {
    CoverPage page;
    page.paper = SelectedPaper(dialog);
    page.pageHeight = CoverPageHeight(page.paper);
    page.labelFrom = Label(module, IDS_LABEL_FROM);
    page.labelTo = Label(module, IDS_LABEL_TO);
    page.labelNote = Label(module, IDS_LABEL_NOTE);
    page.labelTel = Label(module, IDS_LABEL_TEL);
    page.labelFax = Label(module, IDS_LABEL_FAX);
    page.showSender = Checked(dialog, IDC_COVER_SHOW_SENDER);
    page.senderName = ctx->senderName;
    page.senderCompany = ctx->senderCompany;
    page.senderEmail = ctx->senderEmail;
    page.senderTel = ctx->senderTel;
    page.senderFax = ctx->senderFax;
    page.showRecipients = Checked(dialog, IDC_COVER_SHOW_RECIPIENTS);
    page.customRecipients = Checked(dialog, IDC_COVER_CUSTOM_RECIPIENTS);
    if (page.showRecipients && page.customRecipients)
        page.customText = ControlText(dialog, IDC_COVER_CUSTOM_TEXT, kCoverRecipientTextChars);
    else if (page.showRecipients)
        page.recipients = JoinRecipientNames(ctx->recipients, ctx->recipientCount, SystemIO());
    page.note = ControlText(dialog, IDC_COVER_NOTE, kCoverNoteChars);
    // The measurer holds the address of the parameter dc, which is valid only during this call.
    LayoutCoverPage(page, DcMeasurer(&dc), out);
    return 1;
}

int DrawCoverTexts(HINSTANCE module, HWND frame, HDC dc, const RECT* page, FaxContext* ctx) {
    LOGFONTW chosen;
    // 12 pt at scale 1.0 and 75 units per inch matches the page units that the layout constants
    // assume.
    if (!ChooseCoverFont(kCoverFontTenths, 1.0, kCoverDpi, &chosen)) return 0;
    HFONT font = CreateFontIndirectW(&chosen);
    if (!font) return 0;
    HGDIOBJ old = SelectObject(dc, font);
    // TA_NOUPDATECP makes each TextOutW use its own coordinates.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    std::vector<PlacedText> placed;
    // The frame's parent is the dialog whose controls are read.
    LayoutPreviewTexts(module, GetParent(frame), dc, ctx, &placed);
    for (const PlacedText& t : placed)
        TextOutW(dc, page->left + t.x, page->top + t.y, t.text.c_str(), static_cast<int>(t.text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
    return 1;
}

// Replaces the preview control's procedure. The base procedure saved by the dialog's init handles
// every message but WM_PAINT, and DefWindowProcW is used when no context or base is found.
extern "C" LRESULT CALLBACK uiCoverDrawProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dialog = GetParent(window);
    FaxContext* ctx = dialog ? DialogContext(dialog) : nullptr;
    WNDPROC base = ctx ? reinterpret_cast<WNDPROC>(ctx->previewDefaultProc) : nullptr;
    if (!base) return DefWindowProcW(window, message, wParam, lParam);
    if (message != WM_PAINT) return CallWindowProcW(base, window, message, wParam, lParam);

    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const int paper = SelectedPaper(dialog);
    // Each paint also records the selected paper in the cover texts.
    if (ctx->coverText) ctx->coverText->paperSize = static_cast<uint8_t>(paper);
    RECT client;
    GetClientRect(window, &client);
    const RECT page = {0, 0, CoverPageWidth(paper), CoverPageHeight(paper)};
    const int frameWidth = client.right - client.left, frameHeight = client.bottom - client.top;

    bool ok = false;
    // Each object is created only if the previous one was, so a non-null frameBitmap means all
    // four exist.
    HDC pageDc = CreateCompatibleDC(dc);
    HBITMAP pageBitmap = pageDc ? CreateCompatibleBitmap(dc, page.right, page.bottom) : nullptr;
    HDC frameDc = pageBitmap ? CreateCompatibleDC(dc) : nullptr;
    HBITMAP frameBitmap = frameDc ? CreateCompatibleBitmap(dc, frameWidth, frameHeight) : nullptr;
    if (frameBitmap) {
        HGDIOBJ oldPage = SelectObject(pageDc, pageBitmap);
        HGDIOBJ oldFrame = SelectObject(frameDc, frameBitmap);
        DrawPageBackground(pageDc, &page, paper);  // without the picture: the bare page
        if (DrawCoverTexts(ModuleInstance(), window, pageDc, &page, ctx)) {
            // Shrinking with HALFTONE calls for resetting the brush origin right after the mode is
            // set.
            SetStretchBltMode(frameDc, HALFTONE);
            SetBrushOrgEx(frameDc, 0, 0, nullptr);
            // The full page is shrunk into the frame-sized bitmap and then copied to the window in
            // one step.
            ok = StretchBlt(frameDc, 0, 0, frameWidth, frameHeight, pageDc, 0, 0, page.right, page.bottom,
                            SRCCOPY) &&
                 BitBlt(dc, client.left, client.top, frameWidth, frameHeight, frameDc, 0, 0, SRCCOPY);
        }
        SelectObject(frameDc, oldFrame);
        SelectObject(pageDc, oldPage);
    }
    // Released only after both bitmaps have been selected out of their DCs.
    if (frameBitmap) DeleteObject(frameBitmap);
    if (frameDc) DeleteDC(frameDc);
    if (pageBitmap) DeleteObject(pageBitmap);
    if (pageDc) DeleteDC(pageDc);
    EndPaint(window, &paint);
    // The base procedure gets WM_PAINT only after the whole page has been drawn.
    if (!ok) return 0;
    return CallWindowProcW(base, window, WM_PAINT, wParam, lParam);
}
