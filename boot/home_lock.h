// The home directory's lock: a change of the boot files, of the catalogue or of the
// settings is made by one kv process at a time, whatever else runs beside it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/folder_lock.h"

// Long enough for any number of queued host commands, short enough that a process that
// hangs is noticed.
constexpr std::chrono::milliseconds HOME_LOCK_WAIT{30'000};

// Holds the lock of the home in force while it lives (nested in a host command's own). A
// home that is not there has nothing to lock (the writes into it fail and say so).
class HomeLock {
public:
    HomeLock();
    // Another process held the home for longer than the wait; reported ("Another kv is
    // changing C:\KOLVARAN; nothing was changed"): the caller must change nothing.
    bool Refused() const { return held_->result() == platform::FolderLock::Result::Busy; }

private:
    std::unique_ptr<platform::FolderLock> held_;
};

std::string HomeLockRefusal();
