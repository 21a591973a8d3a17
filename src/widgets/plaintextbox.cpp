/*
 * Lets an editable box take only the plain text of pasted or dropped data, and refuses data that
 * offers neither text nor HTML.
 */
#include "widgets/plaintextbox.h"

#include <QMimeData>
#include <QTextDocumentFragment>

namespace sorel {

bool PlainTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return !isReadOnly() && source && (source->hasText() || source->hasHtml());
}

void PlainTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!canInsertFromMimeData(source))
        return;
    // When both text and HTML are offered, the text is used; HTML on its own is reduced to its
    // plain text first.
    const QString text = source->hasText()
                             ? source->text()
                             : QTextDocumentFragment::fromHtml(source->html()).toPlainText();
    if (!text.isEmpty())
        insertPlainText(text);
}

} // namespace sorel
