#pragma once
// Small client archives for the client list screens' tests.
#include "ClientBuilder.h"
#include "ScreenTestSupport.h"

#include <QApplication>
#include <QList>
#include <QListView>
#include <QMouseEvent>
#include <QString>
#include <QtTest>

namespace ClientFixture {
using ClientBuilder::Fields;

inline Record client(const Fields &fields)
{
    return ClientBuilder::cardClient(fields);
}

inline void writeArchive(const QList<Record> &clients)
{
    ClientBuilder::writeClients(clients);
}

// A double-click on a line of a list view, as the user makes it.
inline void doubleClickRow(QListView *list, int row)
{
    doubleClickLine(list, row);
}
}
