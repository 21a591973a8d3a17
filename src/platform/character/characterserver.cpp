/*
 * Finds character files in one folder and turns them into Character objects kept by id. pathOf
 * confines every name to that folder, and preload can read a file on a background thread ahead of
 * time. load takes that result or reads the file itself, picks a speech engine, and remembers the
 * character weakly, so that find hands back the same one while anyone still holds it.
 */
#include "platform/character/characterserver.h"

#include "core/backgroundwork.h"
#include "core/log.h"
#include "core/runtimefolder.h"
#include "platform/character/character.h"
#include "platform/character/characterdata.h"
#include "platform/character/charactervoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSvgRenderer>
#include <QThread>

namespace sorel {

CharacterServer::CharacterServer(QString folder, std::shared_ptr<SpeechEngine> engine)
    : m_folder(std::move(folder)), m_engine(std::move(engine))
{
}

CharacterServer::~CharacterServer() = default;

QString CharacterServer::defaultFolder()
{
    const QString folder = runtimeFolder();
    return QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder)
        .filePath(QStringLiteral("chars"));
}

QString CharacterServer::pathOf(const QString &file) const
{
    // Only a bare name counts: the folder is the characters' own, not the caller's.
    const QString name = QFileInfo(file).fileName();
    // QFileInfo keeps only the last component, so "x/alice.chr" or "../alice.chr" differs from its
    // file name and is refused.
    if (name.isEmpty() || name != file)
        return {};
    const QDir dir(m_folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Character files come from a system where names ignore case.
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

void CharacterServer::preload(const QString &file)
{
    const QString path = pathOf(file);
    QCoreApplication *app = QCoreApplication::instance();
    // Nothing happens without a resolvable path or a running application, or when the same path is
    // already pending.
    if (path.isEmpty() || !app || m_preloads.count(path))
        return;
    QThread *home = app->thread();
    // packaged_task cannot be copied, so it sits behind a shared pointer that a copyable lambda
    // can carry to the background.
    auto task =
        std::make_shared<std::packaged_task<std::unique_ptr<CharacterData>()>>([path, home] {
            auto data = CharacterData::open(path);
            // Her drawings were made here; they are drawn on the thread of the windows.
            if (data) {
                for (const CharacterLayer &layer : data->layers())
                    for (const auto &[name, renderer] : layer.parts)
                        if (renderer && renderer->thread() != home)
                            renderer->moveToThread(home);
            }
            return data;
        });
    m_preloads[path] = task->get_future();
    runInBackground([task] { (*task)(); });
}

std::shared_ptr<AgentCharacter> CharacterServer::load(const QString &id, const QString &file)
{
    // A character still alive under this id is returned as is, even if file names a different one.
    if (auto existing = find(id))
        return existing;
    const QString path = pathOf(file);
    if (path.isEmpty()) {
        qCWarning(tarotLog) << "The character file" << file << "is not in" << m_folder;
        return nullptr;
    }
    std::unique_ptr<CharacterData> data;
    if (const auto preloaded = m_preloads.find(path); preloaded != m_preloads.end()) {
        // get waits for the background read if it has not finished yet; the entry is then dropped,
        // so a later load of the same path reads the file again.
        data = preloaded->second.get();
        m_preloads.erase(preloaded);
    } else {
        data = CharacterData::open(path);
    }
    if (!data) {
        qCWarning(tarotLog) << "The character file" << path << "cannot be read";
        return nullptr;
    }
    // Her own voice, unless the server was given one for every character.
    auto engine = m_engine ? m_engine : speechEngineFor(data->voice());
    auto character = std::make_shared<Character>(id, std::move(data), std::move(engine));
    m_characters[id] = character;
    return character;
}

std::shared_ptr<Character> CharacterServer::find(const QString &id) const
{
    const auto it = m_characters.find(id);
    // Characters are held weakly: once every holder lets go, lock yields null and load may make a
    // new one under the same id.
    return it == m_characters.end() ? nullptr : it->second.lock();
}

} // namespace sorel
