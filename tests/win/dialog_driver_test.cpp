// The dialog driver itself, on a message box and an ordinary dialog box.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/win/dialog_driver.h"

namespace {

TEST(DialogDriver, AnswersAndRecordsMessageBoxes) {
    DialogDriver driver;
    driver.AnswerNextMessageBox(IDNO);
    EXPECT_EQ(IDNO, MessageBoxW(nullptr, L"您是否要刪除？", L"刪除", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDCANCEL, MessageBoxW(nullptr, L"x", L"y", MB_OKCANCEL));  // unqueued: the safe answer
    ASSERT_EQ(2u, driver.boxes.size());
    EXPECT_EQ(L"刪除", driver.boxes[0].caption);
    EXPECT_EQ(L"您是否要刪除？", driver.boxes[0].text);
    EXPECT_EQ(UINT(MB_ICONQUESTION), driver.boxes[0].icon);
}

}  // namespace
