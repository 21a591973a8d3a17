#pragma once

namespace sorel {

// Qt looks for its plugins (the display platform, image formats, styles ...) in the program's
// own folder too, where the user-replaceable pictures and sounds live: a library dropped there
// would be loaded into the program. Call this once before the application object is made (the
// display plugin is loaded while it is made) and once after; each call takes the program's
// folder out of the plugin search path and keeps the system's plugin folder.
void keepProgramFolderOutOfPluginPaths();

} // namespace sorel
