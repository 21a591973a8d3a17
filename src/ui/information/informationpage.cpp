/*
 * Builds the fixed text layouts of the seven information windows and finds them by name.
 * buildPages assembles every page from InformationLabel values. Long texts come from Qt resources
 * through resourceText, and short titles come from translated strings. heading and body fix the
 * colour, size and alignment that each kind of label shares. informationPages keeps the result in
 * a function-local static, so the vector, and every page pointer or reference taken from it, lasts
 * until the program ends; InformationWindow relies on this, because it keeps a reference to its
 * page.
 */
#include "ui/information/informationpage.h"

#include "platform/installation/runtimefiles.h"
#include "widgets/controls.h"

#include <QCoreApplication>
#include <QFile>

namespace sorel {

namespace {

// A long text shipped as a resource; line breaks are kept, the final one is not.
QString resourceText(const QString &name)
{
    // The text is read from the compiled-in :/info/ prefix. A name that is not there fails to
    // open, and the label gets empty text rather than an error.
    QFile file(QStringLiteral(":/info/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Every trailing line break is removed, not just the last one. This matters because PageText
    // makes one block per line, so a trailing break would leave an empty last line in the part.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Headings are always red. The caller chooses the size, the centring and the place, given in twips
// as left, top, width and height.
InformationLabel heading(const QString &name, const QString &text, double pointSize, bool centred,
                         QRectF place)
{
    return {name, text, colours::red, pointSize, centred, place};
}

// Body text is always 8.25 points and left-aligned, with its text read from the named resource.
// Callers that need another size or centring change the returned label afterwards.
InformationLabel body(const QString &name, const QString &resource, const QColor &colour,
                      QRectF place)
{
    return {name, resourceText(resource), colour, 8.25, false, place};
}

// Pages go in the order the menus list them. Their labels may come in any order, because the
// window sorts them by top and then by left; the order here only decides between labels at the
// same spot.
std::vector<InformationPage> buildPages()
{
    const QColor orange = colours::lightOrange;
    const QColor red = colours::red;
    std::vector<InformationPage> pages;

    // The fields follow InformationPage in order: name, accessible name, outer size, place in the
    // small layout, place in the large layout (all in twips), and whether the window shows in the
    // taskbar. Only this page and the help page stay out of the taskbar.
    pages.push_back({QStringLiteral("FAQ"),
                     QCoreApplication::translate("InformationPage", "Frequently asked questions"),
                     {5970, 7560},
                     {3375, 645},
                     {6075, 1050},
                     false,
                     {body(QStringLiteral("Label1"), QStringLiteral("faq.txt"), orange,
                           {120, 120, 5655, 7335})}});

    pages.push_back({QStringLiteral("GD4"),
                     QCoreApplication::translate("InformationPage", "Program history"),
                     {6405, 6015},
                     {3375, 1860},
                     {6075, 3000},
                     true,
                     {heading(QStringLiteral("Label1"),
                              QCoreApplication::translate("InformationPage",
                                                          "History of Sorel Tarot - Orvanel"),
                              9.75, true, {240, 360, 5895, 375}),
                      body(QStringLiteral("Label2"), QStringLiteral("history.txt"), orange,
                           {240, 960, 6015, 1215}),
                      body(QStringLiteral("Label3"), QStringLiteral("history_offers.txt"), orange,
                           {240, 2520, 5895, 1575}),
                      body(QStringLiteral("Label4"), QStringLiteral("history_readers.txt"), red,
                           {240, 4440, 6015, 1335})}});

    // This closing note is the only white label, and it is made before the page that uses it.
    const InformationLabel note =
        body(QStringLiteral("Label4"), QStringLiteral("problems_note.txt"), colours::white,
             {240, 5640, 5775, 495});
    pages.push_back({QStringLiteral("Form21"),
                     QCoreApplication::translate("InformationPage", "Problem analysis"),
                     {6150, 6435},
                     {3375, 1650},
                     {6075, 2180},
                     true,
                     {heading(QStringLiteral("Label1"),
                              QCoreApplication::translate("InformationPage", "Problem Analysis"),
                              13.5, true, {240, 360, 5775, 375}),
                      body(QStringLiteral("Label2"), QStringLiteral("problems.txt"), orange,
                           {240, 960, 5775, 1815}),
                      body(QStringLiteral("Label3"), QStringLiteral("problems_speech.txt"), orange,
                           {240, 2880, 5775, 2535}),
                      note}});

    // The files the program reads, from the same list the file check (--check-files) reads; the
    // list takes the width of the window, as the names are more than a narrow column holds.
    InformationLabel fileList{QStringLiteral("Label2"),
                              runtimeFileListing(runtimeFiles()).join(QLatin1Char('\n')),
                              orange,
                              9.75,
                              false,
                              {240, 1800, 5280, 1935}};
    InformationLabel contact =
        body(QStringLiteral("Label4"), QStringLiteral("contents_contact.txt"), red,
             {120, 5040, 5535, 255});
    // body gave 8.25 points and left alignment; the contact line is raised to 9.75 points and
    // centred to match the headings around it.
    contact.pointSize = 9.75;
    contact.centred = true;
    pages.push_back(
        {QStringLiteral("Form2"),
         QCoreApplication::translate("InformationPage", "Program contents"),
         {5760, 5640},
         {3675, 1890},
         {6075, 3040},
         true,
         {heading(QStringLiteral("Label1"),
                  QCoreApplication::translate("InformationPage",
                                              "This program uses the following files: "),
                  9.75, true, {120, 600, 5535, 255}),
          fileList,
          heading(QStringLiteral("Label3"),
                  QCoreApplication::translate(
                      "InformationPage", "If any files are missing, please contact the author:"),
                  9.75, true, {120, 4680, 5535, 255}),
          contact}});

    pages.push_back(
        {QStringLiteral("Form19"),
         QCoreApplication::translate("InformationPage", "Program installation"),
         {5745, 5805},
         {3675, 1890},
         {6075, 2850},
         true,
         {heading(QStringLiteral("Label1"),
                  QCoreApplication::translate("InformationPage", "Installation Instructions"), 13.5,
                  true, {240, 840, 5055, 495}),
          body(QStringLiteral("Label2"), QStringLiteral("installation.txt"), orange,
               {600, 2040, 4455, 2415})}});

    // Here only the heading is left-aligned, so its leading spaces indent it.
    pages.push_back(
        {QStringLiteral("RHelp"),
         QCoreApplication::translate("InformationPage", "Program help"),
         {6045, 7845},
         {3375, 645},
         {6075, 770},
         false,
         {heading(QStringLiteral("Label1"),
                  QCoreApplication::translate("InformationPage",
                                              "  Use the following steps to read your cards:"),
                  9.75, false, {120, 120, 5535, 375}),
          body(QStringLiteral("Label2"), QStringLiteral("help_steps.txt"), orange,
               {240, 480, 5775, 4695}),
          // The keys of a reading, for those who read it with the keyboard alone.
          body(QStringLiteral("Label5"), QStringLiteral("help_keys.txt"), orange,
               {240, 3600, 5775, 1560}),
          body(QStringLiteral("Label3"), QStringLiteral("help_technique.txt"), red,
               {120, 5280, 5775, 855}),
          body(QStringLiteral("Label4"), QStringLiteral("help_note.txt"), red,
               {120, 6240, 5775, 1455})}});

    // Every credits title is an 8.25-point, red, centred band 255 twips high in the same column,
    // and only its top changes. For example, the title at 780 ends at 1035, which is where its
    // entry begins.
    auto title = [&](const QString &name, const QString &text, double top) {
        return heading(name, text, 8.25, true, {240, top, 4935, 255});
    };
    // Credits entries are orange resource texts, and unlike other body text they are centred.
    auto entry = [&](const QString &name, const QString &resource, QRectF place) {
        InformationLabel label = body(name, resource, orange, place);
        label.centred = true;
        return label;
    };
    // The music title is one translated line rather than a resource. It fills the gap between its
    // heading and the music entry: the heading at 4395 ends at 4650, where this label starts, and
    // this label ends at 4905, where the entry starts.
    InformationLabel siesta{QStringLiteral("Label9"),
                            QCoreApplication::translate("InformationPage", "Siesta in Granada"),
                            orange,
                            8.25,
                            true,
                            {240, 4650, 4935, 255}};
    // The credits name what the program is made with, each with its license, and the program's
    // own licenses: the entries take the height of their lines, and the titles move up to make
    // room for them inside the same window.
    pages.push_back(
        {QStringLiteral("GD2"),
         QCoreApplication::translate("InformationPage", "Credits"),
         {5580, 5820},
         {3825, 1650},
         {6075, 2825},
         true,
         {heading(QStringLiteral("Label1"),
                  QCoreApplication::translate("InformationPage", "Credits"), 13.5, true,
                  {240, 240, 4935, 495}),
          title(QStringLiteral("Label2"),
                QCoreApplication::translate("InformationPage", "Sorel Tarot Software Program"),
                780),
          entry(QStringLiteral("Label3"), QStringLiteral("credits_program.txt"),
                {240, 1035, 5055, 1605}),
          title(QStringLiteral("Label4"),
                QCoreApplication::translate("InformationPage", "Card Deck"), 2700),
          entry(QStringLiteral("Label5"), QStringLiteral("credits_deck.txt"),
                {240, 2955, 4935, 435}),
          title(QStringLiteral("Label6"),
                QCoreApplication::translate("InformationPage", "Mireva, the Fortune Teller"), 3450),
          entry(QStringLiteral("Label7"), QStringLiteral("credits_mireva.txt"),
                {240, 3705, 4935, 630}),
          title(QStringLiteral("Label8"),
                QCoreApplication::translate("InformationPage", "Music Selections:"), 4395),
          siesta,
          entry(QStringLiteral("Label10"), QStringLiteral("credits_music.txt"),
                {240, 4905, 4935, 435})}});

    return pages;
}

} // namespace

const std::vector<InformationPage> &informationPages()
{
    // The pages are built on the first call only. C++ makes that initialisation thread-safe, and
    // the resources are read only that once.
    static const std::vector<InformationPage> pages = buildPages();
    return pages;
}

const InformationPage *informationPage(const QString &name)
{
    // This is a linear search, and the first page whose name matches exactly is returned. An
    // unknown name gives null.
    for (const InformationPage &page : informationPages()) {
        if (page.name == name)
            return &page;
    }
    return nullptr;
}

} // namespace sorel
