/*
 * Builds the one list of runtime files, and condenses any such list into short lines for display.
 * listFiles asks the built-in content for card pictures until a card number has no card. It then
 * adds the fixed pictures, one icon per size in kIconSizes, the pointers, the music and the
 * character, in that order. runtimeFiles builds that list once, in a function-local static, and
 * returns the same list on every call. runtimeFileListing puts neighbouring files of one kind on
 * one line and collapses numbered runs, using numbered() to split names.
 */
#include "platform/installation/runtimefiles.h"

#include "core/content.h"
#include "platform/character/agent.h"
#include "platform/media/musicplayer.h"
#include "platform/pointers/pointerchoice.h"

#include <QRegularExpression>

namespace sorel {

namespace {

std::vector<RuntimeFile> listFiles()
{
    using Kind = RuntimeFile::Kind;
    std::vector<RuntimeFile> files;
    const Content &content = Content::builtIn();
    // Numbers start at 1 and the loop stops at the first number without a card, so a gap in the
    // numbering ends the card faces.
    for (int number = 1; const Card *card = content.card(number); ++number)
        files.push_back({card->pictureFile(), Kind::CardFace});
    for (const char *name : {"CardBack.png", "Deck.png", "Wagon.png"})
        files.push_back({QString::fromLatin1(name), Kind::Picture});
    for (int px : kIconSizes)
        files.push_back({iconFile(px), Kind::Icon});
    for (const QString &name :
         {pointers::kLaceCursorFile, pointers::kBlueCursorFile, pointers::kNormalCursorFile})
        files.push_back({name, Kind::Pointer});
    files.push_back({kMusicFile, Kind::Music});
    // Only the character lies in a subfolder, "chars/", of the runtime folder.
    files.push_back({QStringLiteral("chars/") + kCharacterFile, Kind::Character});
    return files;
}

// A name with a number in it: what stands before the number, the number, what follows.
struct NumberedName {
    QString before;
    int number = -1;
    QString after;
};

NumberedName numbered(const QString &name)
{
    // Exactly one run of digits is allowed: "Card12.JPG" gives "Card", 12 and ".JPG", while a name
    // with no digits or with two digit groups gives -1 and cannot start a run.
    static const QRegularExpression pattern(QStringLiteral("^(\\D*)(\\d+)(\\D*)$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return {name, -1, {}};
    return {m.captured(1), m.captured(2).toInt(), m.captured(3)};
}

} // namespace

QString iconFile(int pixels)
{
    return QStringLiteral("sorel-tarot-%1.png").arg(pixels);
}

const std::vector<RuntimeFile> &runtimeFiles()
{
    static const std::vector<RuntimeFile> files = listFiles();
    return files;
}

QStringList runtimeFileListing(const std::vector<RuntimeFile> &files)
{
    QStringList lines;
    QStringList line;
    std::size_t i = 0;
    while (i < files.size()) {
        const NumberedName first = numbered(files[i].name);
        std::size_t last = i;
        // A run grows while the next file has the same kind, the same text around the number, and
        // the next number in sequence. Card1.JPG to Card78.JPG become "Card1.JPG - Card78.JPG";
        // the icon sizes 16 and 32 are not consecutive, so each icon stays a separate
        // comma-separated name.
        while (first.number >= 0 && last + 1 < files.size() &&
               files[last + 1].kind == files[i].kind) {
            const NumberedName next = numbered(files[last + 1].name);
            if (next.before != first.before || next.after != first.after ||
                next.number != first.number + int(last + 1 - i))
                break;
            ++last;
        }
        line << (last == i ? files[i].name
                           : QStringLiteral("%1 - %2").arg(files[i].name, files[last].name));
        // A line is closed when the kind changes or the list ends; an empty list gives no lines.
        if (last + 1 == files.size() || files[last + 1].kind != files[i].kind) {
            lines << line.join(QStringLiteral(", "));
            line.clear();
        }
        i = last + 1;
    }
    return lines;
}

} // namespace sorel
