#include "generator/signal_cleanup.h"

#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace keyframes {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = static_cast<int>(sizeof kSignals / sizeof kSignals[0]);

struct Slot {
    volatile sig_atomic_t active;
    int parentFd;
    int folderFd;  // -1: a file
    char name[NAME_MAX + 1];
};

constexpr int kSlotCount = 8;
Slot slots[kSlotCount];
int watching = 0;  // slots in use; changed only with the signals held
struct sigaction previous[kSignalCount];
bool installed[kSignalCount];

// What getdents64 fills its buffer with (linux_dirent64).
struct DirectoryRecord {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// The files in an open folder; the folder's own folders stay. A few passes,
// since removing entries while reading them may skip some.
void removeFilesIn(int folderFd)
{
    alignas(8) static char buffer[8192];
    for (int pass = 0; pass < 4; ++pass) {
        if (::lseek(folderFd, 0, SEEK_SET) < 0)
            return;
        bool removed = false;
        for (;;) {
            const long count = ::syscall(SYS_getdents64, folderFd, buffer, sizeof buffer);
            if (count <= 0)
                break;
            for (long at = 0; at < count;) {
                const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer + at);
                at += record->length;
                const char* name = record->name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                if (::unlinkat(folderFd, name, 0) == 0)
                    removed = true;
            }
        }
        if (!removed)
            return;
    }
}

void onSignal(int signal)
{
    for (Slot& slot : slots) {
        if (!slot.active)
            continue;
        if (slot.folderFd >= 0) {
            removeFilesIn(slot.folderFd);
            ::unlinkat(slot.parentFd, slot.name, AT_REMOVEDIR);
        } else {
            ::unlinkat(slot.parentFd, slot.name, 0);
        }
        slot.active = 0;
    }
    // On with what the signal did before: as a rule its default, the end of the program.
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == signal && installed[i])
            ::sigaction(signal, &previous[i], nullptr);
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

void install()
{
    for (int i = 0; i < kSignalCount; ++i) {
        installed[i] = false;
        struct sigaction before { };
        if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        if (::sigaction(kSignals[i], &action, &previous[i]) == 0)
            installed[i] = true;
    }
}

void uninstall()
{
    for (int i = 0; i < kSignalCount; ++i) {
        if (installed[i])
            ::sigaction(kSignals[i], &previous[i], nullptr);
        installed[i] = false;
    }
}

}  // namespace

bool CleanupOnSignal::watch(int parentFd, const std::string& name, int folderFd)
{
    forget();
    if (name.empty() || name.size() > NAME_MAX)
        return false;
    SignalsHeld held;
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots[i].active)
            continue;
        slots[i].parentFd = parentFd;
        slots[i].folderFd = folderFd;
        std::memcpy(slots[i].name, name.c_str(), name.size() + 1);
        slots[i].active = 1;
        if (watching++ == 0)
            install();
        slot_ = i;
        return true;
    }
    return false;
}

void CleanupOnSignal::forget()
{
    if (slot_ < 0)
        return;
    SignalsHeld held;
    slots[slot_].active = 0;
    slot_ = -1;
    if (--watching == 0)
        uninstall();
}

SignalsHeld::SignalsHeld()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace keyframes
