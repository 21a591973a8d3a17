// chargen: wraps a character's resource bundle (made by `rcc --binary`) into a character file.
//
//   chargen <bundle.rcc> <Name.acs>

#include "characterbundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: chargen <bundle.rcc> <character.acs>\n");
        return 2;
    }
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "chargen: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QByteArray bundle = in.readAll();
    const QByteArray file = sorel::characterbundle::wrap(bundle);
    // Refuse to write a file the program would reject.
    if (!sorel::characterbundle::unwrap(file)) {
        std::fprintf(stderr, "chargen: %s is not a resource bundle\n", qPrintable(args.at(1)));
        return 1;
    }
    QSaveFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        std::fprintf(stderr, "chargen: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
