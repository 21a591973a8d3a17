#pragma once

#include <QLabel>

namespace sorel {

// A line of status text that a screen reader speaks whenever it tells something: to assistive
// tools it is a notification, shown anew with each message, and named by its text. Screen
// readers speak a notification as it appears, wherever the keyboard is; a plain label that
// changes is heard only when it has the focus.
class SpokenStatus : public QLabel {
    Q_OBJECT
  public:
    explicit SpokenStatus(QWidget *parent = nullptr);

    // Shows `message` and has it spoken, even when the same message was shown already.
    void tell(const QString &message);
    // Empties the line without a word.
    void clearMessage();
};

} // namespace sorel
