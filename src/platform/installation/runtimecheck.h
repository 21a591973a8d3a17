#pragma once

#include <QString>

#include <vector>

namespace sorel {

// One thing the program needs at run time, and whether it is usable.
struct RuntimeCheckItem {
    QString name; // the file's name in the runtime folder, or what else was checked
    bool usable = false;
    QString detail; // why not, or what was found
};

// Reads every file of runtimeFiles() the way the program does (the pictures, the pointers, the
// music, the character), in that list's order, and lets her voice and the fallback voice say a
// word, so that an installation can be checked without opening a window. Needs the application
// object.
std::vector<RuntimeCheckItem> checkRuntimeFiles();

// The report of a check, one line a thing ("ok   Deck.png: 400 x 300", "FAIL Deck.png: missing"),
// and a last line that counts what failed.
QString runtimeCheckReport(const QString &folder, const std::vector<RuntimeCheckItem> &items);

} // namespace sorel
