#include "platform/character/charactervoice.h"

#include "core/log.h"
#include "platform/character/characterdata.h"
#include "platform/character/espeakengine.h"
#include "platform/character/fliteengine.h"
#include "platform/character/speechstream.h"

namespace sorel {

namespace {

// Asks the first engine, and the second when the first makes no sound.
class FallbackSpeechEngine : public SpeechEngine {
  public:
    FallbackSpeechEngine(std::unique_ptr<SpeechEngine> first, std::unique_ptr<SpeechEngine> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }

    Speech synthesize(const QString &text, const QString &voice) override
    {
        Speech speech = m_first->synthesize(text, voice);
        if (speech.samples.empty())
            speech = m_second->synthesize(text, voice);
        return speech;
    }

    void synthesizeInto(SpeechStream &stream, const QString &text, const QString &voice) override
    {
        m_first->synthesizeInto(stream, text, voice);
        if (!stream.hasBegun())
            m_second->synthesizeInto(stream, text, voice);
    }

    QString voiceName() const override { return m_first->voiceName(); }

  private:
    std::unique_ptr<SpeechEngine> m_first;
    std::unique_ptr<SpeechEngine> m_second;
};

} // namespace

std::shared_ptr<SpeechEngine> speechEngineFor(const CharacterVoice &voice)
{
    if (voice.engine == CharacterVoice::Engine::Flite) {
        // Nothing is loaded here: Flite and the voice come with her first words, and if they do
        // not load then, espeak-ng speaks in their place.
        if (FliteEngine::isKnownVoice(voice.name))
            return std::make_shared<FallbackSpeechEngine>(
                std::make_unique<FliteEngine>(voice.name, voice.rate, voice.pitch),
                std::make_unique<EspeakEngine>());
        qCWarning(tarotLog) << "The voice" << voice.name
                            << "is not one Flite has; she speaks with espeak-ng instead";
        return std::make_shared<EspeakEngine>();
    }
    return std::make_shared<EspeakEngine>(voice.name, voice.rate, voice.pitch);
}

} // namespace sorel
