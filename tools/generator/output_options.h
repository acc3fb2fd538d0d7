// What a caller of SetOutput may ask of it besides the files: a word while it
// waits for the lock, a word when it puts back what a killed run left, and,
// for tests, a failure (or anything else) at each step of the write.
#pragma once

#include <functional>
#include <string>

namespace keyframes {

// The steps of a write that change the disk, for OutputOptions::fault, in the
// order a write takes them.
enum class OutputStep {
    Recover,    // putting back what a killed run left: one entry moved or removed, one folder or journal removed
    Stage,      // making the staging folder (name: the target folder's)
    Write,      // writing one file into it (name: the file's)
    Journal,    // the journal beside the staging folder, written before the swap (name: the target folder's)
    Link,       // one other file of the old folder hard-linked into the new one (name: the entry's)
    Exchange,   // the swap (name: the target folder's); also the rename of a new folder into place
    MoveAside,  // two renames in place of a swap: the old folder aside
    MoveIn,     // ... and the staging folder in
    Settle,     // after the swap, one entry of the old folder moved into the new one or removed (name: the entry's)
    Finish,     // the old folder removed, then the journal (name: the target folder's)
    Replace,    // writeFileWhole: the rename of the temporary file over the target
};

struct OutputOptions {
    // Told once, before waiting, when another writer holds the lock.
    std::function<void(const std::string& message)> waiting;
    // Told what is put back (or could not be) from staging folders that killed runs left.
    std::function<void(const std::string& message)> recovered;
    // For tests: asked before each step; a nonzero answer makes the step
    // fail with that errno, as if the system had answered it. The test of
    // kills ends the program from here (SIGKILL) at each step in turn; no
    // program of the project sets it.
    std::function<int(OutputStep step, const std::string& name)> fault;
};

}  // namespace keyframes
