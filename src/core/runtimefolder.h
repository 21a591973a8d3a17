#pragma once

#include <QString>

namespace sorel {

// The folder of the program's pictures, music, pointers and character, which are known by bare
// file name ("Deck.png", "Siesta.mp3", "chars/Corvina.acs").
//
// It is fixed once at start-up. Until then it is empty, and bare names are read from the current
// folder.
QString runtimeFolder();
void setRuntimeFolder(const QString &folder);

// Where the file `name` is read from: `name` in the runtime folder, or `name` itself when it is an
// absolute path or no folder has been set.
QString runtimeFilePath(const QString &name);

// The environment variable that names a runtime folder by hand.
inline constexpr char kRuntimeFolderVariable[] = "SOREL_TAROT_DATA_DIR";

// The runtime folder of a program started from `programFolder`: the folder named by hand when
// there is one; else `installedDataFolder` (relative to the program's folder) when it is a folder,
// which is where an installed program keeps its files; else the program's own folder, where the
// build lays them out.
QString findRuntimeFolder(const QString &programFolder, const QString &installedDataFolder,
                          const QString &namedByHand);

} // namespace sorel
