// The message of the Failure that a call throws, for tests that hold a
// platform's words: "no failure" when it throws none.
#pragma once

#include "platform/types.h"

#include <functional>
#include <string>

namespace platform {

inline std::string FailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

}  // namespace platform
