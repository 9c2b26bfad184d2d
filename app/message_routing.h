// Where the application's reports and questions are shown.
#pragma once

// Error reports of the file operations (ReportError) appear in the "Error" box.
void RouteErrorReportsToMessageBoxes();
