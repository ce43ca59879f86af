#pragma once
// Small client archives for the client list screens' tests.
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "ScreenTestSupport.h"

#include <QApplication>
#include <QList>
#include <QListView>
#include <QMouseEvent>
#include <QString>
#include <QtTest>

#include <initializer_list>
#include <utility>

namespace ClientFixture {
using Fields = std::initializer_list<std::pair<ClientRecord::Field, QString>>;

inline Record client(Fields fields)
{
    Record r(ClientRecord::layout());
    r.setText(ClientRecord::Sesso, u"M");
    r.setText(ClientRecord::Cel, u"3331234567");
    for (const auto &[f, text] : fields)
        r.setText(f, text);
    return r;
}

inline void writeArchive(const QList<Record> &clients)
{
    ArchiveFile file(ClientRecord::fileName(), ClientRecord::Size);
    for (const Record &c : clients)
        file.append(c.bytes());
    file.close();
}

// A double-click on a line of a list view, as the user makes it.
inline void doubleClickRow(QListView *list, int row)
{
    doubleClickLine(list, row);
}
}
