#pragma once

#include "platform/character/agent.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace sorel::testing {

// Records every operation on the character as a line of text, in call order.
class RecordingCharacter : public AgentCharacter {
  public:
    explicit RecordingCharacter(QStringList &log) : m_log(log) {}

    void setLanguageID(int id) override { m_log << QStringLiteral("language %1").arg(id); }
    int width() const override { return m_width; }
    void setWidth(int w) override
    {
        m_width = w;
        m_log << QStringLiteral("width %1").arg(w);
    }
    int height() const override { return m_height; }
    void setHeight(int h) override
    {
        m_height = h;
        m_log << QStringLiteral("height %1").arg(h);
    }
    void moveTo(int x, int y) override { m_log << QStringLiteral("move %1,%2").arg(x).arg(y); }
    void show() override { m_log << QStringLiteral("show"); }
    void speak(const QString &text) override { m_log << QStringLiteral("speak ") + text; }
    void stop() override { m_log << QStringLiteral("stop"); }
    // Kept apart from the log, which tests compare whole.
    void standInFrontOf(QWidget *window) override { inFrontOf = window; }

    QPointer<QWidget> inFrontOf;
    int m_width = 155;
    int m_height = 201;

  private:
    QStringList &m_log;
};

// Hands out one shared recording character, or fails every load when `available` is false.
class RecordingAgentServer : public AgentServer {
  public:
    std::shared_ptr<AgentCharacter> load(const QString &id, const QString &file) override
    {
        log << QStringLiteral("load %1 %2").arg(id, file);
        if (!available)
            return nullptr;
        if (!character)
            character = std::make_shared<RecordingCharacter>(log);
        return character;
    }

    bool available = true;
    QStringList log;
    std::shared_ptr<RecordingCharacter> character;
};

} // namespace sorel::testing
