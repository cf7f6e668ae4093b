#pragma once
// Tells whether the local member server already runs before the client starts one.

#include <QString>

namespace vs {

// True when a running process has that executable name: the file-name part of its executable,
// or its whole path, equals fileName ignoring case. A trailing ".exe" of fileName is also
// tried without it, since the Linux programs carry no such suffix.
bool findProcess(const QString& fileName);

// The executable of the process whose /proc folder is processDir: the target of "exe" without
// a " (deleted)" mark, else argv[0] from "cmdline", else "comm" when it cannot be truncated;
// empty when none is readable.
QString processExecutable(const QString& processDir);

// The matching rule of findProcess for one executable path.
bool executableMatches(const QString& executable, const QString& fileName);

} // namespace vs
