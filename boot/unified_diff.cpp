#include "boot/unified_diff.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t kContext = 3;
// Beyond this many line pairs the texts are shown as one replacement, so a huge file
// cannot take the memory of the table.
constexpr std::size_t kMostPairs = 4'000'000;

enum class Op { Same, Remove, Add };
struct Step {
    Op op;
    std::size_t from, to;  // line indexes in the two texts
};

// The longest common subsequence, as a script of steps.
std::vector<Step> Script(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<Step> steps;
    if (n * m > kMostPairs) {
        for (std::size_t i = 0; i < n; ++i) steps.push_back({Op::Remove, i, 0});
        for (std::size_t j = 0; j < m; ++j) steps.push_back({Op::Add, n, j});
        return steps;
    }
    std::vector<std::uint32_t> length((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return length[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            steps.push_back({Op::Same, i++, j++});
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            steps.push_back({Op::Remove, i++, j});  // removed lines come before added ones
        } else {
            steps.push_back({Op::Add, i, j++});
        }
    }
    return steps;
}

std::string Range(std::size_t start, std::size_t count) {
    // An empty range names the line before it, as diff does.
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string UnifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        std::string_view fromLabel, std::string_view toLabel) {
    const std::vector<Step> steps = Script(from, to);
    std::string out;
    std::size_t k = 0;
    while (k < steps.size()) {
        // The next change, and the hunk around it until a run of more than twice the
        // context lines is the same.
        while (k < steps.size() && steps[k].op == Op::Same) ++k;
        if (k == steps.size()) break;
        std::size_t begin = k >= kContext ? k - kContext : 0;
        std::size_t end = k;
        while (end < steps.size()) {
            if (steps[end].op != Op::Same) {
                ++end;
                continue;
            }
            std::size_t same = end;
            while (same < steps.size() && steps[same].op == Op::Same) ++same;
            if (same == steps.size() || same - end > 2 * kContext) {
                end = std::min(same, end + kContext);
                break;
            }
            end = same;
        }
        if (out.empty()) out = "--- " + std::string(fromLabel) + "\n+++ " + std::string(toLabel) + "\n";
        std::size_t fromCount = 0, toCount = 0;
        for (std::size_t s = begin; s < end; ++s) {
            if (steps[s].op != Op::Add) ++fromCount;
            if (steps[s].op != Op::Remove) ++toCount;
        }
        out += "@@ -" + Range(steps[begin].from, fromCount) + " +" + Range(steps[begin].to, toCount) + " @@\n";
        for (std::size_t s = begin; s < end; ++s) {
            const Step& step = steps[s];
            if (step.op == Op::Same) out += " " + from[step.from] + "\n";
            if (step.op == Op::Remove) out += "-" + from[step.from] + "\n";
            if (step.op == Op::Add) out += "+" + to[step.to] + "\n";
        }
        k = end;
    }
    return out;
}
