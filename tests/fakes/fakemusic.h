#pragma once

#include "core/soundcontrol.h"

#include <QStringList>

namespace sorel::testing {

// Records what the music was told, in order: "play once", "play repeat" or "stop".
class RecordingMusic : public Music {
  public:
    void play(bool repeat) override
    {
        log << (repeat ? QStringLiteral("play repeat") : QStringLiteral("play once"));
    }
    void stop() override { log << QStringLiteral("stop"); }

    QStringList log;
};

} // namespace sorel::testing
