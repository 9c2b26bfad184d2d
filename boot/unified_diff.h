// A unified diff of two texts, line by line, with three lines of context.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitLines(std::string_view text);

// "--- FROM\n+++ TO\n@@ -a,b +c,d @@\n..." ; empty when the lines are the same.
std::string UnifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        std::string_view fromLabel, std::string_view toLabel);
