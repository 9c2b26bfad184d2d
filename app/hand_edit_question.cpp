/*
 * Asks whether boot files changed by hand should be kept, replaced or left alone, and turns the
 * answer into a decision for the caller. DecideAboutHandEdits looks for such edits and opens the
 * dialog only when there are some. The dialog result alone can't tell Yes from No, since both end
 * it through ID_OK, so QuestionProc records No in a file-wide flag that AskAboutHandEdits reads
 * once the dialog has closed.
 */
#include "app/hand_edit_question.h"

#include <algorithm>
#include <string>

#include "core/command_ids.h"
#include "menus_dialogs/dialog.h"
#include "menus_dialogs/message_box.h"

namespace {

// The No button's own command: Esc and closing the box give Cancel, which changes nothing.
constexpr int kReplaceCommand = 0x7F01;
bool answeredReplace = false;

int QuestionProc(Window* window, int message, MessageParam p1, MessageParam p2) {
    // The first letters of the buttons answer too, as in the other questions.
    if (message == KEYBOARD && (p1 == 'y' || p1 == 'Y')) return SendMessage(window, COMMAND, ID_OK, 0);
    if (message == KEYBOARD && (p1 == 'c' || p1 == 'C')) return SendMessage(window, COMMAND, ID_CANCEL, 0);
    const bool noKey = message == KEYBOARD && (p1 == 'n' || p1 == 'N');
    // The button and the N key share this path: the flag is set first, then ID_OK ends the dialog
    // as Yes would.
    if ((message == COMMAND && p1 == kReplaceCommand && p2 == 0) || noKey) {
        answeredReplace = true;
        return SendMessage(window, COMMAND, ID_OK, 0);
    }
    return DefaultProc(window, message, p1, p2);
}

std::string QuestionText(const HandEdits& edits) {
    if (edits.autoexec && edits.config)
        return "AUTOEXEC.BAT and CONFIG.SYS were changed\nby hand and match no entry.\n\n"
               "Keep them as an entry before\nthey are replaced?";
    // Anything but a set autoexec flag names CONFIG.SYS, so at least one flag must be set on
    // entry.
    return std::string(edits.autoexec ? "AUTOEXEC.BAT" : "CONFIG.SYS") +
           " was changed by hand\nand matches no entry.\n\nKeep it as an entry before\nit is replaced?";
}

}  // namespace

HandEditAnswer AskAboutHandEdits(const HandEdits& edits) {
    const std::string text = QuestionText(edits);  // the template keeps a copy
    const int lines = MessageLineCount(text.c_str());
    const int width = std::max(MessageLineWidth(text.c_str()), 3 * 10);
    // Three 8-wide buttons at steps of 10 span 28 columns; at the minimum width of 30, they start
    // at 1, 11 and 21.
    const int first = (width - 28) / 2;
    const ControlSpec controls[] = {
        {TEXT, text.c_str(), 1, 1, static_cast<std::int16_t>(lines), static_cast<std::int16_t>(width), 0, "0"},
        {BUTTON, kYesButton, static_cast<std::int16_t>(first), static_cast<std::int16_t>(lines + 2), 1, 8, ID_OK,
         "ID_OK"},
        {BUTTON, kNoButton, static_cast<std::int16_t>(first + 10), static_cast<std::int16_t>(lines + 2), 1, 8,
         kReplaceCommand, "ID_OK"},
        {BUTTON, kCancelButton, static_cast<std::int16_t>(first + 20), static_cast<std::int16_t>(lines + 2), 1, 8,
         ID_CANCEL, "ID_CANCEL"},
    };
    DialogTemplate box = BuildTemplate("MsgBox", "Changed by hand", lines + 6, width + 4, controls);
    // A No left from an earlier question would otherwise turn this Yes into Replace.
    answeredReplace = false;
    const int ok = RunDialog(nullptr, &box, true, QuestionProc);
    if (ok == 0) return HandEditAnswer::Cancel;
    return answeredReplace ? HandEditAnswer::Replace : HandEditAnswer::Keep;
}

bool DecideAboutHandEdits(const BootPair& wanted, HandEditDecision& decision) {
    // Reset first, so the caller holds a default decision after Cancel or when nothing was asked.
    decision = HandEditDecision{};
    const HandEdits edits = HandEditsBefore(wanted);
    if (!edits.Any()) return true;
    switch (AskAboutHandEdits(edits)) {
        case HandEditAnswer::Cancel: return false;
        case HandEditAnswer::Keep: decision = {HandEditChoice::Keep, edits}; return true;
        case HandEditAnswer::Replace: decision = {HandEditChoice::Discard, edits}; return true;
    }
    // Reached only by a value outside the enum, which counts as Cancel.
    return false;
}
