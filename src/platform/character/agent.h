#pragma once

#include <QString>

class QWidget;

#include <map>
#include <memory>

namespace sorel {

// One loaded character: her figure on screen and her voice.
class AgentCharacter {
  public:
    virtual ~AgentCharacter() = default;

    virtual void setLanguageID(int languageId) = 0;
    virtual int width() const = 0;
    virtual void setWidth(int width) = 0;
    virtual int height() const = 0;
    virtual void setHeight(int height) = 0;
    // Screen pixels.
    virtual void moveTo(int x, int y) = 0;
    virtual void show() = 0;
    // From now on she stands in front of `window` (the title screen, then the main window) rather
    // than in front of all the program's windows: windows opened later may stand in front of her.
    virtual void standInFrontOf(QWidget *window) { Q_UNUSED(window); }
    // Requests queue and are spoken one after another in call order. Plain text only.
    virtual void speak(const QString &text) = 0;
    // Ends the current request and drops every queued one.
    virtual void stop() = 0;
};

// Where the program's windows load characters from. Every window that loads the same character gets
// the same figure; it stays while any window holds it loaded.
class AgentServer {
  public:
    virtual ~AgentServer() = default;

    // `file` is a bare name looked up in the characters' own folder. Returns null
    // when the file is missing or unusable.
    virtual std::shared_ptr<AgentCharacter> load(const QString &id, const QString &file) = 0;
};

// Used where no character can be had: every load fails, so each window runs on
// without a character.
class UnavailableAgentServer : public AgentServer {
  public:
    std::shared_ptr<AgentCharacter> load(const QString &, const QString &) override
    {
        return nullptr;
    }
};

// A window's reference to a loaded character. Empty when loading failed; every operation on an
// empty reference does nothing, so callers never need to check.
class CharacterRef {
  public:
    CharacterRef() = default;
    explicit CharacterRef(std::shared_ptr<AgentCharacter> character)
        : m_character(std::move(character))
    {
    }

    bool isLoaded() const { return m_character != nullptr; }

    void setLanguageID(int id)
    {
        if (m_character)
            m_character->setLanguageID(id);
    }
    int width() const { return m_character ? m_character->width() : 0; }
    void setWidth(int w)
    {
        if (m_character)
            m_character->setWidth(w);
    }
    int height() const { return m_character ? m_character->height() : 0; }
    void setHeight(int h)
    {
        if (m_character)
            m_character->setHeight(h);
    }
    void moveTo(int x, int y)
    {
        if (m_character)
            m_character->moveTo(x, y);
    }
    void show()
    {
        if (m_character)
            m_character->show();
    }
    void standInFrontOf(QWidget *window)
    {
        if (m_character)
            m_character->standInFrontOf(window);
    }
    void speak(const QString &text)
    {
        if (m_character)
            m_character->speak(text);
    }
    void stop()
    {
        if (m_character)
            m_character->stop();
    }

  private:
    std::shared_ptr<AgentCharacter> m_character;
};

// A window's own hold on the characters it has loaded. Destroying it lets go of them.
class Agent {
  public:
    explicit Agent(AgentServer &server) : m_server(server) {}

    // Returns false when the character could not be loaded; the window then goes on without it.
    bool load(const QString &id, const QString &file);
    CharacterRef item(const QString &id) const;
    void unloadAll() { m_loaded.clear(); }

  private:
    AgentServer &m_server;
    std::map<QString, std::shared_ptr<AgentCharacter>> m_loaded;
};

// The steps every window takes to load the character into its own reference.
CharacterRef loadCorvina(Agent &agent);

inline const QString kCharacterId = QStringLiteral("Corvina");
inline const QString kCharacterFile = QStringLiteral("Corvina.acs");
inline constexpr int kUsEnglish = 1033;

} // namespace sorel
