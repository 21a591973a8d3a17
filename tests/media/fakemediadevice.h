#pragma once

#include "platform/media/mediadevice.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace sorel::testing {

// Records every command exactly as it arrives and answers from a table: a command that is not
// in the table succeeds with an empty reply.
class FakeMediaDevice : public MediaDevice {
  public:
    struct Answer {
        int code = 0;
        QString reply;
    };

    int sendString(const QString &command, QString &reply) override
    {
        sent << command;
        const Answer answer = answers.value(withoutPadding(command));
        reply = answer.reply;
        return answer.code;
    }

    QString errorString(int code) const override
    {
        return errorTexts.value(code, QStringLiteral("fake error %1").arg(code));
    }

    // The commands with the blanks that fill their fields removed.
    QStringList commands() const
    {
        QStringList result;
        for (const QString &command : sent)
            result << withoutPadding(command);
        return result;
    }

    void answer(const QString &command, int code, const QString &reply = {})
    {
        answers.insert(command, {code, reply});
    }

    static QString withoutPadding(QString command)
    {
        while (command.endsWith(QLatin1Char(' ')))
            command.chop(1);
        return command;
    }

    QStringList sent;
    QHash<QString, Answer> answers;
    QHash<int, QString> errorTexts;
};

} // namespace sorel::testing
