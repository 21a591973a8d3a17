#pragma once

#include "printing/printsink.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sorel::testing {

// Keeps every call a printed reading makes, in order, and can play a printer that gives up at
// a chosen call. Calls can also be passed on to a real printer.
class RecordingSink : public PrintSink {
  public:
    // One line per call: "<font 10>", "<page>", "<end>", or the text of a printed line.
    static QString fontCall(double points) { return QStringLiteral("<font %1>").arg(points); }
    static QString pageCall() { return QStringLiteral("<page>"); }
    static QString endCall() { return QStringLiteral("<end>"); }

    explicit RecordingSink(PrintSink *forwardTo = nullptr) : m_forward(forwardTo) {}

    // The call with this index (0 is the first) and every later one are refused; -1 never.
    int failFrom = -1;
    // Calls the printer took.
    QStringList calls;
    // Calls made after a refusal: a reading must stop at the first one.
    int callsAfterRefusal = 0;

    bool setFontSize(double points) override
    {
        return take(fontCall(points), [&](PrintSink &s) { return s.setFontSize(points); });
    }
    bool printLine(const QString &text) override
    {
        return take(text, [&](PrintSink &s) { return s.printLine(text); });
    }
    bool newPage() override
    {
        return take(pageCall(), [](PrintSink &s) { return s.newPage(); });
    }
    bool endDoc() override
    {
        return take(endCall(), [](PrintSink &s) { return s.endDoc(); });
    }

    // The printed lines page by page, without the font, page and end calls.
    QList<QStringList> pages() const
    {
        QList<QStringList> result{QStringList()};
        for (const QString &call : calls) {
            if (call == pageCall())
                result.append(QStringList());
            else if (call != endCall() && !call.startsWith(QStringLiteral("<font ")))
                result.last().append(call);
        }
        return result;
    }

  private:
    template <typename Forward> bool take(const QString &call, Forward forward)
    {
        if (m_refused) {
            ++callsAfterRefusal;
            return false;
        }
        if (failFrom >= 0 && calls.size() >= failFrom) {
            m_refused = true;
            return false;
        }
        if (m_forward && !forward(*m_forward)) {
            m_refused = true;
            return false;
        }
        calls.append(call);
        return true;
    }

    PrintSink *m_forward = nullptr;
    bool m_refused = false;
};

} // namespace sorel::testing
