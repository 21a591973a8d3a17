#pragma once

#include "platform/character/agent.h"

#include <QString>

#include <future>
#include <map>
#include <memory>

namespace sorel {

class Character;
class CharacterData;
class SpeechEngine;

// The program's characters. They are read from their own folder; every load
// of the same id while she is still held gives the same character, so all windows share one
// figure on screen.
class CharacterServer : public AgentServer {
  public:
    // `folder` holds the character files; `engine` speaks for every character when given,
    // else each speaks with the voice her file names.
    explicit CharacterServer(QString folder = defaultFolder(),
                             std::shared_ptr<SpeechEngine> engine = nullptr);
    ~CharacterServer() override;

    // The "chars" folder in the program's runtime folder (beside the program until one is set).
    static QString defaultFolder();

    std::shared_ptr<AgentCharacter> load(const QString &id, const QString &file) override;

    // Starts reading the character file `file` on the background thread, so that the load() of
    // it that comes later finds her read (waiting for the rest if need be).
    void preload(const QString &file);

    // The character loaded under `id` while somebody holds her, else null.
    std::shared_ptr<Character> find(const QString &id) const;

  private:
    QString pathOf(const QString &file) const;

    QString m_folder;
    std::shared_ptr<SpeechEngine> m_engine;
    std::map<QString, std::weak_ptr<Character>> m_characters;
    // Files being read ahead, by path.
    std::map<QString, std::future<std::unique_ptr<CharacterData>>> m_preloads;
};

} // namespace sorel
