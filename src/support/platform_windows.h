// What the Windows implementations share beyond the platform interface:
// conversions between UTF-8 and UTF-16 and the paths of the wide API.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view wide);

// `path` for the wide API: made absolute (against the working directory,
// or that of its drive for "D:name"), with `/` turned into `\` and "." and
// ".." resolved, in the \\?\ form that has no length limit. A device keeps
// the \\.\ form that GetFullPathNameW gives it. Empty when the path is
// empty or cannot be made absolute.
std::wstring SystemPath(const std::string& path);

// Whether the system's error `error` (a DWORD) says that a path leads to no
// entry: a missing file or directory on the way, a name or drive there is
// not, a network share that is not there.
bool IsNoSuchPath(unsigned long error);

}  // namespace platform
