#pragma once
// Reading back what the fake module recorded.

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct RecordedCall {
    QString name;
    QJsonArray args;
    QStringList Texts() const; // args as texts (numbers written in decimal)
};

QVector<RecordedCall> ReadRecordedCalls(const QString& path);
QStringList CallNames(const QVector<RecordedCall>& calls);
int CountCalls(const QVector<RecordedCall>& calls, const QString& name);
// The last call of that name; an empty call when there is none.
RecordedCall LastCall(const QVector<RecordedCall>& calls, const QString& name);
