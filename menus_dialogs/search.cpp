#include "menus_dialogs/search.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "controls/editbox.h"
#include "controls/editbox_undo.h"
#include "controls/textbox.h"
#include "core/command_ids.h"
#include "core/messages.h"
#include "menus_dialogs/message_box.h"

SearchState searchState;

void ResetSearchState() { searchState = SearchState{}; }

namespace {

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

std::string TemplateText(DialogTemplate* dialogTemplate, int command) {
    const char* text = ReadTemplateText(dialogTemplate, command, EDITBOX);
    std::string result = text != nullptr ? text : "";
    // A field holds one line.
    if (const std::size_t end = result.find('\n'); end != std::string::npos) result.resize(end);
    return result;
}

void DropBlock(Window* editor) {
    if (!BlockExists(editor)) return;
    ClearBlockFields(editor);
    SendMessage(editor, PAINT, 0, 0);
}

// A line end in the text matches a space of the search text, so that a phrase is found
// across the end of a line.
bool Matches(char pattern, char text) {
    if (text == '\n') text = ' ';
    if (searchState.matchCase) return pattern == text;
    return std::tolower(static_cast<unsigned char>(pattern)) ==
           std::tolower(static_cast<unsigned char>(text));
}

// The first occurrence at or after `from`; -1 when the text ends first.
int FindFrom(std::string_view text, std::string_view pattern, int from) {
    for (std::size_t at = static_cast<std::size_t>(from); at + pattern.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < pattern.size() && Matches(pattern[k], text[at + k])) ++k;
        if (k == pattern.size()) return static_cast<int>(at);
    }
    return -1;
}

std::string_view EditorText(const Window* editor) {
    if (!HasTextBlock(editor)) return {};
    return std::string_view(editor->textBuffer.data(), static_cast<std::size_t>(TextLength(editor)));
}

// Puts the cursor on the text position and scrolls so that it shows.
void PlaceCursorAt(Window* editor, int position) {
    const int line = LineAtPosition(editor, position);
    editor->cursorLine = I16(line);
    editor->cursorColumn = I16(position - LineStart(editor, line));
    editor->cursorRow = I16(editor->cursorLine - editor->topLine);
    const int clientColumn = editor->cursorColumn - editor->leftColumn;
    if (clientColumn > ClientWidth(editor) - 1 || clientColumn < 0) {
        editor->leftColumn = editor->cursorColumn;
    }
    if (editor->cursorRow > ClientHeight(editor) - 1 || editor->cursorRow < 0) {
        editor->topLine = editor->cursorLine;
        editor->cursorRow = 0;
    }
}

// The occurrence becomes the marked block with the cursor on its start.
void MarkOccurrence(Window* editor, int at, int length) {
    const int startLine = LineAtPosition(editor, at);
    const int after = at + length;
    const int endLine = std::max(startLine, LineAtPosition(editor, after));
    editor->blockStartLine = I16(startLine);
    editor->blockStartColumn = I16(at - LineStart(editor, startLine));
    editor->blockEndLine = I16(endLine);
    editor->blockEndColumn = I16(after - LineStart(editor, endLine));
    PlaceCursorAt(editor, at);
    SendMessage(editor, PAINT, 0, 0);
    SendCursor(editor);
}

// The text with the occurrences at `hits` (each `length` long) replaced.
std::string Replaced(std::string_view text, const std::vector<int>& hits, std::size_t count,
                     int length, std::string_view replacement) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(hits[i]);
        result.append(text.substr(copied, at - copied));
        result.append(replacement);
        copied = at + static_cast<std::size_t>(length);
    }
    result.append(text.substr(copied));
    return result;
}

// Within the editor's own limit too: a longer text would be saved into a file that no
// editor could open again.
bool TextFits(const Window* editor, const std::string& text) {
    const std::size_t limit = std::min<std::size_t>(kMaxTextLength, editor->textLimit);
    return text.size() <= limit && TextFitsIndex(text);
}

// Replaces the first occurrences in `hits`, as many as the text can take: a text too long for
// the editor stops the replacing where it would overflow. The number replaced.
std::size_t ReplaceOccurrences(Window* editor, const std::vector<int>& hits, int length,
                               std::string_view replacement) {
    EditorChange change(editor);
    const std::string_view text = EditorText(editor);
    std::size_t count = hits.size();
    std::string result = Replaced(text, hits, count, length, replacement);
    if (!TextFits(editor, result)) {
        // The largest number of replacements that still fits.
        std::size_t fits = 0;
        std::size_t tooMany = count;
        while (tooMany - fits > 1) {
            const std::size_t middle = fits + (tooMany - fits) / 2;
            if (TextFits(editor, Replaced(text, hits, middle, length, replacement))) {
                fits = middle;
            } else {
                tooMany = middle;
            }
        }
        count = fits;
        if (count == 0) return 0;
        result = Replaced(text, hits, count, length, replacement);
    }
    const std::size_t size = result.size();
    if (size > editor->textCapacity) editor->textCapacity = static_cast<std::uint16_t>(size);
    // Zero after the text, as the editor expects of its block.
    std::vector<char> block(std::max<std::size_t>(editor->textCapacity + 2u, size + 2), '\0');
    std::copy(result.begin(), result.end(), block.begin());
    editor->textBuffer = std::move(block);
    editor->textModified = 1;
    BuildLineIndex(editor);
    return count;
}

}  // namespace

void SearchReplace(Window* editor, const SearchTemplates& templates, bool replacing, bool next) {
    if (editor == nullptr) return;
    DialogTemplate* source = replacing ? templates.replaceText : templates.searchText;
    const std::string pattern = TemplateText(source, ID_SEARCHFOR);
    const std::string replacement = replacing ? TemplateText(templates.replaceText, ID_REPLACEWITH) : "";
    const bool replaceAll = replacing && IsCheckBoxTicked(templates.replaceText, ID_REPLACEALL);
    const int length = static_cast<int>(pattern.size());

    DropBlock(editor);
    if (pattern.empty()) return;
    const std::string_view text = EditorText(editor);
    int position = CursorPosition(editor);
    const bool atEnd = position >= static_cast<int>(text.size());
    if (!atEnd && next) ++position;
    const int first = atEnd ? -1 : FindFrom(text, pattern, position);
    if (first < 0) {
        InformationMessage("Search/Replace Text", "No match found");
        return;
    }

    if (!replaceAll) {
        MarkOccurrence(editor, first, length);
        if (!replacing) return;  // the occurrence stays marked
        if (YesNoQuestion("Replace the text?")) ReplaceOccurrences(editor, {first}, length, replacement);
        ClearBlockFields(editor);
        SendMessage(editor, PAINT, 0, 0);
        SendCursor(editor);
        return;
    }

    // Every occurrence from the first on, each search going on after the text put in for the
    // one before (in the text as it was: after the occurrence), so that a replacement holding
    // the search text is never found again and the command always ends.
    std::vector<int> hits;
    for (int at = first; at >= 0; at = FindFrom(text, pattern, at + length)) hits.push_back(at);
    const std::size_t replaced = ReplaceOccurrences(editor, hits, length, replacement);
    if (replaced > 0) {
        // The cursor stays on the last text put in.
        const int last = hits[replaced - 1] + static_cast<int>(replaced - 1) *
                                                  (static_cast<int>(replacement.size()) - length);
        PlaceCursorAt(editor, last);
    }
    SendMessage(editor, PAINT, 0, 0);
    SendCursor(editor);
}

void SearchCommand(Window* editor, const SearchTemplates& templates) {
    if (editor == nullptr || templates.searchText == nullptr) return;
    if (searchState.matchCase) TickCheckBox(templates.searchText, ID_MATCHCASE);
    if (!RunDialog(editor, templates.searchText, true, nullptr)) return;
    searchState.matchCase = IsCheckBoxTicked(templates.searchText, ID_MATCHCASE) != 0;
    SearchReplace(editor, templates, false, false);
}

void ReplaceCommand(Window* editor, const SearchTemplates& templates) {
    if (editor == nullptr || templates.replaceText == nullptr) return;
    if (searchState.matchCase) TickCheckBox(templates.replaceText, ID_MATCHCASE);
    if (!RunDialog(editor, templates.replaceText, true, nullptr)) return;
    searchState.matchCase = IsCheckBoxTicked(templates.replaceText, ID_MATCHCASE) != 0;
    SearchReplace(editor, templates, true, false);
}

void SearchNextCommand(Window* editor, const SearchTemplates& templates) {
    SearchReplace(editor, templates, false, true);
}
