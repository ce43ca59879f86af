/*
 * Drives the appointment card through its own controls to check when saving into a taken time slot
 * asks for confirmation. init() writes a two-record archive, Rossi on 15/03/2024 at 10:30 and
 * Verdi on 16/03/2024 at 11:00, keeps the same bytes in stored and opens a card on it. A test then
 * brings the card into Rossi's slot or keeps it clear of a clash, clicks cmdSalva, and checks the
 * recorded messages and the bytes on disk against stored. The folder has to exist before the card
 * and outlive it.
 */
#include "AppointmentTestSupport.h"
#include "SaveQuestionSupport.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "appointments/Archivio_Scadenze.h"
#include "common/DateRules.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Shell.h"
#include "widgets/Picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

#include <memory>

using namespace AppointmentRecord;
using Kind = Messages::Kind;
using Answer = Messages::Answer;

namespace {
// Describes the first record written by init(); the date, time, Contatto and Causale there have to
// stay in step with this text.
const QString clashWithRossi = QStringLiteral(
    "Attenzione: il 15/03/2024 alle 10:30 è già fissato un appuntamento con Rossi Mario (Orlo pantaloni). Salvare comunque?");

using SaveQuestion::shown;
} // namespace

// An appointment saved into a slot another appointment not done already holds asks first.
class TestAppointmentClashes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<TfrmArchivio_Scadenze> card;
    QByteArray stored;

    QLineEdit *txt(const char *name) const
    {
        return card->findChild<QLineEdit *>(QStringLiteral("txt") + QLatin1String(name));
    }
    QString position() const { return card->findChild<QLabel *>(QStringLiteral("lblPosizione"))->text(); }
    QByteArray archive() const { return folder->readFile(fileName()); }
    QWidget *saveButton() const { return card->findChild<PictureButton *>(QStringLiteral("cmdSalva")); }
    // A failed QVERIFY2 leaves only this helper; the calling test goes on.
    void click(const char *name)
    {
        auto *button = card->findChild<PictureButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Opens the drop-down with one click and clicks the value in it.
    void choose(const char *name, const QString &value)
    {
        auto *field = card->findChild<QComboBox *>(QLatin1String(name));
        QVERIFY(field);
        // A third of the way across is the field's body, away from the arrow at its end.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 3, field->height() / 2));
        QAbstractItemView *popup = field->view();
        QTRY_VERIFY(popup->isVisible());
        const QModelIndex item = popup->model()->index(field->findText(value), 0);
        // An item outside the visible part has no point that can be clicked, so it is scrolled in
        // first.
        popup->scrollTo(item);
        const QPoint at = popup->visualRect(item).center();
        // A click from QTest brings no movement, while the popup makes current the item that the
        // pointer moves onto; this event supplies the movement.
        QMouseEvent move(QEvent::MouseMove, at, popup->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(popup->viewport(), &move);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(field->currentText(), value);
    }
    void moveToRossisSlot()
    {
        // Ora is not set here: the save builds it from the hour and the minute, and the tests
        // expect 10:30 in the record.
        card->setDateText(QStringLiteral("15/03/2024")); // as the date picker writes it
        choose("txtOreApp", QStringLiteral("10"));
        choose("txtMinutiApp", QStringLiteral("30"));
    }

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
        // A fixed day before both appointments keeps the runs alike whatever the real date is.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
    }
    void cleanupTestCase()
    {
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
        Navigation::reset();
    }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        stored = AppointmentTest::archive({{{Data, "15/03/2024"},
                                            {OreApp, "10"},
                                            {MinutiApp, "30"},
                                            {Ora, "10:30"},
                                            {Contatto, "Rossi Mario"},
                                            {Causale, "Orlo pantaloni"}},
                                           {{Data, "16/03/2024"},
                                            {OreApp, "11"},
                                            {MinutiApp, "00"},
                                            {Ora, "11:00"},
                                            {Contatto, "Verdi Luca"},
                                            {Causale, "Giacca"}}});
        folder->writeFile(fileName(), stored);
        Messages::clearLog();
        card = std::make_unique<TfrmArchivio_Scadenze>();
        card->show();
        // Typing and focus need an active window, so the test waits for it.
        QApplication::setActiveWindow(card.get());
        QVERIFY(QTest::qWaitForWindowActive(card.get()));
    }
    void cleanup()
    {
        card.reset();
        folder.reset();
    }

    void movingIntoATakenSlotAsks()
    {
        click("cmdUltimo");
        QCOMPARE(position(), QStringLiteral("2"));
        moveToRossisSlot();

        SaveQuestion::answerNo(saveButton(), clashWithRossi, *folder, fileName(), stored);
        // A check that fails inside the helper returns only from the helper, so the test has to
        // stop itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(position(), QStringLiteral("2"));

        QByteArray disk;
        // disk starts empty and comes back from this call with the file as saved.
        SaveQuestion::answer(
            Answer::Yes, saveButton(), clashWithRossi,
            {QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")}, *folder,
            fileName(), disk);
        if (QTest::currentTestFailed())
            return;
        // Same size and an unchanged first record: the save rewrote record 2 in place and added
        // nothing.
        QCOMPARE(disk.size(), stored.size());
        QCOMPARE(disk.left(Size), stored.left(Size));
        const Record moved = AppointmentTest::recordAt(disk, 2);
        QCOMPARE(moved.text(Data), QStringLiteral("15/03/2024"));
        QCOMPARE(moved.text(Ora), QStringLiteral("10:30"));
        QCOMPARE(moved.text(Contatto), QStringLiteral("Verdi Luca"));

        // Saved again, over itself: the other one still holds the slot and asks once more,
        // but the card itself never counts.
        Messages::clearLog();
        // The answer is queued first because the question comes up during the click.
        Messages::queueAnswer(Answer::No);
        click("cmdSalva");
        QCOMPARE(shown(Kind::Confirmation), QStringList{clashWithRossi});
    }

    void aNewAppointmentInATakenSlotAsks()
    {
        click("cmdPrimo");
        // Duplicating Rossi's record gives an unsaved card with the other required texts already
        // filled; the date and time it empties are then set back to the same slot.
        click("cmdDuplica");
        moveToRossisSlot();
        clickInto(txt("Contatto"));
        txt("Contatto")->selectAll();
        typeHere(txt("Contatto"), QStringLiteral("Bianchi Anna"));

        SaveQuestion::answerNo(saveButton(), clashWithRossi, *folder, fileName(), stored);
        if (QTest::currentTestFailed())
            return;
        // After the refusal the card is still a new one, with no record number.
        QCOMPARE(position(), QString());

        QByteArray disk;
        SaveQuestion::answer(Answer::Yes, saveButton(), clashWithRossi,
                             {QStringLiteral("La scheda corrente è stata inserita in archivio.")}, *folder, fileName(),
                             disk);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(position(), QStringLiteral("3"));
        // Appended as record 3, after the two that stay byte for byte as they were.
        QCOMPARE(disk.size(), 3 * Size);
        QCOMPARE(disk.left(stored.size()), stored);
        QCOMPARE(AppointmentTest::recordAt(disk, 3).text(Contatto), QStringLiteral("Bianchi Anna"));
        QCOMPARE(AppointmentTest::recordAt(disk, 3).text(Ora), QStringLiteral("10:30"));
    }

    void noQuestion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the card saved over itself") << "itself";
        QTest::newRow("a free slot") << "free";
        QTest::newRow("the card marked done") << "done";
    }
    void noQuestion()
    {
        QFETCH(QString, how);
        // Each row takes away one condition of a clash: only the card's own record holds the slot,
        // 16/03/2024 at 11:45 is free, or the card in Rossi's slot is ticked as done.
        if (how == QLatin1String("itself")) {
            click("cmdPrimo");
            clickAndType(txt("Dettagli"), QStringLiteral("Portare le scarpe"));
        } else {
            click("cmdUltimo");
            if (how == QLatin1String("free")) {
                choose("txtMinutiApp", QStringLiteral("45"));
            } else {
                moveToRossisSlot();
                QTest::mouseClick(card->findChild<QCheckBox *>(QStringLiteral("chkOttemperata")), Qt::LeftButton);
            }
        }
        Messages::clearLog();
        click("cmdSalva");
        QCOMPARE(shown(Kind::Confirmation), QStringList());
        QCOMPARE(
            shown(Kind::Information),
            QStringList{QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")});
        // Changed bytes of the same length show that the record was really rewritten in place, not
        // merely reported as saved.
        QVERIFY(archive() != stored);
        QCOMPARE(archive().size(), stored.size());
    }
};

QTEST_MAIN(TestAppointmentClashes)
#include "tst_appointmentclashes.moc"
