// What writers killed outright (SIGKILL, a crash, a power cut) left in a
// parent folder, finished or undone by the next writer there.
//
// Every staging folder, aside folder and journal in a parent is made and
// removed under the parent's lock (set_output.h), so whoever holds the lock
// knows that each one it finds is left by a program that is gone. Each staging
// folder and aside folder of keyframe-gen's names (staging_journal.h), of
// whichever target folder, is settled (only this user's journals are believed,
// and a folder no journal names only when it is this user's, or for root the
// target's owner's):
//   - the old folder of a write killed after its swap (known by its journal):
//     its entries go into the target folder (settleEntry: the old set's files
//     go, the user's files and folders are moved in, never over an entry
//     there); when the target is missing (killed between the two renames of a
//     file system that cannot swap) it goes back in the target's place whole;
//   - any other, a set that never went in: its files go, and a folder in it
//     (a subfolder of the target that an earlier keyframe-gen moved there
//     before its swap) goes back into the target like the user's entries;
// then the folder and the journal go. All of them, not only the target's:
// they hold the parent file system's room, and each goes back where it came
// from, which is what the next run into its own target would do first. What
// cannot be put back stays, and is told.
#pragma once

#include "generator/output_options.h"

#include <filesystem>

namespace keyframes {

// Settles what killed writers left in `parentFd` (`parent` for messages),
// which the caller holds locked; each step is asked of options.fault
// (OutputStep::Recover) and told through options.recovered.
void recoverStaleStaging(int parentFd, const std::filesystem::path& parent, const OutputOptions& options);

}  // namespace keyframes
