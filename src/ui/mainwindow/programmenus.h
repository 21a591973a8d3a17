#pragma once

#include "core/readingrecord.h"
#include "platform/pointers/pointerchoice.h"

#include <QActionGroup>
#include <QFont>
#include <QObject>

#include <map>

class QAction;
class QMainWindow;
class QMenu;

namespace sorel {

class Content;

// What the menus' check marks show: the deck and spread chosen, and whether the music and
// Mireva are on.
struct MenuMarks {
    DeckMode deck = DeckMode::MajorArcana22;
    int spread = 2;
    bool musicOn = true;
    bool mirevaOn = false;
};

// The main window's menu bar. It only reports what the user chose; the check marks show the
// marks they are given, so a click never moves a mark by itself.
class ProgramMenus : public QObject {
    Q_OBJECT
  public:
    // Builds the menus on `window`'s menu bar; `withMirevaItems` adds Mireva ON and OFF.
    // The menus are drawn in `font`, the bar and every menu alike.
    ProgramMenus(QMainWindow *window, const Content &content, bool withMirevaItems,
                 const QFont &font);

    // Sets every check mark: deck, spread, music and Mireva.
    void showMarks(const MenuMarks &marks);
    // "Mireva Sums Up" is offered once there is a reading to sum up.
    void enableSumUp(bool enabled);

    // The bar's captions are padded with blanks; on a bar narrower than they need, they lose
    // most of them, so that every menu keeps its place on the bar.
    void fitCaptionsTo(int width);

  signals:
    void deckChosen(sorel::DeckMode mode);
    void spreadChosen(int spreadCode);
    void cardChosen(int card);
    void musicOnChosen();
    void musicOffChosen();
    void trackChosen();
    void mirevaOnChosen();
    void mirevaOffChosen();
    void sumUpChosen();
    void printChosen();
    void previewChosen();
    void pointerChosen(sorel::PointerChoice pointer);
    // Credits and the Information items, by the window's name.
    void informationChosen(const QString &windowName);
    void journalChosen();
    // Exit and Quit.
    void quitChosen();

  private:
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption);
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const QString &description);
    QAction *addMark(QMenu *menu, QActionGroup *group, const QString &name, const QString &caption,
                     const QString &description);
    QActionGroup *addGroup(QActionGroup::ExclusionPolicy policy);

    QMainWindow *m_window;
    QFont m_font;
    // The bar's items with their full captions.
    std::vector<std::pair<QAction *, QString>> m_barCaptions;
    QAction *m_majorDeck = nullptr;
    QAction *m_fullDeck = nullptr;
    std::map<int, QAction *> m_spreads; // by spread code
    QAction *m_track = nullptr;
    QAction *m_musicOn = nullptr;
    QAction *m_musicOff = nullptr;
    QAction *m_mirevaOn = nullptr;
    QAction *m_mirevaOff = nullptr;
    QAction *m_sumUp = nullptr;
    MenuMarks m_shown; // what the marks show, restored after a click on a mark
};

} // namespace sorel
