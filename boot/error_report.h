// The one place every error the user must see goes through. The message boxes install a
// sink that shows the "Error" box; until one is installed (and in tests) the texts are kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

using ErrorSink = std::function<void(const std::string& text)>;

void ReportError(const std::string& text);
// An empty sink goes back to keeping the texts.
void SetErrorSink(ErrorSink sink);
// The texts reported while no sink was installed, oldest first.
const std::vector<std::string>& ReportedErrors();
void ResetErrorReports();  // forgets the kept texts and the sink
