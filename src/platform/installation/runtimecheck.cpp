/*
 * Checks an installation by loading each runtime file with the program's own readers and
 * collecting one RuntimeCheckItem per thing checked, then turns that list into a text report.
 * checkRuntimeFiles walks runtimeFiles() in order and dispatches on each file's kind to picture,
 * pointer, music or checkCharacter. Each of these first calls unreadable(), so a missing or
 * unreadable file is reported the same way whatever its kind. A readable character adds a second
 * item for its voice, and an item for the espeak-ng voice always ends the list. runtimeCheckReport
 * counts the failures and writes one line per item plus a total.
 */
#include "platform/installation/runtimecheck.h"

#include "core/regularfile.h"
#include "core/runtimefolder.h"
#include "platform/character/agent.h"
#include "platform/character/characterdata.h"
#include "platform/character/characterserver.h"
#include "platform/character/charactervoice.h"
#include "platform/character/espeakengine.h"
#include "platform/character/speechengine.h"
#include "platform/installation/runtimefiles.h"
#include "platform/media/musicplayer.h"
#include "platform/pointers/anireader.h"
#include "widgets/picturefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sorel {

namespace {

// Size limit in bytes (64 MiB) handed to readRegularFile.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;
// What the voices are asked to say: a word of hers.
const QString kSpokenWord = QStringLiteral("Welcome");

// Why a file cannot be read at all, or nothing when it can.
QString unreadable(const QString &name)
{
    const QFileInfo info(runtimeFilePath(name));
    // "Missing" is kept apart from "not a readable file", so the report says which: a path that
    // does not exist gives the first, and anything that exists but readRegularFile does not accept
    // gives the second.
    if (!info.exists())
        return QCoreApplication::translate("RuntimeCheck", "missing");
    if (!readRegularFile(name, kLargestFile))
        return QCoreApplication::translate("RuntimeCheck", "not a readable file");
    return {};
}

RuntimeCheckItem picture(const QString &name)
{
    if (QString why = unreadable(name); !why.isEmpty())
        return {name, false, why};
    // A file can be readable and still not decode, so the image is loaded as well and a null image
    // counts as a failure.
    const QImage image = loadPictureFile(name);
    if (image.isNull())
        return {name, false,
                QCoreApplication::translate("RuntimeCheck", "not a picture the program reads")};
    return {name, true,
            QCoreApplication::translate("RuntimeCheck", "%1 x %2")
                .arg(image.width())
                .arg(image.height())};
}

RuntimeCheckItem pointer(const QString &name)
{
    if (QString why = unreadable(name); !why.isEmpty())
        return {name, false, why};
    // The "%n picture(s)" text goes through Qt's plural translation, with the number of frames as
    // the count.
    const auto animation = AniReader::readFile(name);
    if (!animation)
        return {name, false, QCoreApplication::translate("RuntimeCheck", "not a pointer file")};
    return {name, true,
            QCoreApplication::translate("RuntimeCheck", "%n picture(s)", nullptr,
                                        int(animation->frames.size()))};
}

RuntimeCheckItem music(const QString &name)
{
    if (QString why = unreadable(name); !why.isEmpty())
        return {name, false, why};
    const MusicPlayer::Check check = MusicPlayer::check(name);
    switch (check.result) {
    // No sound output counts as usable, so a check on a machine without sound does not fail on the
    // music.
    case MusicPlayer::Check::Result::NoOutput:
        // Not the file's fault: the desktop has no sound output to decode for.
        return {name, true,
                QCoreApplication::translate("RuntimeCheck",
                                            "present; not decoded, as there is no sound output")};
    case MusicPlayer::Check::Result::Unplayable:
        return {name, false, check.problem};
    case MusicPlayer::Check::Result::Playable:
        break;
    }
    return {name, true,
            QCoreApplication::translate("RuntimeCheck", "%1 s").arg(check.seconds, 0, 'f', 1)};
}

RuntimeCheckItem speaks(const QString &what, SpeechEngine &engine)
{
    // The word is always asked for in "en-us", whatever the engine. Empty samples are the only
    // failure; any samples pass, and their duration is reported.
    const Speech speech = engine.synthesize(kSpokenWord, QStringLiteral("en-us"));
    if (speech.samples.empty())
        return {what, false, QCoreApplication::translate("RuntimeCheck", "says nothing")};
    return {what, true,
            QCoreApplication::translate("RuntimeCheck", "%1 ms of speech").arg(speech.durationMs)};
}

void checkCharacter(const QString &name, std::vector<RuntimeCheckItem> &items)
{
    if (QString why = unreadable(name); !why.isEmpty()) {
        items.push_back({name, false, why});
        return;
    }
    // The character is opened from CharacterServer::defaultFolder() joined with kCharacterFile,
    // and its voice engine is then chosen from what that file names.
    const auto data =
        CharacterData::open(QDir(CharacterServer::defaultFolder()).filePath(kCharacterFile));
    if (!data) {
        items.push_back(
            {name, false, QCoreApplication::translate("RuntimeCheck", "not a character file")});
        return;
    }
    // On success the detail is the character's own name, read from the file.
    items.push_back({name, true, data->name()});
    // The voice item's name carries the engine's voice name, and that engine is made to say the
    // word.
    const auto voice = speechEngineFor(data->voice());
    items.push_back(speaks(
        QCoreApplication::translate("RuntimeCheck", "her voice (%1)").arg(voice->voiceName()),
        *voice));
}

} // namespace

std::vector<RuntimeCheckItem> checkRuntimeFiles()
{
    std::vector<RuntimeCheckItem> items;
    for (const RuntimeFile &file : runtimeFiles()) {
        switch (file.kind) {
        case RuntimeFile::Kind::CardFace:
        case RuntimeFile::Kind::Picture:
        case RuntimeFile::Kind::Icon:
            items.push_back(picture(file.name));
            break;
        case RuntimeFile::Kind::Pointer:
            items.push_back(pointer(file.name));
            break;
        case RuntimeFile::Kind::Music:
            items.push_back(music(file.name));
            break;
        case RuntimeFile::Kind::Character:
            checkCharacter(file.name, items);
            break;
        }
    }
    // The voice for other languages, and for English when hers cannot speak.
    EspeakEngine espeak;
    // It runs even when the character failed, so this item is always the last in the list.
    items.push_back(speaks(QStringLiteral("espeak-ng (%1)").arg(espeak.voiceName()), espeak));
    return items;
}

QString runtimeCheckReport(const QString &folder, const std::vector<RuntimeCheckItem> &items)
{
    QString report =
        QCoreApplication::translate("RuntimeCheck", "Runtime folder: %1\n").arg(folder);
    int failures = 0;
    for (const RuntimeCheckItem &item : items) {
        if (!item.usable)
            ++failures;
        report += QStringLiteral("%1 %2").arg(
            //: As wide as FAIL, so that the names line up
            item.usable ? QCoreApplication::translate("RuntimeCheck", "ok  ")
                        : QCoreApplication::translate("RuntimeCheck", "FAIL"),
            item.name);
        if (!item.detail.isEmpty())
            report += QStringLiteral(": ") + item.detail;
        report += QLatin1Char('\n');
    }
    // The last line counts items, not files: 90 items with 2 failures give "2 of 90 missing or
    // unusable."
    report += failures == 0
                  ? QCoreApplication::translate("RuntimeCheck", "All %1 found.\n").arg(items.size())
                  : QCoreApplication::translate("RuntimeCheck", "%1 of %2 missing or unusable.\n")
                        .arg(failures)
                        .arg(items.size());
    return report;
}

} // namespace sorel
