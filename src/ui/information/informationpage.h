#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace sorel {

// One part of an information page's text, as a label of its design. Places are in twips inside
// the window.
struct InformationLabel {
    QString name;
    QString text;
    QColor colour;
    double pointSize = 8.25;
    bool centred = false;
    QRectF place;
};

// The fixed layout of one information window: its outer size and its place on the screen in
// twips, for each layout, and its labels; the window shows them in reading order, top down.
struct InformationPage {
    QString name;
    QString accessibleName;
    QSizeF size;
    QPointF smallLayoutPlace;
    QPointF largeLayoutPlace;
    bool inTaskbar = true;
    std::vector<InformationLabel> labels;
};

// The seven pages in the order the menus list them: FAQ, GD4, Form21, Form2, Form19, RHelp and
// the credits GD2. Long texts come from the program's resources.
const std::vector<InformationPage> &informationPages();
const InformationPage *informationPage(const QString &name);

} // namespace sorel
