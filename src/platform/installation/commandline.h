#pragma once

#include <QString>
#include <QStringList>

namespace sorel {

// What the command line asks of the program.
struct CommandLine {
    enum class Action {
        Run,      // the reading, in its windows
        ShowHelp, // print `text` and end
        ShowVersion,
        CheckFiles, // check the runtime files, print what was found and end
        Refuse,     // a wrong option: print `text` as an error and end
    };
    Action action = Action::Run;
    QString text;
};

// The program's version, "9.0".
QString programVersion();

// Reads the arguments the application was given, the program's name first (the toolkit's own
// options, such as -platform, already taken out).
CommandLine readCommandLine(const QStringList &arguments);

// Whether the arguments ask for help or the version, which are answered without a display.
bool asksForHelpOrVersion(const QStringList &arguments);

// Whether the arguments ask for the check of the runtime files. It opens no window, so it runs
// on the toolkit's offscreen platform: with no display at all, as a packager's check or a
// script runs it.
bool asksForFileCheck(const QStringList &arguments);

// Where this program's runtime files are: see findRuntimeFolder(). Needs the application object.
QString locateRuntimeFolder();

} // namespace sorel
