#pragma once

#include <QString>
#include <QStringList>

namespace sorel {

// The program's own texts are written in American English. Each British form of a short list
// (COLOUR, FULFILMENT, ORGANISATION, CENTRE, COUNSELLOR, JUDGEMENT ...) found in `text`, in
// any case, with the American form to write instead: "FAVOURED (write FAVOR)".
QStringList britishSpellings(const QString &text);

} // namespace sorel
