// What a write leaves on disk when SIGINT, SIGTERM or SIGHUP ends the program
// part way: the staging folder of a key-frame set, the temporary file of an
// export. While an entry is watched, such a signal first removes it, then
// ends the program as the signal would have (the shell sees the signal's
// usual status, 128 + its number). The handler does only async-signal-safe
// work: unlinkat, getdents64, sigaction, sigprocmask, raise.
//
// The handlers are installed while any entry is watched and the earlier ones
// put back after; a signal that was being ignored stays ignored. Made for one
// thread: the program that watches holds the signals (SignalsHeld) around the
// steps the handler must not cut in two.
#pragma once

#include <signal.h>

#include <string>

namespace keyframes {

class CleanupOnSignal {
public:
    CleanupOnSignal() = default;
    ~CleanupOnSignal() { forget(); }
    CleanupOnSignal(const CleanupOnSignal&) = delete;
    CleanupOnSignal& operator=(const CleanupOnSignal&) = delete;

    // Watches `name` in the open folder `parentFd`: a folder, open as
    // `folderFd`, whose files (not its folders) go with it, or a file when
    // `folderFd` is -1. False when the name is too long or too many entries
    // are watched already. The descriptors stay the caller's; they must stay
    // open while watched.
    bool watch(int parentFd, const std::string& name, int folderFd);
    // Stops watching (removes nothing).
    void forget();

private:
    int slot_ = -1;
};

// Holds SIGINT, SIGTERM and SIGHUP for this thread while it lives, so that the
// steps in between are done whole; one that arrives meanwhile is taken at the end.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;  // the thread's mask before
};

}  // namespace keyframes
