// chargen: packs a character's manifest and drawings into a character file.
//
//   chargen <Name.acs> <source folder> <file>...
//
// Each file is named in the character file by its path relative to the source folder
// ("manifest.json", "parts/body.svg" ...).

#include "platform/character/characterbundle.h"
#include "platform/character/characterdata.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Checking the drawings needs the image side of Qt, but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: chargen <character.acs> <source folder> <file>...\n");
        return 2;
    }
    const QDir source(args.at(2));
    sorel::characterbundle::Parts parts;
    for (const QString &name : args.mid(3)) {
        QFile in(source.filePath(name));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "chargen: cannot read %s\n", qPrintable(in.fileName()));
            return 1;
        }
        parts[name] = in.readAll();
    }
    const auto file = sorel::characterbundle::wrap(parts);
    if (!file) {
        std::fprintf(stderr, "chargen: a name or size does not fit a character file\n");
        return 1;
    }
    // Refuse to write a file the program would reject.
    const auto data = file->size() > sorel::CharacterData::kMaxFileBytes
                          ? nullptr
                          : sorel::CharacterData::fromBytes(*file);
    if (!data) {
        std::fprintf(stderr, "chargen: the program would not accept this character\n");
        return 1;
    }
    // The program takes a file whose voice it cannot read and speaks with its default voice
    // instead; whoever writes the file should hear of it now.
    const auto manifest = QJsonDocument::fromJson(parts[QStringLiteral("manifest.json")]).object();
    if (manifest.contains(QStringLiteral("voice")) && data->voice() == sorel::CharacterVoice{}) {
        std::fprintf(stderr, "chargen: the voice named cannot be read; she would speak with "
                             "espeak-ng's default voice\n");
        return 1;
    }
    QSaveFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly) || out.write(*file) != file->size() || !out.commit()) {
        std::fprintf(stderr, "chargen: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
