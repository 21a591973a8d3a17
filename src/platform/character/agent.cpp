/*
 * Agent holds shared characters by id, loaded through its server; item() wraps a held character,
 * or nothing, in a CharacterRef.
 */
#include "platform/character/agent.h"

namespace sorel {

bool Agent::load(const QString &id, const QString &file)
{
    auto character = m_server.load(id, file);
    if (!character)
        return false;
    // Loading an id again replaces the character held for it.
    m_loaded[id] = std::move(character);
    return true;
}

CharacterRef Agent::item(const QString &id) const
{
    const auto it = m_loaded.find(id);
    return it == m_loaded.end() ? CharacterRef() : CharacterRef(it->second);
}

CharacterRef loadCorvina(Agent &agent)
{
    // The result is ignored: on failure item() gives an empty reference, on which setting the
    // language does nothing.
    agent.load(kCharacterId, kCharacterFile);
    CharacterRef ref = agent.item(kCharacterId);
    ref.setLanguageID(kUsEnglish);
    return ref;
}

} // namespace sorel
