// Where the viewer's words for people go: one line each, without the program's
// prefix (the shell writes them to standard error, tests keep them). An empty
// sink drops them.
#pragma once

#include <functional>
#include <string>

namespace animation {

using MessageSink = std::function<void(const std::string& line)>;

inline void Tell(const MessageSink& sink, const std::string& line)
{
    if (sink)
        sink(line);
}

}  // namespace animation
