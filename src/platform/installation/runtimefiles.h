#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sorel {

// A file the program reads from its runtime folder, by its name there, and how it is read.
struct RuntimeFile {
    // What the file is: the card faces (JPEG), the other pictures and the icon (PNG) are all
    // read as pictures.
    enum class Kind {
        CardFace,
        Picture, // the card back, the deck and the wagon
        Icon,    // the program's icon, in its sizes
        Pointer, // a pointer of the File > Cursor menu
        Music,
        Character, // Mireva
    };
    QString name; // "Deck.png", "chars/Corvina.acs"
    Kind kind = Kind::Picture;
};

// The sizes the program's icon comes in, in pixels, and the name of the file of one size.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
QString iconFile(int pixels);

// Every file the program reads from its runtime folder, in one order: the card faces, the
// card back, deck and wagon, the program's icon, the pointers, the music and Mireva. The file
// check (--check-files) reads these, and the Program Contents window lists them.
const std::vector<RuntimeFile> &runtimeFiles();

// The names of `files` as lines to read: the files of one kind that follow one another share a
// line, separated by commas, and a run of names that differ only in a number counting up by one
// is written as its first and last ("Card1.JPG - Card78.JPG").
QStringList runtimeFileListing(const std::vector<RuntimeFile> &files);

} // namespace sorel
