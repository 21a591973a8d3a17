/*
 * Turns the program's argument list into one CommandLine action, and offers quick scans of the raw
 * arguments that need no parser and no application object. readCommandLine does the full parse
 * with translated texts, so it needs the application object for the program's name and its
 * translations. asksForHelpOrVersion and asksForFileCheck only compare whole argument strings,
 * which lets a caller choose how to start before any parsing. locateRuntimeFolder passes the
 * program's folder, the build's install folder and an environment variable to findRuntimeFolder.
 */
#include "platform/installation/commandline.h"

#include "core/runtimefolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <initializer_list>

namespace sorel {

QString programVersion()
{
    // The text comes from the SOREL_VERSION macro set when the program is built.
    return QStringLiteral(SOREL_VERSION);
}

CommandLine readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "A calm tarot reading at home, with Mireva "
                                                   "the fortune teller."));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("CommandLine", "Show this help and end."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Show the version and end."));
    const QCommandLineOption checkFiles(
        QStringLiteral("check-files"),
        QCoreApplication::translate("CommandLine",
                                    "Read every picture, sound, pointer and character file the "
                                    "program uses, let the voices speak a word, list what was "
                                    "found and end; the exit status is 1 when anything is "
                                    "missing or unusable. Opens no window and needs no display. "
                                    "The files are looked for in the folder named by %1, else "
                                    "in ../share/sorel-tarot beside the program, else in the "
                                    "program's own folder.")
            .arg(QString::fromLatin1(kRuntimeFolderVariable)));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(checkFiles);

    // The order of these checks decides which request wins: a parse error beats everything, then
    // help, then version. So "--version --check-files" prints the version, and "--help extra"
    // shows the help instead of refusing "extra".
    if (!parser.parse(arguments))
        return {CommandLine::Action::Refuse, parser.errorText()};
    if (parser.isSet(help))
        return {CommandLine::Action::ShowHelp, parser.helpText()};
    if (parser.isSet(version))
        return {
            CommandLine::Action::ShowVersion,
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), programVersion())};
    // Only the first unexpected argument is named in the message.
    if (!parser.positionalArguments().isEmpty())
        return {CommandLine::Action::Refuse,
                QCoreApplication::translate("CommandLine", "Unexpected argument: %1")
                    .arg(parser.positionalArguments().constFirst())};
    if (parser.isSet(checkFiles))
        return {CommandLine::Action::CheckFiles, {}};
    // No option and no argument give the default CommandLine: Action::Run with an empty text.
    return {};
}

namespace {

// Whether one of `options` stands among the arguments before a "--".
bool asksFor(const QStringList &arguments, std::initializer_list<const char *> options)
{
    // mid(1) skips the program's name. Matching is exact and whole, so forms such as "--help=1" or
    // "-hv" do not count here.
    for (const QString &argument : arguments.mid(1)) {
        // After "--" every argument is positional, so "program -- --help" asks for nothing.
        if (argument == QLatin1String("--"))
            break;
        for (const char *option : options)
            if (argument == QLatin1String(option))
                return true;
    }
    return false;
}

} // namespace

bool asksForHelpOrVersion(const QStringList &arguments)
{
    return asksFor(arguments, {"-h", "--help", "-v", "--version"});
}

bool asksForFileCheck(const QStringList &arguments)
{
    return asksFor(arguments, {"--check-files"});
}

QString locateRuntimeFolder()
{
    // qEnvironmentVariable gives an empty string when the variable is unset, so findRuntimeFolder
    // gets an empty third argument then.
    return findRuntimeFolder(QCoreApplication::applicationDirPath(),
                             QStringLiteral(SOREL_INSTALLED_DATA_FOLDER),
                             qEnvironmentVariable(kRuntimeFolderVariable));
}

} // namespace sorel
