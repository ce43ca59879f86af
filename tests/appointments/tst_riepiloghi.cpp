// The three status summaries and the appointment search, driven against a stand-in card.
#include "AppointmentTestSupport.h"
#include "widgets/ScreenWindow.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "appointments/Assolti.h"
#include "appointments/Confermati.h"
#include "appointments/Scaduti.h"
#include "appointments/TrovaScadenze.h"
#include "archive/ArchiveFile.h"
#include "appointments/AppointmentRules.h"
#include "common/DateRules.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Printing.h"
#include "widgets/LinesList.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace AppointmentRecord;
using AppointmentTest::Fields;
using Kind = Messages::Kind;

namespace {
// The stored text for a finished appointment. The accented letter is written as an escape, so it
// does not depend on the source file's encoding.
const QString doneFlag = QStringLiteral("S\u00EC");

// What the card would do with a loaded record: remember it.
struct FakeCard {
    // The position counts records in the archive from 1, so a test can tell which of several
    // similar records was loaded.
    QList<std::pair<QString, qint64>> loaded; // (Note, position)
    // The returned function keeps a pointer to this object, so the card must outlive each screen
    // it is handed to. The tests declare it before the screen for that reason.
    LoadAppointment load()
    {
        return [this](const Record &r, qint64 position) { loaded.append({r.text(Note), position}); };
    }
};

// Dates around "today", 07/03/2024.
// Each with its own client, so each has its own line.
const QList<Fields> sample = {
    {{Data, "07/03/2024"}, {Note, "oggi"}, {Contatto, "oggi"}},
    {{Data, "06/03/2024"}, {Note, "ieri"}, {Contatto, "ieri"}},
    {{Data, "06/03/2024"}, {Note, "ieri, assolto"}, {Contatto, "ieri, assolto"}, {Ottemperata, doneFlag}},
    {{Data, "31/02/2024"}, {Note, "data illeggibile"}, {Contatto, "data illeggibile"}},
    {{Data, "01/01/2024"}, {Note, "gennaio"}, {Contatto, "gennaio"}},
    {{Data, "20/03/2024"}, {Note, "futuro"}, {Contatto, "futuro"}},
    {{Data, "01/01/2024"}, {Note, "senza stato"}, {Contatto, "senza stato"}, {Ottemperata, ""}},
};

// The screens share this object name for their list, which lets one helper serve the summaries and
// the search alike.
LinesList *listOf(QWidget *w)
{
    return w->findChild<LinesList *>(QStringLiteral("lstRecords"));
}
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

// The notes of the listed records, through their lines.
QStringList notesListed(LinesList *list, const QList<Fields> &archive)
{
    // A list holds only text, so each line is traced back by building the line of every record and
    // comparing. The result follows the list's order. A note is added once, so a line listed twice
    // would not show here; callers that care compare the list's count as well.
    QStringList notes;
    for (const QString &line : list->lines())
        for (const Fields &f : archive)
            if (AppointmentRules::line(AppointmentTest::record(f)) == line && !notes.contains(f.value(Note)))
                notes << f.value(Note);
    return notes;
}

// The four list screens of this file, each as its own window.
std::unique_ptr<QDialog> listScreen(int which, FakeCard *card)
{
    // The numbers match the rows of listScreens_data: 0 to do, 1 expired, 2 done, 3 the search. A
    // new screen needs an entry in both places.
    if (which == 0)
        return std::make_unique<TfrmConfermati>(nullptr, card->load());
    if (which == 1)
        return std::make_unique<TfrmScaduti>(nullptr, card->load());
    if (which == 2)
        return std::make_unique<TfrmAssolti>(nullptr, card->load());
    return std::make_unique<TfrmTrovaScadenze>(nullptr, card->load());
}

void listScreens_data()
{
    // Shared by the tests that must hold on every list screen; their _data slots only call this.
    QTest::addColumn<int>("which");
    QTest::newRow("to do") << 0;
    QTest::newRow("expired") << 1;
    QTest::newRow("done") << 2;
    QTest::newRow("search") << 3;
}

// Shown with its lines: the search after "Cerca" with no criteria.
void showLines(QDialog *screen)
{
    screen->show();
    // A failed check in this helper returns from the helper alone; the calling test is marked as
    // failed but runs on.
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    // A summary fills its list when shown. The search shows its criteria first and has no lines
    // until its button is clicked.
    if (auto *search = qobject_cast<TfrmTrovaScadenze *>(screen))
        QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
}
}

class TestRiepiloghi : public QObject
{
    Q_OBJECT

private:
    // Made new before each test and removed after it, so no archive written by one test is seen by
    // the next. Screens are local to the tests and are gone before the folder is.
    std::unique_ptr<TempProgramFolder> folder;

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Printing::setTestMode(true);
        // Which records are expired depends on the current day, so the clock stands still at
        // 07/03/2024, the day the sample is built around.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(9, 0)));
        // Sets the date separator and time format, so that the results do not follow the regional
        // settings of the machine.
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }
    void cleanupTestCase()
    {
        // Clock and DateRules hold global settings, so both are given back once the last test is
        // over.
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
    }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        Messages::clearLog();
        Printing::clearJobs();
    }
    void cleanup() { folder.reset(); }

    void eachSummaryListsItsStatus_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("notes");
        // The list takes records by their flag alone, so the one with the impossible date
        // 31/02/2024 is in it. The record with an empty flag appears in none of the three lists:
        // it counts neither as to do nor as done.
        QTest::newRow("to do") << 0 << " Riepilogo impegni da assolvere"
                               << QStringList{"oggi", "ieri", "data illeggibile", "gennaio", "futuro"};
        // The unreadable date is skipped and the walk goes on to January.
        QTest::newRow("expired") << 1 << " Riepilogo impegni scaduti e non assolti" << QStringList{"ieri", "gennaio"};
        QTest::newRow("done") << 2 << " Riepilogo impegni assolti" << QStringList{"ieri, assolto"};
    }
    void eachSummaryListsItsStatus()
    {
        QFETCH(int, which);
        // The captions begin with a blank, which is part of the expected title.
        QFETCH(QString, caption);
        QFETCH(QStringList, notes);
        folder->writeFile(fileName(), AppointmentTest::archive(sample));
        std::unique_ptr<AppointmentSummary> summary;
        if (which == 0)
            summary = std::make_unique<TfrmConfermati>();
        else if (which == 1)
            summary = std::make_unique<TfrmScaduti>();
        else
            summary = std::make_unique<TfrmAssolti>();
        summary->show();
        QCOMPARE(summary->windowTitle(), caption);
        QCOMPARE(Screen::clientSize(summary.get()), QSize(862, 560));
        QCOMPARE(notesListed(listOf(summary.get()), sample), notes);
        // Comparing notes alone would miss a line listed twice, so the number of lines is checked
        // too.
        QCOMPARE(listOf(summary.get())->count(), notes.size());
        QVERIFY(Messages::log().isEmpty());

        // Printed whole, with the summary's title.
        QTest::mouseClick(button(summary.get(), "btnStampa"), Qt::LeftButton);
        QCOMPARE(Printing::jobs().size(), 1);
        // The three summaries use the same report name; they differ in the title.
        QCOMPARE(Printing::jobs().first().reportName, QStringLiteral("Riepilogo dati"));
    }

    void doneOnTheCardMovesBetweenLists()
    {
        QList<Fields> archive = {{{Data, "01/03/2024"}, {Note, "uno"}}};
        folder->writeFile(fileName(), AppointmentTest::archive(archive));
        TfrmConfermati toDo;
        toDo.show();
        QCOMPARE(listOf(&toDo)->count(), 1);
        toDo.hide();
        archive[0][Ottemperata] = doneFlag;
        folder->writeFile(fileName(), AppointmentTest::archive(archive));
        // The archive was rewritten while the screen was hidden. The line disappears because each
        // show reads the file again, without a new screen being made.
        toDo.show();
        QCOMPARE(listOf(&toDo)->count(), 0);
        TfrmAssolti doneList;
        doneList.show();
        QCOMPARE(listOf(&doneList)->count(), 1);
    }

    void doubleClickLoadsTheLastRecordWithThatLine()
    {
        // Equal lines (services cut at 42 characters), one done and one not.
        const QString longServices = QString(42, u's');
        const QList<Fields> archive = {
            {{Note, "primo"}, {Causale, longServices + "AAA"}},
            {{Note, "altro"}, {Contatto, "Altri"}},
            {{Note, "ultimo, assolto"}, {Causale, longServices + "BBB"}, {Ottemperata, doneFlag}},
        };
        folder->writeFile(fileName(), AppointmentTest::archive(archive));
        FakeCard card;
        TfrmConfermati summary(nullptr, card.load());
        summary.show();
        // Two lines, because the third record is done and does not belong in this list.
        QCOMPARE(listOf(&summary)->count(), 2);
        // The line is looked up in the whole archive and not among the listed records. The last
        // match wins, so record 3 is loaded although it is done and was never in this list.
        doubleClickLine(listOf(&summary), 0);
        QVERIFY(!summary.isVisible());
        // Loaded once, after the whole archive was read.
        QCOMPARE(card.loaded, (QList<std::pair<QString, qint64>>{{"ultimo, assolto", 3}}));
        QCOMPARE(listOf(&summary)->count(), 0); // closing empties the list
    }

    void doubleClickWithoutACardOrLineLoadsNothing()
    {
        folder->writeFile(fileName(), AppointmentTest::archive({{}}));
        FakeCard card;
        {
            TfrmScaduti summary; // made by the start-up list: no card
            summary.show();
            doubleClickLine(listOf(&summary), 0);
            QVERIFY(!summary.isVisible());
        }
        TfrmScaduti summary(nullptr, card.load());
        // With a card present, an empty selection is now the only thing that prevents loading.
        summary.show();
        doubleClickEmptyArea(listOf(&summary)); // nothing selected
        QVERIFY(!summary.isVisible());
        // The archive gone between the listing and the double click: closed, nothing loaded.
        summary.show();
        QFile::remove(folder->filePath(fileName()));
        // A folder with the archive's name takes its place, so opening it as a file fails, while a
        // merely missing archive would be created empty.
        QDir(folder->path()).mkdir(fileName());
        doubleClickLine(listOf(&summary), 0);
        QVERIFY(!summary.isVisible());
        QVERIFY(card.loaded.isEmpty());
        // The failed lookup is silent: the screen closes without a message.
        QVERIFY(Messages::log().isEmpty());
    }

    void findInTheList()
    {
        folder->writeFile(fileName(),
                          AppointmentTest::archive(
                              {{{Contatto, "Rossi Mario"}}, {{Contatto, "Verdi Anna"}}, {{Contatto, "Rossini Lia"}}}));
        TfrmConfermati summary;
        summary.show();
        QLineEdit *find = summary.findChild<QLineEdit *>(QStringLiteral("txtTrova"));
        // In a window that is not active no widget has the focus, so the widget due to receive it
        // is accepted too.
        QVERIFY(find->hasFocus() || summary.focusWidget() == find);
        clickAndType(find, QStringLiteral("ROSS"));
        QTest::mouseClick(button(&summary, "btnTrova"), Qt::LeftButton);
        // The search ignores case and looks inside the line: "ROSS" finds "Rossi Mario" in row 0.
        QCOMPARE(listOf(&summary)->currentRow(), 0);
        QTest::mouseClick(button(&summary, "btnTrova"), Qt::LeftButton);
        // The second click goes on below the current row, passes over "Verdi Anna" and stops at
        // "Rossini Lia".
        QCOMPARE(listOf(&summary)->currentRow(), 2);
        // Shown again: the search starts from the top, with an empty field.
        summary.hide();
        summary.show();
        QCOMPARE(find->text(), QString());
        // The remembered key decides whether a search continues or starts over, so it must be
        // cleared together with the field.
        QCOMPARE(listOf(&summary)->lastFindKey(), QString());
    }

    void emptyArchive()
    {
        TfrmAssolti summary;
        summary.show();
        QCOMPARE(listOf(&summary)->count(), 0);
        QCOMPARE(folder->fileSize(fileName()), qint64(0)); // created empty
        QTest::mouseClick(button(&summary, "btnTrova"), Qt::LeftButton);
        QCOMPARE(Messages::log().size(), 1);
        // The message is a plain one and replaces the search; it comes before the empty search
        // field matters.
        QCOMPARE(Messages::log().first().kind, Kind::Plain);
        QCOMPARE(Messages::log().first().text,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    // A double-click on the list's empty area acts on the selected line: with none it
    // closes the screen and loads nothing, also on an empty list; with one it loads
    // that line and closes.
    void doubleClickOnEmptyArea_data() { listScreens_data(); }
    void doubleClickOnEmptyArea()
    {
        QFETCH(int, which);
        // One open and one done record, both before 07/03/2024. The to-do and the expired list
        // show "a", the done list shows "b", and the search shows both.
        folder->writeFile(fileName(),
                          AppointmentTest::archive({{{Note, "a"}, {Data, "01/03/2024"}},
                                                    {{Note, "b"}, {Data, "02/03/2024"}, {Ottemperata, doneFlag}}}));
        FakeCard card;
        std::unique_ptr<QDialog> screen = listScreen(which, &card);
        showLines(screen.get());
        QCOMPARE(listOf(screen.get())->count(), which == 3 ? 2 : 1);
        // A freshly filled list has no selected line, which is the condition for the first case.
        QCOMPARE(listOf(screen.get())->currentRow(), -1);
        doubleClickEmptyArea(listOf(screen.get()));
        QVERIFY(!screen->isVisible());
        QVERIFY(card.loaded.isEmpty());

        // A closed screen has emptied its list, so the second case starts with a new one.
        screen = listScreen(which, &card);
        showLines(screen.get());
        LinesList *list = listOf(screen.get());
        // A real click in the middle of the first line selects it without opening it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(list->currentRow(), 0);
        doubleClickEmptyArea(list);
        QVERIFY(!screen->isVisible());
        // Row 0 is record 1 on every screen but the done list, where it is record 2.
        QCOMPARE(card.loaded,
                 (QList<std::pair<QString, qint64>>{which == 2 ? std::pair<QString, qint64>{"b", 2}
                                                               : std::pair<QString, qint64>{"a", 1}}));

        // Forgets the record loaded in the second case, so the last check speaks for the empty
        // list alone.
        card.loaded.clear();
        QFile::remove(folder->filePath(fileName()));
        screen = listScreen(which, &card);
        showLines(screen.get());
        QCOMPARE(listOf(screen.get())->count(), 0);
        doubleClickEmptyArea(listOf(screen.get()));
        QVERIFY(!screen->isVisible());
        QVERIFY(card.loaded.isEmpty());
        QVERIFY(Messages::log().isEmpty());
    }

    // The banner above the list shows its whole text: nothing of it reaches the
    // picture's right edge, where a cut text would run on.
    void bannerShowsItsWholeText_data() { listScreens_data(); }
    void bannerShowsItsWholeText()
    {
        QFETCH(int, which);
        FakeCard card;
        std::unique_ptr<QDialog> screen = listScreen(which, &card);
        showLines(screen.get());
        // The banner is found by name because the screens share no type here beyond QDialog.
        QWidget *banner = screen->findChild<QWidget *>(QStringLiteral("imgIstruzioni"));
        QVERIFY(banner && banner->isVisible());
        // The banner is judged by its drawn pixels, since a label's text would still be complete
        // when its drawing is cut.
        const QImage picture = banner->grab().toImage();
        const auto lightPixels = [&picture](int fromX, int toX) {
            int n = 0;
            // The top and bottom 8 rows are left out, so light pixels along those edges do not
            // count as text.
            for (int y = 8; y < picture.height() - 8; ++y)
                for (int x = fromX; x < toX; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // A pixel counts as text when all three colours are above 160; the comparison
                    // adds 1 or 0.
                    n += c.red() > 160 && c.green() > 160 && c.blue() > 160;
                }
            return n;
        };
        QVERIFY(lightPixels(0, picture.width()) > 200); // the text is there
        // The last 14 columns must hold no light pixel. The check before it is needed as well,
        // because a banner without text would pass this one.
        QCOMPARE(lightPixels(picture.width() - 14, picture.width()), 0);
    }

    // ---- the search ---------------------------------------------------------

    void search_data()
    {
        QTest::addColumn<QList<AppointmentRules::Criterion>>("criteria");
        QTest::addColumn<QStringList>("notes");
        using C = AppointmentRules::Criterion;
        QTest::newRow("no criteria") << QList<C>{} << QStringList{"a", "b", "c", "d"};
        // A criterion made of blanks sets no condition, just like an empty field.
        QTest::newRow("blanks only") << QList<C>{{Contatto, "   "}} << QStringList{"a", "b", "c", "d"};
        // The text may stand anywhere in the field, so it is found at the start of "Rossi Mario"
        // and at the end of "Mario ROSSI".
        QTest::newRow("name, any case") << QList<C>{{Contatto, "rossi"}} << QStringList{"a", "b"};
        // Only the plain letters are compared without case. The stored text ends in a capital
        // accented letter, so the small one does not match it.
        QTest::newRow("accent keeps its case") << QList<C>{{Luogo, QStringLiteral("citt\u00E0")}} << QStringList{};
        // A blank at the end counts once there is other text: it is found between the two names of
        // "a", while in "b" the surname ends the field.
        QTest::newRow("trailing blank") << QList<C>{{Contatto, "rossi "}} << QStringList{"a"};
        QTest::newRow("month") << QList<C>{{Data, "03/2024"}} << QStringList{"a", "c"};
        // The colon ties the number to the hour: "09:10" contains 10 but not "10:", so record "c"
        // stays out.
        QTest::newRow("hour") << QList<C>{{Ora, "10:"}} << QStringList{"a", "d"};
        // All criteria must hold. 2024 gives "a" and "c", the name gives "a" and "b", so only "a"
        // is left.
        QTest::newRow("two criteria") << QList<C>{{Data, "2024"}, {Contatto, "ROSSI"}} << QStringList{"a"};
        QTest::newRow("one of two fails") << QList<C>{{Data, "2024"}, {Tel, "06"}} << QStringList{};
    }
    void search()
    {
        QFETCH(QList<AppointmentRules::Criterion>, criteria);
        QFETCH(QStringList, notes);
        const QList<Fields> archive = {
            {{Note, "a"},
             {Contatto, "Rossi Mario"},
             {Data, "15/03/2024"},
             {Ora, "10:15"},
             {Luogo, QStringLiteral("CITT\u00C0")}},
            {{Note, "b"}, {Contatto, "Mario ROSSI"}, {Data, "15/04/2023"}, {Ora, "11:00"}},
            {{Note, "c"}, {Contatto, "Bianchi"}, {Data, "01/03/2024"}, {Ora, "09:10"}},
            {{Note, "d"}, {Contatto, "Verdi"}, {Data, "01/01/2025"}, {Ora, "10:59"}},
        };
        folder->writeFile(fileName(), AppointmentTest::archive(archive));
        TfrmTrovaScadenze search;
        search.show();
        QVERIFY(search.panAvvio->isVisible() && !search.panContainer->isVisible());
        for (const auto &c : criteria)
            clickAndType(search.criterion(c.field), c.typed);
        // Press and release are sent apart because the waiting label has to be seen between them:
        // it appears on the press, and the search itself runs on the release.
        QTest::mousePress(button(&search, "btnCerca"), Qt::LeftButton);
        QVERIFY(search.lblAttesa->isVisible());
        QTest::mouseRelease(button(&search, "btnCerca"), Qt::LeftButton);
        // Criteria and results are two panels of one window, and just one of them is visible at a
        // time.
        QVERIFY(!search.panAvvio->isVisible() && search.panContainer->isVisible());
        QCOMPARE(notesListed(search.lstRecords, archive), notes);
        // The sentence has no singular form; a single result also reads "1 schede".
        QCOMPARE(search.lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(notes.size()));
        QVERIFY(Messages::log().isEmpty());
    }

    void searchLoadsTheCardOnlyForTheCard()
    {
        folder->writeFile(fileName(), AppointmentTest::archive({{{Note, "a"}}, {{Note, "b"}, {Contatto, "Bianchi"}}}));
        FakeCard card;
        // The same search opened without a load function and then with one; the card is filled
        // only in the second case.
        for (const bool byTheCard : {false, true}) {
            TfrmTrovaScadenze search(nullptr, byTheCard ? card.load() : LoadAppointment());
            // The label tells whether the screen was opened for the card.
            QCOMPARE(search.lblMemory->text(), byTheCard ? QStringLiteral("scadenze") : QString());
            search.show();
            QTest::mouseClick(button(&search, "btnCerca"), Qt::LeftButton);
            QCOMPARE(search.lstRecords->count(), 2);
            doubleClickLine(search.lstRecords, 1);
            QVERIFY(!search.isVisible());
        }
        // Both rounds double-click the second line, yet there is one entry, so the round without a
        // card loaded nothing.
        QCOMPARE(card.loaded, (QList<std::pair<QString, qint64>>{{"b", 2}}));
    }

    void searchFailureKeepsTheCriteria()
    {
        // A folder standing where the archive should be makes opening it fail.
        QDir(folder->path()).mkdir(fileName());
        TfrmTrovaScadenze search;
        search.show();
        QTest::mouseClick(button(&search, "btnCerca"), Qt::LeftButton);
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Plain);
        QCOMPARE(Messages::log().first().text, accessErrorMessage());
        // The criteria panel stays in front, so what was typed can be used for another try.
        QVERIFY(search.panAvvio->isVisible());
    }

    void searchEnterCycleAndPrint()
    {
        TfrmTrovaScadenze search;
        search.show();
        // The application reports a focus widget only while one of its windows is active, so the
        // key presses below have to wait for that.
        QVERIFY(QTest::qWaitForWindowActive(&search));
        // The first field is repeated at the end to close the circle: eleven entries give ten
        // presses of Enter, and the last one leads from Note back to Data.
        const Field order[] = {Data, Ora, Tipologia, Causale, Dettagli, Contatto, Tel, Cel, Luogo, Note, Data};
        QCOMPARE(search.focusWidget(), search.criterion(Data));
        for (int k = 0; k + 1 < 11; ++k) {
            QCOMPARE(QApplication::focusWidget(), search.criterion(order[k]));
            // The key goes to whatever has the focus at that moment, so each step starts from
            // where the previous one really ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), search.criterion(order[k + 1]));
        }
        QTest::mouseClick(button(&search, "btnCerca"), Qt::LeftButton);
        // No archive was written in this test, so the search succeeds with nothing found.
        QCOMPARE(search.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
        QTest::mouseClick(button(&search, "btnStampa"), Qt::LeftButton);
        // An empty result can still be printed.
        QCOMPARE(Printing::jobs().size(), 1);
    }
};

QTEST_MAIN(TestRiepiloghi)
#include "tst_riepiloghi.moc"
