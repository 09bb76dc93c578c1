#pragma once

namespace tiko {

class Program;

// The main window's two maintenance actions. Each shows the action notice
// without blocking, then carries out its action; the window stays open.

// Starts "qorbinempty.exe"; a missing file ends the program with error 53.
void EmptyRecycleBin(Program& program);
// Empties the list of recently used documents; the result is not examined.
void ClearRecentDocuments(Program& program);

}  // namespace tiko
