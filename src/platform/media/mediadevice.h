#pragma once

#include <QString>

namespace sorel {

// The command layer under the media module: text commands in, a result code and a reply text
// out. It stands where the desktop's media control interface stood, so the module above speaks
// the same command strings to it ("open <file> type mpegvideo Alias Movie0 ...", "play Movie0
// from 0 to 4605", "status Movie0 position" ...). Keywords and aliases are matched without
// regard to letter case, and trailing blanks of a command are ignored.
class MediaDevice {
  public:
    virtual ~MediaDevice() = default;

    // Carries out one command. Returns 0 on success, otherwise an error code for errorString().
    // `reply` receives the answer of a status query and is emptied for every other command.
    // Never throws.
    virtual int sendString(const QString &command, QString &reply) = 0;

    // A short text for an error code returned by sendString().
    virtual QString errorString(int code) const = 0;
};

} // namespace sorel
