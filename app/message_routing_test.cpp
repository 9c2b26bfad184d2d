// Error reports of the file operations reach the user in the "Error" box.
#include <gtest/gtest.h>

#include "boot/error_report.h"
#include "app/message_routing.h"
#include "menus_dialogs/dialog_test_support.h"
#include "menus_dialogs/message_box.h"

namespace {

using MessageRoutingTest = DialogFixture;

TEST_F(MessageRoutingTest, AReportedErrorIsShownInTheErrorBoxUntilOk) {
    ResetErrorReports();
    RouteErrorReportsToMessageBoxes();
    bool shown = false;
    con.Then([&] {
        // "Cannot open description file" is 28 wide: the box is 32 by 7.
        const int left = (80 - 32) / 2, top = (25 - 7) / 2;
        EXPECT_EQ(con.Row(top, left + 13, left + 17), "Error");
        EXPECT_EQ(con.Row(top + 2, left + 2, left + 29), "Cannot open description file");
        EXPECT_EQ(con.Row(top + 4, left + 12, left + 19), kOkButton);
        shown = true;
        con.Key(KEY_ENTER);
    });
    ReportError("Cannot open description file");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ReportedErrors().empty());
    ResetErrorReports();
}

}  // namespace
