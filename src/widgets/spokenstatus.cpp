#include "widgets/spokenstatus.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace sorel {

namespace {

class SpokenStatusAccessible : public QAccessibleWidget {
  public:
    explicit SpokenStatusAccessible(SpokenStatus *status)
        : QAccessibleWidget(status, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const SpokenStatus *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *spokenStatusAccessible(const QString &, QObject *object)
{
    if (auto *status = qobject_cast<SpokenStatus *>(object))
        return new SpokenStatusAccessible(status);
    return nullptr;
}

} // namespace

SpokenStatus::SpokenStatus(QWidget *parent) : QLabel(parent)
{
    // Installed once the application exists: factories installed later are asked first, and
    // the toolkit's own, which would make this a plain label, comes with the application.
    static const bool installed = [] {
        QAccessible::installFactory(spokenStatusAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setWordWrap(true);
    // The line keeps its room while it is hidden for a moment to be shown anew.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void SpokenStatus::tell(const QString &message)
{
    setText(message);
    if (isHidden()) {
        show();
        return;
    }
    // A screen reader speaks a notification when it comes into view.
    hide();
    show();
}

void SpokenStatus::clearMessage()
{
    clear();
}

} // namespace sorel
