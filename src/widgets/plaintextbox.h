#pragma once

#include <QPlainTextEdit>

namespace sorel {

// A box of plain text that takes only the text of what is pasted or dropped into it. Data
// offering no format at all is refused before the toolkit looks at it: the toolkit reads the
// first format of a paste without checking there is one, and would crash on it.
class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace sorel
