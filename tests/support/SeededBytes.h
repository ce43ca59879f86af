#pragma once
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// Bytes that look like nothing in particular yet are the same at every run: `size`
// bytes drawn from `seed`, and `count` records of `size` such bytes.
inline QByteArray bytesOf(const QString &seed, int size)
{
    QByteArray out;
    quint32 n = 0;
    while (out.size() < size)
        out += QCryptographicHash::hash(seed.toUtf8() + QByteArray::number(n++), QCryptographicHash::Sha256);
    return out.left(size);
}

inline QByteArray records(const QString &seed, int count, int size)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += bytesOf(seed + QString::number(i), size);
    return out;
}
