#pragma once
// The questions a card asks before it saves (a slot booked twice, a client entered
// twice): the test answers Sì or No to the click on the save button, then looks at the
// archive's bytes on disk.
#include "TestSupport.h"
#include "platform/Messages.h"

#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace SaveQuestion {
// The texts of the messages of `kind` shown since the log was last cleared.
inline QStringList shown(Messages::Kind kind)
{
    QStringList found;
    for (const auto &e : Messages::log())
        if (e.kind == kind)
            found << e.text;
    return found;
}

// Answers `answer` to what the click on `save` asks, and checks that the one question
// asked was `question` and the information shown after it `information` (none for No).
// `disk` gets the archive's bytes after the click. Callers stop on a failure
// (QTest::currentTestFailed()).
inline void answer(Messages::Answer answer, QWidget *save, const QString &question, const QStringList &information,
                   const TempProgramFolder &folder, const QString &archive, QByteArray &disk)
{
    Messages::clearLog();
    Messages::queueAnswer(answer);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(shown(Messages::Kind::Confirmation), QStringList{question});
    QCOMPARE(shown(Messages::Kind::Information), information);
    disk = folder.readFile(archive);
}

// Answers No: the question asked, nothing shown after it, and the archive on disk still
// exactly `before`.
inline void answerNo(QWidget *save, const QString &question, const TempProgramFolder &folder, const QString &archive,
                     const QByteArray &before)
{
    QByteArray disk;
    answer(Messages::Answer::No, save, question, {}, folder, archive, disk);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(disk, before);
}
}
