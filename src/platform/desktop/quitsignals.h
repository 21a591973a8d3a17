#pragma once

#include <QObject>

class QSocketNotifier;

namespace sorel {

// Turns the signals a desktop sends to end a program (SIGTERM at logout or shutdown, SIGINT
// from a terminal, SIGHUP when the terminal goes) into a Qt signal, so the program ends
// through its own shut-down. Only one may exist at a time.
class QuitSignals : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    bool isWatching() const { return m_notifier != nullptr; }

  signals:
    void quitRequested(int signalNumber);

  private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace sorel
